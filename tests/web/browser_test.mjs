// The VELDRIX page in a real browser: Debian's chromium, headless, driven through its DevTools
// protocol. The page is served from the built site folder on 127.0.0.1; the PCs' screens are
// read through the emulator's command interface, and every wait polls the screen against a
// deadline.
//
//   node --test tests/web/browser_test.mjs
//   VELDRIX_WEB_SITE=DIR       the built page (default build/web/site)
//   VELDRIX_WEB_ARTEFACTS=DIR  where the screenshots go (default build/web/test-artefacts)
//   CHROMIUM=PATH              the browser (default /usr/bin/chromium)
//   VELDRIX_WEB_STARTS=N       how many times in a row each PC is started (default 10)
//   VELDRIX_WEB_JSPI=0         the emulator's asyncify build even where the browser has JSPI
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { cp437, Font, grabScreen, COLUMNS, ROWS } from "./screen.mjs";

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
// puppeteer-core is installed with the page's own packages, in web/.
const puppeteer = createRequire(path.join(ROOT, "web", "package.json"))("puppeteer-core");
const SITE = process.env.VELDRIX_WEB_SITE || path.join(ROOT, "build", "web", "site");
const ARTEFACTS =
  process.env.VELDRIX_WEB_ARTEFACTS || path.join(ROOT, "build", "web", "test-artefacts");
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
const DEMO_PASSWORD = "VELDRIX";
// The first line the Locked PC's AUTOEXEC.BAT shows after the lock.
const DEMO_GREETING = "This is the VELDRIX demo PC.";
// The password given to KEYSET during the installation.
const INSTALL_PASSWORD = "Tulip42";
const POLL_MS = 150;
// Deadlines only end a wait that would never end: each is several times what a loaded two-core
// machine takes (an emulator compiled to WebAssembly per page).
const START_TIMEOUT_MS = 60000;
const PAGE_TIMEOUT_MS = 45000;
// The password check runs the cipher tools twice, and FILEWARD once: slowly, in an emulator
// compiled to WebAssembly.
const CHECK_TIMEOUT_MS = 90000;
// The alarm after a wrong password sounds for nearly 18 seconds before the next entry.
const ALARM_TIMEOUT_MS = 90000;

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".css": "text/css",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".woff": "font/woff",
};

// A static server for the site folder, as any static host would serve it.
function serveSite() {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, "http://host").pathname);
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(SITE, path.normalize(name));
    if (!file.startsWith(SITE + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      const type = TYPES[path.extname(file)] || "application/octet-stream";
      response.writeHead(200, { "content-type": type }).end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

let server;
let origin;
const browsers = new Set();
const font = new Font();
let fontLearnt;

// Root (CI) cannot use chromium's sandbox.
function browserArgs() {
  // No GPU in CI: WebGL in software; a small /dev/shm in containers.
  const args = [
    "--mute-audio",
    "--enable-unsafe-swiftshader",
    "--disable-dev-shm-usage",
    // The emulator's sound runs without a click first, and a tab is never throttled as hidden.
    "--autoplay-policy=no-user-gesture-required",
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return args;
}

const EMULATOR_ERROR = /RuntimeError|unreachable|Aborted\(/;
// The error the page test raises itself, to see the page notice a stopped PC.
const RAISED_BY_THE_TEST = "raised by the test";

// The page in a browser of its own (so that each PC has the only, foreground tab of its
// browser and takes the keys); the requests it makes outside the page's folder are collected.
// page.close() ends that browser.
async function openPage(query = "") {
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: browserArgs(),
  });
  browsers.add(browser);
  const [page] = await browser.pages();
  page.close = async () => {
    browsers.delete(browser);
    await browser.close();
  };
  await page.setViewport({ width: 1000, height: 1300 });
  page.outsideRequests = [];
  // The emulator's errors (a WebAssembly RuntimeError stops the PC: a frozen screen) wherever
  // they are reported: the page, its console, a worker's console.
  page.emulatorErrors = [];
  const noteError = (where, text) => {
    if (EMULATOR_ERROR.test(text) && !text.includes(RAISED_BY_THE_TEST)) {
      page.emulatorErrors.push(`${where}: ${text.slice(0, 2000)}`);
    }
  };
  page.on("console", (message) => noteError("console", message.text()));
  page.on("pageerror", (error) => noteError("page", error.stack || String(error)));
  page.on("workercreated", (worker) =>
    worker.on("console", (message) => noteError("worker", message.text())),
  );
  page.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith(origin + "/") && !url.startsWith("blob:") && !url.startsWith("data:")) {
      page.outsideRequests.push(url);
    }
  });
  await page.goto(origin + "/" + query, { waitUntil: "load" });
  return page;
}

// Chooses a PC on the page and waits for its emulator's command interface (and for the font,
// unless the PC is the one the font is learnt from).
async function choosePc(page, choice, { forFont = false } = {}) {
  await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.click(`#choose-${choice}`)]);
  await waitFor(page, START_TIMEOUT_MS, `the ${choice} PC to start`, async () =>
    page.evaluate(() => window.veldrixPc && window.veldrixPc.ready),
  );
  // The PC takes the keyboard once its screen is clicked.
  await page.click("#pc");
  if (!forFont) await fontLearnt;
}

// Fails at once when the PC's emulator has stopped with an error.
function assertRunning(page) {
  if (page.emulatorErrors.length) {
    assert.fail(`the PC froze: the emulator stopped with\n${page.emulatorErrors.join("\n")}`);
  }
}

// Polls until check() gives a true value; gives that value.
async function waitFor(page, timeoutMs, what, check) {
  const start = Date.now();
  const deadline = start + timeoutMs;
  for (;;) {
    assertRunning(page);
    const value = await check();
    if (value) {
      if (process.env.VELDRIX_WEB_TIMES) console.error(`${Date.now() - start} ms: ${what}`);
      return value;
    }
    if (Date.now() > deadline) {
      let shown = "";
      try {
        shown = font.dump(await grabScreen(page));
      } catch {
        shown = "(no screen)";
      }
      assert.fail(`timed out waiting for ${what}; the screen shows:\n${shown}`);
    }
    await new Promise((resolve) => setTimeout(resolve, POLL_MS));
  }
}

// Waits until every (column, row, text) of the list stands on the screen; gives the screen.
async function waitForTexts(page, timeoutMs, what, texts) {
  return waitFor(page, timeoutMs, what, async () => {
    const screen = await grabScreen(page);
    return texts.every(([column, row, text]) => font.shows(screen, column, row, text))
      ? screen
      : null;
  });
}

// The row on which a text stands at a column, if any.
function rowShowing(screen, column, text) {
  for (let row = 1; row <= ROWS; row++) {
    if (font.shows(screen, column, row, text)) return row;
  }
  return 0;
}

// Whether a text stands anywhere on the screen.
function anywhere(screen, text) {
  for (let row = 1; row <= ROWS; row++) {
    if (font.text(screen, row).includes(text)) return true;
  }
  return false;
}

// Keys as a user types them. The emulator takes key codes, not characters, so capitals and
// shifted signs are typed with Shift held. Keys are held and spaced as a quick typist's: the
// emulator polls the browser's key state about once a frame and misses a shorter press.
const KEYS = {
  " ": ["Space"], ".": ["Period"], "\\": ["Backslash"], ":": ["Semicolon", "Shift"],
  "\r": ["Enter"], "\x1b": ["Escape"], "\b": ["Backspace"],
};
const KEY_HOLD_MS = 100;
function keyOf(character) {
  if (KEYS[character]) return KEYS[character];
  if (/[a-z]/.test(character)) return [`Key${character.toUpperCase()}`];
  if (/[A-Z]/.test(character)) return [`Key${character}`, "Shift"];
  if (/[0-9]/.test(character)) return [`Digit${character}`];
  throw new Error(`no key for ${JSON.stringify(character)}`);
}
async function typeKeys(page, text) {
  for (const character of text) {
    const [code, modifier] = keyOf(character);
    if (modifier) await page.keyboard.down(modifier);
    await page.keyboard.press(code, { delay: KEY_HOLD_MS });
    if (modifier) await page.keyboard.up(modifier);
    await new Promise((resolve) => setTimeout(resolve, KEY_HOLD_MS));
  }
}

// Types a line and ends it with Enter once the screen shows what the typing echoes (the text
// itself unless told otherwise), so that no key is pressed before the program has taken those
// before it.
async function typeLine(page, text, echo = text) {
  await typeKeys(page, text);
  await waitFor(page, PAGE_TIMEOUT_MS, `the echo of ${JSON.stringify(text)}`, async () => {
    return anywhere(await grabScreen(page), echo);
  });
  await typeKeys(page, "\r");
}

// A password typed into a masked field, then Enter, once its stars show (the cell after them
// may hold the cursor).
async function typePassword(page, password) {
  const stars = new RegExp(`│\\*{${password.length}}[^*]`);
  const shown = (screen) => {
    for (let row = 1; row <= ROWS; row++) if (stars.test(font.text(screen, row))) return true;
    return false;
  };
  await typeKeys(page, password);
  await waitFor(page, PAGE_TIMEOUT_MS, "the stars of the typed password", async () =>
    shown(await grabScreen(page)),
  );
  // At the boot lock's entry an Enter from the browser's keyboard is now and then not taken
  // (the letters are); it is pressed again while the stars still stand after a few seconds.
  // An Enter taken twice would be a second, empty attempt: the Locked PC's test counts the
  // attempts in the log.
  for (let tries = 1; tries <= ENTER_TRIES; tries++) {
    await typeKeys(page, "\r");
    const deadline = Date.now() + ENTER_AGAIN_MS;
    while (Date.now() < deadline) {
      if (!shown(await grabScreen(page))) return;
      await new Promise((resolve) => setTimeout(resolve, POLL_MS));
    }
    console.error("Enter pressed again at a password entry: the stars still stand");
  }
}
const ENTER_AGAIN_MS = 10000;  // more than a loaded machine takes for the page after Enter
const ENTER_TRIES = 3;

// Keeps the emulator's screenshot of a page, taken when the page's texts all show (blinking
// ones in their visible phase).
async function keepScreenshot(page, name, texts) {
  const screen = await waitFor(page, PAGE_TIMEOUT_MS, `a screenshot of ${name}`, async () => {
    const shot = await grabScreen(page, { withPng: true });
    return texts.every(([column, row, text]) => font.shows(shot, column, row, text)) ? shot : null;
  });
  fs.mkdirSync(ARTEFACTS, { recursive: true });
  fs.writeFileSync(path.join(ARTEFACTS, name), screen.png);
}

async function readPcFile(page, name) {
  return Buffer.from(
    await page.evaluate(async (file) => [...(await window.veldrixPc.ci.fsReadFile(file))], name),
  );
}

// The font: the install PC's prompt types a file of every character from 20h to FEh, written
// into its C: folder, so that each glyph on the screen is known to stand for its character.
// The full block DBh is left out: on a screenshot it cannot be told from a blank in its colour.
const FIRST_GLYPH = 0x20;
const LAST_GLYPH = 0xfe;
const FULL_BLOCK = 0xdb;
async function learnFont() {
  const page = await openPage();
  try {
    await choosePc(page, "install", { forFont: true });
    const glyphs = [];
    for (let byte = FIRST_GLYPH; byte <= LAST_GLYPH; byte++) {
      if (byte !== FULL_BLOCK) glyphs.push(byte);
    }
    // Before the font is known a prompt is a row of four cells ("C:\>") below which nothing
    // stands; each command is typed once the prompt stands on the given row or below it.
    const promptAt = async (lowest) =>
      waitFor(page, START_TIMEOUT_MS, `a prompt on row ${lowest} or below`, async () => {
        const shot = await grabScreen(page);
        let last = 0;
        for (let row = 1; row <= ROWS; row++) if (shot.filled(row)) last = row;
        return last >= lowest && shot.filled(last) === 4 ? last : 0;
      });
    const first = await promptAt(2);
    await page.evaluate(
      async (bytes) => window.veldrixPc.ci.fsWriteFile("C/GLYPHS.TXT", new Uint8Array(bytes)),
      [...glyphs, 13, 10],
    );
    await typeKeys(page, "rescan\r");
    await promptAt(first + 1);
    await typeKeys(page, "cls\r");
    const top = await promptAt(1);
    await typeKeys(page, "type glyphs.txt\r");
    // The command stands on the prompt's row, the characters on the three rows below it (the
    // first a blank), then an empty row and the next prompt.
    const perRow = [COLUMNS - 1, COLUMNS, glyphs.length - 2 * COLUMNS];
    const screen = await waitFor(page, PAGE_TIMEOUT_MS, "the characters on the screen", async () => {
      const shot = await grabScreen(page);
      const ready =
        shot.filled(top) === "C:\\>type glyphs.txt".length - 1 &&
        perRow.every((count, at) => shot.filled(top + 1 + at) === count) &&
        shot.filled(top + 4) === 0 &&
        shot.filled(top + 5) === 4;
      return ready ? shot : null;
    });
    for (let at = 0; at < glyphs.length; at++) {
      const column = 1 + (at % COLUMNS);
      const row = top + 1 + Math.floor(at / COLUMNS);
      font.learn(screen, column, row, cp437(glyphs[at]));
    }
    assert.equal(font.size, glyphs.length, "two characters share a glyph");
  } finally {
    await page.close();
  }
}

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, "index.html")), `no page in ${SITE}; build it first`);
  server = await serveSite();
  origin = `http://127.0.0.1:${server.address().port}`;
  // The font is learnt while the tests' PCs start; each awaits it before it reads a screen.
  fontLearnt = learnFont();
  fontLearnt.catch(() => {});
});

after(async () => {
  for (const browser of browsers) await browser.close();
  if (server) server.close();
});

const LOCK_TITLE = [
  [33, 1, "─".repeat(17)],
  [33, 2, "  VELDRIX V 2.0 "],
  [33, 3, "─".repeat(17)],
  [32, 6, "Password Protection"],
];
const PASSWORD_PAGE = [
  ...LOCK_TITLE,
  [30, 10, "┌" + "─".repeat(21) + "┐"],
  [30, 11, "│" + "▒".repeat(21) + "│"],
  [30, 12, "└──── 21 Char Max ────┘"],
  [34, 13, "Enter Password"],
];
const ALARM_PAGE = [
  [26, 9, "─╥─ ╥    ╥    ╥──┐ ╓──┐ ╓──┐ ╥"],
  [27, 10, "║  ║    ║    ╟─   ║ ─┐ ╟──┤ ║"],
  [26, 11, "─╨─ ╨──┘ ╨──┘ ╨──┘ ╙──┘ ╨  ┴ ╨──┘"],
  [23, 12, "╓──┐ ╓─╥─┐ ╓─╥─┐ ╥──┐ ╓─╥─┐ ╥──┐ ╓─╥─┐"],
  [23, 13, "╟──┤   ║     ║   ╟─   ║ ║ │ ╟──┘   ║"],
  [23, 14, "╨  ┴   ╨     ╨   ╨──┘ ╨ ╨ ┴ ╨      ╨"],
];
const INSTALL_TITLE = [
  [33, 1, "─".repeat(17)],
  [33, 2, "  VELDRIX  V 2.0 "],
  [33, 3, "─".repeat(17)],
  [36, 4, "Installation"],
];
const NOTICE_PAGE = [
  ...INSTALL_TITLE,
  [5, 12, "This installation program will make changes to your AUTOEXEC.BAT file."],
  [5, 13, "These changes  are necessary for  VELDRIX  to work properly.  Your old"],
  [5, 14, "AUTOEXEC.BAT file will be renamed AUTOEXEC.VDX.  Press Esc to quit and"],
  [5, 15, "back up your AUTOEXEC.BAT file or hit Enter to continue."],
  [26, 20, "Enter = Continue     Esc = Quit"],
];
const DESTINATION_PAGE = [
  ...INSTALL_TITLE,
  [22, 12, "Copy Program Files To Drive: C"],
];
// Blinking text is caught in its visible phase by the polling.
const DEFAULTS_HINT = [29, 16, "Hit Enter To Accept Default"];

// Bounded: each test stays well within five minutes, the alarm's 18 seconds included; the runs
// of starts in a row within a minute a start.
const TEST_TIMEOUT_MS = 300000;
// How many times in a row each PC is started (VELDRIX_WEB_STARTS for more or fewer).
const STARTS = Number(process.env.VELDRIX_WEB_STARTS || 10);
const BUILD_CHOICE = process.env.VELDRIX_WEB_JSPI === "0" ? "&jspi=0" : "";
const START_RUN_TIMEOUT_MS = STARTS * 60000;
// A page's emulator waits most of the time (for the lock's seconds, for keys): as many pages at
// once as there are cores, at most four (VELDRIX_WEB_PAGES for another number). On two cores,
// two pages at once took 185 s for the whole test against 252 s for one at a time.
const PAGES_AT_ONCE =
  Number(process.env.VELDRIX_WEB_PAGES) || Math.max(1, Math.min(4, os.availableParallelism()));

// The PC named in the page's address: waits for its emulator and gives the keyboard to it.
async function startedPc(choice) {
  const page = await openPage(`?pc=${choice}${BUILD_CHOICE}`);
  await waitFor(page, START_TIMEOUT_MS, `the ${choice} PC to start`, async () =>
    page.evaluate(() => window.veldrixPc && window.veldrixPc.ready),
  );
  await page.click("#pc");
  await fontLearnt;
  return page;
}

// What each PC shows once it has started: the Locked PC the boot lock's password page, the
// Install PC the old AUTOEXEC.BAT's lines and the prompt.
const STARTED = {
  locked: async (page, what) => waitForTexts(page, START_TIMEOUT_MS, what, PASSWORD_PAGE),
  install: async (page, what) =>
    waitForTexts(page, START_TIMEOUT_MS, what, [
      [1, 1, "Good morning. This is the old AUTOEXEC.BAT."],
      [1, 2, "The VELDRIX package is on drive A: type A: and then SETTLER to install it."],
      [1, 3, "C:\\>"],
    ]),
};

// Whether a link of the page gives the bytes of the file it stands for.
async function fetchedBytes(page, href) {
  return Buffer.from(
    await page.evaluate(async (url) => {
      const response = await fetch(url);
      if (!response.ok) return [];
      return [...new Uint8Array(await response.arrayBuffer())];
    }, href),
  );
}

describe("the VELDRIX page", { concurrency: PAGES_AT_ONCE, timeout: START_RUN_TIMEOUT_MS + TEST_TIMEOUT_MS }, () => {
  for (const choice of ["locked", "install"]) {
    test(`${choice} PC: ${STARTS} starts in a row, none freezes`, { timeout: START_RUN_TIMEOUT_MS }, async () => {
      for (let start = 1; start <= STARTS; start++) {
        const page = await startedPc(choice);
        try {
          await STARTED[choice](page, `start ${start} of ${STARTS}`);
          if (process.env.VELDRIX_WEB_TIMES) console.error(`${choice} PC: start ${start} done`);
          assertRunning(page);
        } finally {
          await page.close();
        }
      }
    });
  }

  test("the page: the PC first at 4:3, fullscreen, Restart PC, a stopped PC, downloads, favicon, dark", { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await openPage();
    try {
      // Before a PC is chosen, the place of the PC offers both.
      assert.ok(await page.$eval("#start", (element) => !element.hidden));
      assert.ok(await page.$("#start-locked"));
      assert.ok(await page.$("#start-install"));
      const colours = await page.evaluate(() => [
        getComputedStyle(document.documentElement).backgroundColor,
        getComputedStyle(document.body).backgroundColor,
      ]);
      assert.deepEqual(colours, ["rgb(17, 17, 17)", "rgb(17, 17, 17)"]);
      const icon = await page.evaluate(async () => {
        const response = await fetch("/favicon.ico");
        return [response.status, (await response.arrayBuffer()).byteLength];
      });
      assert.equal(icon[0], 200);
      assert.ok(icon[1] > 22, "favicon.ico is empty");

      // Every download link gives its file; the package's floppy image is among them.
      const links = await page.$$eval("#downloads a[download]", (anchors) =>
        anchors.map((anchor) => anchor.getAttribute("href")),
      );
      const release = path.join(SITE, "release");
      const floppy = fs.existsSync(release)
        ? links.find((href) => href.startsWith("release/") && href.endsWith(".img"))
        : links.find((href) => href.endsWith(".img"));
      assert.ok(floppy, `no floppy image among ${links}`);
      for (const href of links) {
        const expected = fs.readFileSync(path.join(SITE, href));
        assert.ok((await fetchedBytes(page, href)).equals(expected), href);
      }
      const image = await fetchedBytes(page, floppy);
      assert.equal(image.length, 1474560, "the floppy image is not 1.44 MB");
      // The release's floppy is the DOS build's image as the release was made from it; without a
      // release the page offers the DOS build's own.
      const packageFloppy = fs.existsSync(release)
        ? path.join(ROOT, "build", "release", path.basename(floppy))
        : path.join(ROOT, "build", "dos", "veldrix_144.img");
      assert.ok(image.equals(fs.readFileSync(packageFloppy)), "the floppy image is not the package's");
    } finally {
      await page.close();
    }

    const pc = await startedPc("locked");
    try {
      await STARTED.locked(pc, "the password page");
      // The PC stands first on the page, whole in a laptop's window, at 4:3.
      await pc.setViewport({ width: 1280, height: 800 });
      await waitFor(pc, PAGE_TIMEOUT_MS, "the PC's screen fitted to the window", async () =>
        pc.evaluate(() => {
          const stage = document.getElementById("stage").getBoundingClientRect();
          const canvas = document.querySelector("#pc canvas").getBoundingClientRect();
          return canvas.width <= stage.width + 1 && canvas.height <= stage.height + 1;
        }),
      );
      const box = await pc.evaluate(() => {
        const stage = document.getElementById("stage").getBoundingClientRect();
        const canvas = document.querySelector("#pc canvas").getBoundingClientRect();
        return { top: stage.top, bottom: stage.bottom, height: window.innerHeight,
          width: canvas.width, tall: canvas.height };
      });
      assert.ok(box.bottom <= box.height && box.top < 200, JSON.stringify(box));
      assert.ok(Math.abs(box.width / box.tall - 4 / 3) < 0.01, JSON.stringify(box));

      await pc.click("#fullscreen");
      await waitFor(pc, PAGE_TIMEOUT_MS, "fullscreen", async () =>
        pc.evaluate(() => document.fullscreenElement === document.querySelector("main")),
      );
      await pc.click("#fullscreen");
      await waitFor(pc, PAGE_TIMEOUT_MS, "the end of fullscreen", async () =>
        pc.evaluate(() => document.fullscreenElement === null),
      );

      // Restart PC starts the same PC afresh.
      await Promise.all([pc.waitForNavigation({ waitUntil: "load" }), pc.click("#restart")]);
      await waitFor(pc, START_TIMEOUT_MS, "the restarted PC", async () =>
        pc.evaluate(() => window.veldrixPc.ready && window.veldrixPc.chosen === "locked"),
      );
      await STARTED.locked(pc, "the password page after the restart");

      // A PC whose emulator stops with an error: the page says so and offers the restart.
      assert.ok(await pc.$eval("#stopped", (element) => element.hidden));
      // Raised by a script of the page's own origin, as the emulator's are.
      await pc.evaluate((why) => {
        const script = document.createElement("script");
        script.textContent = `setTimeout(() => { throw new WebAssembly.RuntimeError("unreachable (${why})"); });`;
        document.head.appendChild(script);
      }, RAISED_BY_THE_TEST);
      await waitFor(pc, PAGE_TIMEOUT_MS, "the stopped PC's notice", async () =>
        pc.$eval("#stopped", (element) => !element.hidden),
      );
      assert.match(await pc.$eval("#stopped-why", (element) => element.textContent), /unreachable/);
      await Promise.all([pc.waitForNavigation({ waitUntil: "load" }), pc.click("#restart-stopped")]);
      await waitFor(pc, START_TIMEOUT_MS, "the PC restarted from the notice", async () =>
        pc.evaluate(() => window.veldrixPc.ready && window.veldrixPc.stopped === null),
      );
      await STARTED.locked(pc, "the password page after the notice's restart");
      assert.deepEqual(pc.outsideRequests, []);
    } finally {
      await pc.close();
    }
  });

  test("Locked PC: a typo put right with Backspace is a wrong password, the right one reaches C:\\>, FILEWARD enciphers a file", { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await openPage();
    try {
      await choosePc(page, "locked");
      // The first start shows the splash and starts a new log before the password page.
      await waitForTexts(page, START_TIMEOUT_MS, "the password page", PASSWORD_PAGE);
      await keepScreenshot(page, "locked-password-page.png", PASSWORD_PAGE);

      // Backspace is a character of the password like any other: the demo password with a typo
      // "put right" is a wrong password.
      await typePassword(page, DEMO_PASSWORD + "X\b");
      // The check deciphers and enciphers the password file again before it answers.
      await waitForTexts(page, CHECK_TIMEOUT_MS, "the alarm page", ALARM_PAGE);
      await keepScreenshot(page, "locked-alarm-page.png", ALARM_PAGE);
      // After the alarm the same page asks again, with an empty field.
      await waitForTexts(page, ALARM_TIMEOUT_MS, "the password page again", PASSWORD_PAGE);

      await typePassword(page, DEMO_PASSWORD);
      const prompt = await waitFor(page, PAGE_TIMEOUT_MS, "the C:\\> prompt", async () => {
        const screen = await grabScreen(page);
        return font.shows(screen, 1, 1, DEMO_GREETING) && rowShowing(screen, 1, "C:\\>")
          ? screen
          : null;
      });
      assert.ok(!font.shows(prompt, 34, 13, "Enter Password"), "the lock's page is still shown");
      await keepScreenshot(page, "locked-prompt.png", [[1, 1, DEMO_GREETING]]);

      const log = (await readPcFile(page, "VDX/VELDRIX.LOG")).toString("latin1");
      assert.match(log, /Illegal Attempt Made[\s\S]*System Access By Key # 1 On[\s\S]*Correct Password Entered!/);
      assert.equal(log.split("Illegal Attempt Made").length - 1, 1, "not one attempt logged");
      assert.ok(!log.includes(DEMO_PASSWORD + "X"), "the wrong password is in the log");

      const plain = await readPcFile(page, "NOTE.TXT");
      await typeLine(page, "cd \\vdx");
      await typeLine(page, "cls");
      await typeLine(page, "fileward");
      // FILEWARD writes below the command line, wherever that stands.
      await waitFor(page, PAGE_TIMEOUT_MS, "FILEWARD's question", async () => {
        const screen = await grabScreen(page);
        const question = rowShowing(screen, 1, "File To Encrypt/Decrypt: ");
        return (
          question > 3 &&
          font.shows(screen, 33, question - 3, "VELDRIX V2.0") &&
          font.shows(screen, 22, question - 2, "File Encrypting/Decrypting Utility")
        );
      });
      await typeLine(page, "c:\\note.txt");
      await waitFor(page, CHECK_TIMEOUT_MS, "Success! and the prompt", async () => {
        const screen = await grabScreen(page);
        const success = rowShowing(screen, 35, "Success!");
        return success && font.shows(screen, 1, success + 2, "C:\\VDX>");
      });
      const enciphered = await readPcFile(page, "NOTE.TXT");
      assert.equal(enciphered[0], 0x1a, "NOTE.TXT is not in the enciphered form");
      assert.ok(!enciphered.includes(plain.subarray(0, 16)), "NOTE.TXT still holds its text");
      assert.deepEqual(page.outsideRequests, []);
    } finally {
      await page.close();
    }
  });

  test("Install: SETTLER's notice page, the destination page, and after the restart the lock", { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await openPage();
    try {
      await choosePc(page, "install");
      const original = await readPcFile(page, "C/AUTOEXEC.BAT");
      await waitFor(page, PAGE_TIMEOUT_MS, "the C:\\> prompt", async () =>
        rowShowing(await grabScreen(page), 1, "C:\\>"),
      );
      await typeLine(page, "a:");
      await typeLine(page, "settler", "A:\\>settler");
      await waitForTexts(page, PAGE_TIMEOUT_MS, "the notice page", NOTICE_PAGE);
      await keepScreenshot(page, "install-notice-page.png", [...NOTICE_PAGE, [40, 10, "Note!"]]);

      await typeKeys(page, "\r");
      const destination = await waitForTexts(page, PAGE_TIMEOUT_MS, "the destination page", [
        ...DESTINATION_PAGE,
        DEFAULTS_HINT,
      ]);
      assert.ok(!font.shows(destination, 26, 20, "Enter = Continue"), "the notice is still shown");
      await keepScreenshot(page, "install-destination-page.png", [
        ...DESTINATION_PAGE,
        DEFAULTS_HINT,
      ]);

      // The defaults: drive C, directory VDX, boot drive C; each question once the one before
      // has been answered.
      await typeKeys(page, "\r");
      await waitForTexts(page, PAGE_TIMEOUT_MS, "the directory question", [[35, 13, "Directory Name: VDX"]]);
      await typeKeys(page, "\r");
      await waitForTexts(page, PAGE_TIMEOUT_MS, "the boot drive question", [
        [19, 14, "Drive Your Computer Boots From: C"],
      ]);
      await typeKeys(page, "\r");
      await waitForTexts(page, CHECK_TIMEOUT_MS, "the manual question", [
        [23, 12, "Do You Want To Print Users Manual? ▒"],
      ]);
      await typeKeys(page, "n");

      // KEYSET: one key; its password twice, each once the empty field stands again.
      await waitFor(page, PAGE_TIMEOUT_MS, "KEYSET's question", async () =>
        anywhere(await grabScreen(page), "Number Of Keys (1 Or 2)"),
      );
      await typeKeys(page, "1");
      const emptyField = async () =>
        waitFor(page, PAGE_TIMEOUT_MS, "KEYSET's empty password field", async () =>
          anywhere(await grabScreen(page), "│" + "▒".repeat(21) + "│"),
        );
      for (let entry = 0; entry < 2; entry++) {
        await emptyField();
        await typePassword(page, INSTALL_PASSWORD);
      }
      await waitForTexts(page, CHECK_TIMEOUT_MS, "the summary", [
        [3, 7, "Your old AUTOEXEC.BAT file was renamed AUTOEXEC.VDX and the following lines"],
        // DOSBox-X's DOS is 4.0 or later: the CONFIG.SYS lines follow the AUTOEXEC.BAT lines. The
        // Install PC has no CONFIG.SYS, so none was kept.
        [3, 15, "No old CONFIG.SYS file was kept: the following lines were written into"],
        [38, 17, "SWITCHES=/N"],
        [38, 18, "INSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX"],
        [26, 20, "Remove Any Floppies From Drives"],
        [31, 21, "Hit Enter To Continue"],
      ]);
      await typeKeys(page, "\r");

      // The restart runs the new AUTOEXEC.BAT: the lock holds the start-up.
      await waitForTexts(page, CHECK_TIMEOUT_MS, "the lock after the restart", PASSWORD_PAGE);
      await keepScreenshot(page, "install-restarted-lock.png", PASSWORD_PAGE);
      assert.deepEqual(await readPcFile(page, "C/AUTOEXEC.VDX"), original);
      const autoexec = (await readPcFile(page, "C/AUTOEXEC.BAT")).toString("latin1");
      assert.ok(autoexec.startsWith("@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\n"), autoexec);
      const config = (await readPcFile(page, "C/CONFIG.SYS")).toString("latin1");
      assert.ok(config.includes("SWITCHES=/N\r\nINSTALL=C:\\VDX\\VELDRIX.EXE /BOOT C:\\VDX\r\n"), config);
      assert.ok(!(await readPcFile(page, "C/VDX/PW1.DAT")).includes(INSTALL_PASSWORD));
      assert.deepEqual(page.outsideRequests, []);
    } finally {
      await page.close();
    }
  });

  test("the manual is the package's VELDRIX.DOC as UTF-8 text", { timeout: TEST_TIMEOUT_MS }, async () => {
    const page = await openPage();
    try {
      await Promise.all([page.waitForNavigation(), page.click("#manual")]);
      const shown = await page.$eval("pre", (element) => element.textContent);
      const doc = fs.readFileSync(path.join(ROOT, "build", "dos", "package", "VELDRIX.DOC"));
      const expected = [...doc].map(cp437).join("").replace(/\r\n/g, "\n").replace(/\x1a$/, "");
      assert.equal(shown, expected);
      assert.deepEqual(page.outsideRequests, []);
    } finally {
      await page.close();
    }
  });
});

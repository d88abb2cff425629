// The release's DOSBox-X set-up in DOSBox-X itself: js-dos's build of DOSBox-X (the page's npm
// packages, web/node_modules) in Debian's chromium, headless, runs the set-up with the release
// floppy beside it. Its start-up lines then write what they mounted into files on C:, read back
// through the emulator's command interface: A: is the floppy with the package's CP437 names, C:
// the folder VELDRIXC made beside the set-up, and no other drive of the host is left mounted.
//
//   node --test tests/release/dosbox_x_test.mjs     (scripts/release.sh --check runs it)
//   VELDRIX_RELEASE=DIR   the release files (default build/release); CHROMIUM=PATH the browser
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
const puppeteer = createRequire(path.join(ROOT, "web", "package.json"))("puppeteer-core");
const JSDOS = path.join(ROOT, "web", "node_modules", "js-dos", "dist");
const RELEASE = process.env.VELDRIX_RELEASE || path.join(ROOT, "build", "release");
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
const VERSION = fs.readFileSync(path.join(ROOT, "VERSION"), "ascii").trim();
const CONF = `veldrix-${VERSION}-dosbox-x.conf`;
const FLOPPY = `veldrix-${VERSION}.img`;
// Deadlines only end a wait that would never end: several times what a loaded two-core machine
// takes.
const START_TIMEOUT_MS = 90000;
const MOUNT_TIMEOUT_MS = 150000;
const POLL_MS = 250;
// Lines after the set-up's own: what it mounted, into files on C:; DONE.TXT comes last.
const PROBE = "DIR A: /B > C:\\ADIR.TXT\r\nMOUNT > C:\\MOUNTS.TXT\r\nECHO done> C:\\DONE.TXT\r\n";
// The emulator's build as web/page.js chooses it: the one with WebAssembly's promise integration
// (JSPI) where the browser has it, set before js-dos's script reads the setting. The asyncify
// build stops now and then ("RuntimeError: unreachable", "RuntimeError: null function") when the
// emulator yields inside a BIOS call of DOS's own.
const PAGE = `<!doctype html><html><head><meta charset="utf-8">
<script>
window.pc = { ci: null, jspi: typeof WebAssembly === "object" &&
                            typeof WebAssembly.promising === "function" };
localStorage.setItem("jsdos.8.jspi", window.pc.jspi ? "true" : "false");
</script>
<link rel="stylesheet" href="js-dos/js-dos.css"><script src="js-dos/js-dos.js"></script></head>
<body><div id="pc" style="width:640px;height:400px"></div><script>
Dos(document.getElementById("pc"), { url: "setup.jsdos", pathPrefix: "js-dos/emulators/",
  backend: "dosboxX", backendLocked: true, autoStart: true, kiosk: true, noCloud: true,
  onEvent: (event, ci) => { if (event === "ci-ready") window.pc.ci = ci; } });
</script></body></html>`;

// The js-dos bundle in `folder`: the set-up with the probe lines as its dosbox.conf, and the
// release floppy beside it.
function makeBundle(folder) {
  const conf = fs.readFileSync(path.join(RELEASE, CONF), "ascii").replace(/\n/g, "\r\n") + PROBE;
  fs.writeFileSync(path.join(folder, "dosbox.conf"), conf);
  execFileSync("python3", ["-c", `
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(".jsdos/", b"")
    z.write(sys.argv[2], ".jsdos/dosbox.conf")
    z.write(sys.argv[3], sys.argv[4])
`, path.join(folder, "setup.jsdos"), path.join(folder, "dosbox.conf"), path.join(RELEASE, FLOPPY),
    FLOPPY]);
}

// Names as their bytes (CP437), sorted, in hexadecimal.
const hexNames = (buffers) => buffers.map((b) => b.toString("hex")).sort();

function serve(folder) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css",
                  ".wasm": "application/wasm" };
  return http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://host").pathname);
    const file = name === "/" ? null
      : name.startsWith("/js-dos/") ? path.join(JSDOS, path.normalize(name.slice(8)))
      : path.join(folder, path.normalize(name));
    if (file === null) return response.writeHead(200, { "content-type": "text/html" }).end(PAGE);
    fs.readFile(file, (error, data) => {
      if (error) return response.writeHead(404).end();
      response.writeHead(200, { "content-type": types[path.extname(file)] ||
                                                "application/octet-stream" }).end(data);
    });
  });
}

async function until(timeoutMs, what, check) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    assert.ok(Date.now() < deadline, `waited for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, POLL_MS));
  }
}

function hasFile(tree, parts) {
  if (parts.length === 0) return true;
  const node = (tree.nodes || []).find((n) => n.name.toUpperCase() === parts[0]);
  return node ? hasFile(node, parts.slice(1)) : false;
}

// One session of the emulator on the bundle: gives the probe files' bytes. An error of the
// emulator itself (a WebAssembly RuntimeError, an abort: the PC stops and takes nothing more), as
// web/page.js tells one, ends the session at once as EmulatorStopped, named so, instead of a wait
// for the set-up that can no longer end.
const EMULATOR_ERROR = /RuntimeError|Aborted\(/;
class EmulatorStopped extends Error {
  constructor(error) {
    super(`the emulator stopped: ${error}`);
  }
}
async function session(origin) {
  const args = ["--mute-audio", "--enable-unsafe-swiftshader", "--disable-dev-shm-usage",
                "--autoplay-policy=no-user-gesture-required",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args });
  const stops = [];
  const errors = [];
  try {
    const [page] = await browser.pages();
    const noteError = (text) => {
      errors.push(text.slice(0, 200));
      if (EMULATOR_ERROR.test(text)) stops.push(text.slice(0, 200));
    };
    page.on("pageerror", (error) => noteError(String(error)));
    page.on("console", (message) => {
      if (message.type() === "error") noteError(message.text());
    });
    const builds = [];
    page.on("request", (request) => {
      const wasm = request.url().match(/(wdosbox-x[-a-z]*)\.wasm$/);
      if (wasm) builds.push(wasm[1]);
    });
    page.on("workercreated", (worker) => worker.on("console", (message) => {
      if (message.type() === "error") noteError(message.text());
    }));
    await page.goto(origin, { waitUntil: "load" });
    const jspi = await page.evaluate(() => window.pc.jspi);
    console.log(`the emulator's ${jspi ? "JSPI" : "asyncify (the browser has no JSPI)"} build`);
    await until(START_TIMEOUT_MS, "the emulator to start", () => {
      if (stops.length) throw new EmulatorStopped(stops[0]);
      return page.evaluate(() => window.pc.ci !== null);
    });
    // The file tree only: reading a file that is not there yet upsets the emulator.
    await until(MOUNT_TIMEOUT_MS, "the set-up's start-up lines", async () => {
      if (stops.length) throw new EmulatorStopped(stops[0]);
      const tree = await page.evaluate(async () => JSON.stringify(await window.pc.ci.fsTree()));
      return hasFile(JSON.parse(tree), ["VELDRIXC", "DONE.TXT"]);
    });
    assert.deepEqual(builds, [jspi ? "wdosbox-x-jspi" : "wdosbox-x"], "the emulator's build");
    const read = async (name) => Buffer.from(await page.evaluate(
      async (file) => [...(await window.pc.ci.fsReadFile(file))], name));
    return { listed: await read("VELDRIXC/ADIR.TXT"), mounts: await read("VELDRIXC/MOUNTS.TXT") };
  } catch (error) {
    if (stops.length && !(error instanceof EmulatorStopped)) throw new EmulatorStopped(stops[0]);
    if (errors.length) error.message += `; the page's errors: ${errors.join(" | ")}`;
    throw error;
  } finally {
    await browser.close();
  }
}

const SESSIONS = 3;  // at most, when the emulator stops (each stop is reported)

test("the DOSBox-X set-up mounts the floppy beside it as A: and the folder VELDRIXC as C:",
  { timeout: SESSIONS * (START_TIMEOUT_MS + MOUNT_TIMEOUT_MS + 10000) }, async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "veldrix-dosbox-x-"));
    makeBundle(folder);
    const server = serve(folder);
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    let files = null;
    try {
      for (let tries = 1; files === null; ++tries) {
        try {
          files = await session(`http://127.0.0.1:${server.address().port}/`);
        } catch (error) {
          if (!(error instanceof EmulatorStopped) || tries === SESSIONS) throw error;
          console.log(`${error.message}; once more`);
        }
      }
    } finally {
      server.close();
      fs.rmSync(folder, { recursive: true, force: true });
    }
    const listed = files.listed.toString("latin1").split("\r\n").filter((name) => name.trim())
      .map((name) => Buffer.from(name.trim(), "latin1"));
    const built = fs.readdirSync(path.join(ROOT, "build", "dos", "package"),
                                 { encoding: "buffer" });
    assert.deepEqual(hexNames(listed), hexNames(built));
    const mounts = files.mounts.toString("latin1");
    assert.match(mounts, new RegExp(`^A +fatDrive ${FLOPPY.replace(/\./g, "\\.")} `, "m"));
    assert.match(mounts, /^C +local directory VELDRIXC\/? /m);
    assert.doesNotMatch(mounts, /^D /m);
  });

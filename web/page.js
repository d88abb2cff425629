// Starts the PC chosen in the address (?pc=locked or ?pc=install) with js-dos, from the files
// beside this page, and watches it: when the emulator stops with an error, the screen says so
// and offers a restart. The emulator's command interface is kept in window.veldrixPc for
// whoever drives the page (the browser test reads the screen through it).
"use strict";
(function () {
  const BUNDLES = { locked: "locked.jsdos", install: "install.jsdos" };
  // js-dos's settings live in the browser's local storage under this prefix.
  const JSDOS_SETTING = "jsdos.8.";
  const chosen = new URLSearchParams(window.location.search).get("pc");
  const state = { chosen: null, ready: false, ci: null, stopped: null, jspi: false };
  window.veldrixPc = state;

  // Fullscreen takes the PC with the page's buttons above it.
  const screenArea = document.querySelector("main");
  const restart = () => window.location.reload();
  document.getElementById("restart").addEventListener("click", restart);
  document.getElementById("restart-stopped").addEventListener("click", restart);
  document.getElementById("fullscreen").addEventListener("click", () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (screenArea.requestFullscreen) {
      screenArea.requestFullscreen().catch(() => {});
    }
  });

  if (!Object.prototype.hasOwnProperty.call(BUNDLES, chosen)) {
    return;
  }
  document.getElementById("start").hidden = true;
  document.getElementById("restart").disabled = false;
  document.getElementById("fullscreen").disabled = false;
  document.getElementById("choose-" + chosen).classList.add("chosen");
  document.getElementById("about-" + chosen).classList.add("chosen");
  state.chosen = chosen;

  // The emulator's build with WebAssembly's promise integration (JSPI) where the browser has
  // it. The other build (asyncify) stops with "RuntimeError: unreachable" now and then when the
  // emulator yields to the browser while DOS's console driver runs a BIOS video call of its own
  // (CLS, cursor moves): JSPI suspends through any call, asyncify only through the calls it was
  // built for. js-dos reads the setting when its script loads, so it is set before. jspi=0 in
  // the address takes the asyncify build anyway (to compare the two).
  state.jspi =
    typeof WebAssembly === "object" &&
    typeof WebAssembly.promising === "function" &&
    new URLSearchParams(window.location.search).get("jspi") !== "0";
  try {
    window.localStorage.setItem(JSDOS_SETTING + "jspi", state.jspi ? "true" : "false");
  } catch (e) {
    // No local storage (a private window's policy): js-dos then takes its own default.
  }

  // A PC that has stopped: its screen stays as it was and takes no key, so the page says so.
  const showStopped = (why) => {
    if (state.stopped) return;
    state.stopped = why;
    document.getElementById("stopped-why").textContent = why;
    document.getElementById("stopped").hidden = false;
  };
  const isEmulatorError = (error, message) =>
    (typeof WebAssembly === "object" && error instanceof WebAssembly.RuntimeError) ||
    /RuntimeError|Aborted\(/.test(String(message || ""));
  window.addEventListener("error", (event) => {
    if (isEmulatorError(event.error, event.message)) showStopped(String(event.message));
  });
  window.addEventListener("unhandledrejection", (event) => {
    if (isEmulatorError(event.reason, event.reason)) showStopped(String(event.reason));
  });

  const player = document.createElement("script");
  player.src = "js-dos/js-dos.js";
  player.onload = () => {
    Dos(document.getElementById("pc"), {
      url: BUNDLES[chosen],
      pathPrefix: "js-dos/emulators/",
      backend: "dosboxX",
      backendLocked: true,
      autoStart: true,
      kiosk: true,
      noCloud: true,
      // The PC's screen as a monitor shows it: 4:3, whatever the emulator's pixels are.
      renderAspect: "4/3",
      onEvent: (event, ci) => {
        if (event === "ci-ready") {
          state.ci = ci;
          state.ready = true;
          ci.events().onExit(() => showStopped("The emulator has ended."));
        }
      },
    });
  };
  player.onerror = () => showStopped("The emulator could not be loaded.");
  document.head.appendChild(player);
})();

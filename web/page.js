// Starts the PC chosen in the address (?pc=locked or ?pc=install) with js-dos, from the files
// beside this page. The emulator's command interface is kept in window.veldrixPc for whoever
// drives the page (the browser test reads the screen through it).
"use strict";
(function () {
  const BUNDLES = { locked: "locked.jsdos", install: "install.jsdos" };
  const chosen = new URLSearchParams(window.location.search).get("pc");
  window.veldrixPc = { chosen: null, ready: false, ci: null };
  if (!Object.prototype.hasOwnProperty.call(BUNDLES, chosen)) {
    return;
  }
  const element = document.getElementById("pc");
  element.hidden = false;
  document.getElementById("pc-hint").hidden = true;
  document.getElementById("choose-" + chosen).classList.add("chosen");
  window.veldrixPc.chosen = chosen;
  Dos(element, {
    url: BUNDLES[chosen],
    pathPrefix: "js-dos/emulators/",
    backend: "dosboxX",
    backendLocked: true,
    autoStart: true,
    kiosk: true,
    noCloud: true,
    onEvent: (event, ci) => {
      if (event === "ci-ready") {
        window.veldrixPc.ci = ci;
        window.veldrixPc.ready = true;
      }
    },
  });
})();

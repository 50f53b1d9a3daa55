// Tries what the content security policy, the IPC bridge and the navigation
// rules must allow or refuse, and reports each outcome to the test's server
// at the backend address the shell hands out. With the token "language" it
// only takes the language the test's server names (the language test).
"use strict";
(async () => {
  const shell = window.__KESTRAVANE__;
  // The start of the backend failed before this page existed: the shell
  // keeps the event until the page has loaded.
  shell.listen("backend-spawn-failed", (text) => console.log("probe: backend-spawn-failed: " + text));
  const info = await shell.invoke("backend_info", {});
  if (!info) return;
  if (info.token === "language") {
    // The language test: the page takes the language the test's server
    // names, as the user interface declares its own, on its <html> element.
    for (;;) {
      try {
        const answer = await fetch(info.url + "/language", {cache: "no-store"});
        const lang = (await answer.text()).trim();
        if (lang && document.documentElement.lang !== lang) document.documentElement.lang = lang;
      } catch (e) { /* asked again */ }
      await new Promise((done) => setTimeout(done, 100));
    }
  }
  shell.listen("drag-drop", (drop) => {
    fetch(info.url + "/report/drop-" + encodeURIComponent(drop.paths.join("|")) + "-at-" +
          (drop.position.x > 0 && drop.position.y > 0 ? "inside" : "outside"), {mode: "no-cors"});
  });
  const base = info.url;
  const port = new URL(base).port;
  const get = async (url) => {
    try { await fetch(url, {mode: "no-cors", cache: "no-store"}); return true; } catch (e) { return false; }
  };
  const report = (name) => get(base + "/report/" + name);

  if (window.__probeInline === true) await report("hashed-inline-ran");
  await report((await get(base + "/allowed")) ? "loopback-fetch-ok" : "loopback-fetch-failed");
  await report((await get("http://127.0.0.2:" + port + "/other-address")) ? "other-address-fetched" : "other-address-blocked");
  await report((await get("http://localhost:" + port + "/localhost")) ? "localhost-fetched" : "localhost-blocked");

  const injected = document.createElement("script");
  injected.textContent = "fetch('" + base + "/report/injected-inline-ran', {mode: 'no-cors'});";
  document.body.appendChild(injected);

  const img = document.getElementById("probeImg");
  await new Promise((done) => {
    if (img.complete) return done();
    img.addEventListener("error", done);
    img.addEventListener("load", done);
  });
  await report(window.__probeHandler ? "inline-handler-ran" : "inline-handler-blocked");

  const foreign = new Image();
  await new Promise((done) => {
    foreign.addEventListener("error", done);
    foreign.addEventListener("load", done);
    foreign.src = "http://127.0.0.2:" + port + "/image.png";
  });

  try { await shell.invoke("plugin:shell|execute", {}); await report("unknown-command-ran"); }
  catch (e) { await report("unknown-command-refused"); }
  try { await shell.invoke("set_dock_badge", {count: -1}); await report("bad-args-accepted"); }
  catch (e) { await report("bad-args-refused"); }
  await report("version-" + (await shell.invoke("app_version")));

  await shell.invoke("set_autostart", {enable: true});
  await report("autostart-" + (await shell.invoke("is_autostart_enabled")));
  await shell.invoke("set_autostart", {enable: false});
  await report("autostart-" + (await shell.invoke("is_autostart_enabled")));

  window.alert("probe");  // refused: returns at once
  await report("confirm-" + window.confirm("probe"));

  // The test cancels the native dialog with Escape.
  const picked = await shell.invoke("dialog_open", {title: "Probe-Dialog", multiple: true});
  await report("dialog-" + (picked === null ? "cancelled" : "picked"));
  await report("done");

  location.href = "http://127.0.0.2:" + port + "/navigated-away";
  setTimeout(() => report("still-here"), 500);
})();

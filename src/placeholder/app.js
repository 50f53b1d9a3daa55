// Placeholder page of the desktop shell: the start gate, the lock screen
// and the reaction to the shell's events, enough to use the backend's vault
// while the real user interface is not built into the program.
"use strict";
(() => {
  const shell = window.__KESTRAVANE__;
  const $ = (id) => document.getElementById(id);
  let conn = null;
  let createMode = false;

  const gate = (state) => { $("boot").className = state; };
  const invoke = (cmd, args) => shell ? shell.invoke(cmd, args) : Promise.reject(new Error("no shell"));

  async function connect() {
    try {
      const info = await invoke("backend_info", {});
      if (info && info.url && info.token) conn = {url: info.url, token: info.token};
    } catch (e) { /* not yet */ }
  }

  async function api(method, args) {
    const send = () => fetch(conn.url + "/api/" + method, {
      method: "POST",
      headers: {"Content-Type": "application/json", "X-Auth-Token": conn.token},
      body: JSON.stringify(args || {}),
    });
    if (!conn) await connect();
    if (!conn) throw new Error("Backend nicht verbunden.");
    let r;
    try {
      r = await send();
    } catch (e) {
      // The backend may have been restarted on another port.
      const before = conn;
      await connect();
      if (conn.url === before.url && conn.token === before.token) throw e;
      r = await send();
    }
    if (r.status === 401) throw new Error("Backend: Auth-Token ungültig — bitte App neu starten.");
    if (!r.ok) throw new Error("Backend HTTP " + r.status);
    return r.json();
  }

  async function healthy() {
    try { return conn !== null && (await fetch(conn.url + "/health", {cache: "no-store"})).ok; } catch (e) { return false; }
  }

  async function bootGate() {
    const start = Date.now();
    let spawnError = null;
    if (shell) shell.listen("backend-spawn-failed", (p) => { spawnError = p || "spawn failed"; });
    gate("is-boot");
    while (Date.now() - start < 75000 && spawnError === null) {
      const elapsed = Date.now() - start;
      $("bootBar").style.width = Math.min(92, elapsed / 6000 * 92) + "%";
      await connect();
      if (await healthy()) {
        $("bootBar").style.width = "100%";
        $("bootStatus").textContent = "Verbunden. Tresor wird geprüft …";
        return true;
      }
      const s = Math.round(elapsed / 1000);
      $("bootStatus").textContent = s < 8 ? "Hintergrunddienst startet …"
        : s < 25 ? "Dauert etwas länger als sonst. Der Dienst packt sich noch aus …" : "Noch dabei … (" + s + " s)";
      await new Promise((r) => setTimeout(r, 250));
    }
    gate("is-error");
    $("bootStatus").textContent = "Start abgebrochen.";
    if (spawnError) { $("bootError").textContent = spawnError; $("bootError").hidden = false; }
    return false;
  }

  function showLock(create, notice) {
    createMode = create;
    gate("is-lock");
    $("app").hidden = true;
    $("lockRepeat").hidden = !create;
    $("lockRepeat").value = "";
    $("lockPassword").value = "";
    $("lockSubmit").textContent = create ? "Tresor anlegen" : "Entsperren";
    $("lockError").hidden = true;
    $("lockNotice").hidden = !notice;
    $("lockNotice").textContent = notice || "";
    requestAnimationFrame(() => $("lockPassword").focus());
  }

  function enterApp() {
    gate("is-hidden");
    $("app").hidden = false;
  }

  async function lockApp(restarted) {
    try { await api("lock_vault", {}); } catch (e) { /* the lock screen shows anyway */ }
    showLock(false, restarted ? "Backend wurde neu gestartet — bitte Vault erneut entsperren." : "");
  }

  async function submit(ev) {
    ev.preventDefault();
    const pw = $("lockPassword").value;
    const fail = (t) => { $("lockError").textContent = t; $("lockError").hidden = false; };
    if (!pw) return fail("Passwort erforderlich.");
    if (createMode && pw.length < 8) return fail("Mindestens 8 Zeichen.");
    if (createMode && pw !== $("lockRepeat").value) return fail("Die beiden Eingaben stimmen nicht überein.");
    try {
      const r = await api("unlock_vault", {password: pw});
      if (!r.ok) return fail(r.error || "Entsperren fehlgeschlagen.");
      enterApp();
    } catch (e) { fail(e.message); }
  }

  async function checkVault() {
    try {
      const r = await api("vault_status", {});
      if (r.ok && r.data && r.data.unlocked) return enterApp();
      showLock(r.ok && r.data && r.data.exists === false);
    } catch (e) { showLock(false); }
  }

  async function main() {
    $("lockForm").addEventListener("submit", submit);
    $("btnLock").addEventListener("click", () => lockApp(false));
    if (!(await bootGate())) return;
    await checkVault();
    if (!shell) return;
    shell.listen("vault-locked", () => lockApp(false));
    shell.listen("backend-restarted", () => { conn = null; lockApp(true); });
    shell.listen("backend-restart-limit", () => showLock(false, "Backend antwortet nicht mehr. Bitte Kestravane neu starten."));
  }
  main();
})();

// The File menu as the benchmarks use it: items chosen with real clicks, each
// timed from the item's click to its toast and split at its host command.
import { chooseFileMenuItem } from "../e2e/lib/fileMenu.mjs";

// Records when each toast first shows, and when each host command was sent
// and answered (its last call).
export function watchPage(app) {
  return app.exec(() => {
    window.__ipc = {};
    const original = window.fetch;
    window.fetch = async (...args) => {
      const url = String(args[0]);
      const command = url.includes("/ipc/") ? url.split("/ipc/")[1] : null;
      const sentAt = performance.now();
      const response = await original(...args);
      if (command) window.__ipc[command] = { sentAt, answeredAt: performance.now() };
      return response;
    };
    window.__toastAt = {};
    const seen = () => {
      for (const el of document.querySelectorAll('[role="status"]'))
        if (el.textContent && !(el.textContent in window.__toastAt)) window.__toastAt[el.textContent] = performance.now();
    };
    new MutationObserver(seen).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

// Chooses a File menu item with real clicks; the time from the item's click to
// the toast, split at the host command's call and answer.
export async function fileMenu(app, label, command, toast) {
  // The menu's button and then its item are clicked: the last click counts.
  await app.exec(() => {
    window.__menuClickAt = null;
    window.__stampClick ??= () => (window.__menuClickAt = performance.now());
    document.addEventListener("click", window.__stampClick, { capture: true });
  });
  await chooseFileMenuItem(app, label);
  return app.waitFor(
    (t, c) => {
      const at = window.__toastAt[t];
      const ipc = window.__ipc[c];
      if (at === undefined || !ipc) return null;
      const click = window.__menuClickAt;
      return { ms: at - click, before: ipc.sentAt - click, host: ipc.answeredAt - ipc.sentAt, after: at - ipc.answeredAt };
    },
    { args: [toast, command], timeout: 600000 },
  );
}

// Page-level helpers for end-to-end tests: the stored drafts and the editor.

// All drafts as stored in the page's IndexedDB, newest first.
export function storedDrafts(app) {
  return app.execAsync(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open("kestrelpad");
        open.onerror = () => reject(String(open.error));
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains("drafts")) return resolve([]);
          const all = db.transaction("drafts").objectStore("drafts").getAll();
          all.onsuccess = () => {
            db.close();
            resolve(all.result.sort((a, b) => b.createdAt - a.createdAt));
          };
          all.onerror = () => reject(String(all.error));
        };
      }),
  );
}

// The editor's whole text.
export function editorText(app) {
  return app.exec(() => {
    const el = document.querySelector(".cm-content");
    return el && el.cmView ? el.cmView.view.state.doc.toString() : [...document.querySelectorAll(".cm-line")].map((l) => l.textContent).join("\n");
  });
}

// Puts the cursor at the end of the editor (by a real click) and types `text`
// with the real keyboard of the X display.
export async function typeInEditor(app, text) {
  await app.click(".cm-content");
  await app.exec(() => {
    const el = document.querySelector(".cm-content");
    el.focus();
  });
  app.xdotool("key", "--clearmodifiers", "ctrl+End");
  app.xdotool("type", "--delay", "15", text);
}

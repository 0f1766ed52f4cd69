// Page-level helpers for end-to-end tests: the stored drafts and the editor.

// All records of one table of the page's IndexedDB database, as stored.
export function tableRecords(app, table) {
  return app.execAsync(
    (t) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open("kestrelpad");
        open.onerror = () => reject(String(open.error));
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains(t)) return db.close(), resolve([]);
          const all = db.transaction(t).objectStore(t).getAll();
          all.onsuccess = () => (db.close(), resolve(all.result));
          all.onerror = () => reject(String(all.error));
        };
      }),
    table,
  );
}

// All drafts as stored in the page's IndexedDB, newest first, without the
// list of media links the store keeps beside each (the page never reads it
// back as part of a draft).
export async function storedDrafts(app) {
  const drafts = (await tableRecords(app, "drafts")).map(({ linkedMedia, linkScan, ...draft }) => draft);
  return drafts.sort((a, b) => b.createdAt - a.createdAt);
}

// The editor's whole text.
export function editorText(app) {
  return app.exec(() => {
    // The editor's own document: the lines on screen would include the
    // placeholder of an empty note and leave out lines scrolled away.
    const el = document.querySelector(".cm-content");
    const view = el?.cmTile?.root?.view ?? el?.cmView?.view;
    return view ? view.state.doc.toString() : [...document.querySelectorAll(".cm-line")].map((l) => l.textContent).join("\n");
  });
}

// Replaces the editor's text and selects from `anchor` to `head` (the end
// of the text when left out), then gives the editor the focus.
export function setEditorText(app, text, anchor = text.length, head = anchor) {
  return app.exec(
    (t, a, h) => {
      const content = document.querySelector(".cm-content");
      const view = content.cmTile?.root?.view ?? content.cmView?.view;
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: t }, selection: { anchor: a, head: h } });
      view.focus();
    },
    text,
    anchor,
    head,
  );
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

// Waits until the page has opened (and on a fresh profile created) its
// database, which it does after its first frame: opening it from a test
// before that would create an empty one without the page's tables.
export async function waitForDatabase(app) {
  await app.waitFor(
    () => {
      indexedDB.databases().then((list) => {
        window.__kpDatabaseReady = list.some((d) => d.name === "kestrelpad" && d.version > 1);
      });
      return window.__kpDatabaseReady === true;
    },
    { timeout: 20000 },
  );
}

// Writes records straight into one table of the page's database.
export async function putRecords(app, table, records) {
  await waitForDatabase(app);
  await app.execAsync(
    (t, list) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open("kestrelpad");
        open.onerror = () => reject(String(open.error));
        open.onsuccess = () => {
          const db = open.result;
          try {
            const tx = db.transaction(t, "readwrite");
            for (const r of list) tx.objectStore(t).put(r);
            tx.oncomplete = () => (db.close(), resolve(true));
            tx.onerror = () => (db.close(), reject(String(tx.error)));
          } catch (e) {
            db.close();
            reject(String(e));
          }
        };
      }),
    table,
    records,
  );
}

// Stores drafts straight into the page's database (as an earlier session
// would have), then reloads the page so that the shell lists them.
export async function seedDrafts(app, drafts) {
  await putRecords(
    app,
    "drafts",
    drafts.map((d, i) => ({
      title: d.title ?? (d.body.split("\n").find((l) => l.trim()) || "未命名笔记").replace(/^#+\s*/, ""),
      project: "梅山水库除险加固工程",
      phase: "施工阶段",
      bidSection: "标段1",
      discipline: "水工",
      category: "site_issue",
      tags: [],
      type: "private",
      dirty: true,
      createdAt: 1765000000000 + i * 1000,
      ...d,
      id: d.id ?? `draft_${1765000000000 + i * 1000}`,
    })),
  );
  await reloadPage(app);
}

// Starts the page anew. The window refuses every load after its first, so the
// test build's host reloads it on request; the old page is marked so that its
// `ready` is not mistaken for the new page's.
export async function reloadPage(app) {
  // The request is sent without waiting for its answer: the reload may take the
  // page away before the answer arrives, which rejects the fetch.
  await app.exec(() => {
    window.__kpOldPage = true;
    fetch("kestrelpad://localhost/shell/reload", {
      method: "POST",
      headers: { "X-KestrelPad-Token": window.__KESTRELPAD__.token },
    }).catch(() => {});
    return true;
  });
  await app.waitFor(() => !window.__kpOldPage && window.kestrelpad && window.kestrelpad.ready === true, {
    timeout: 20000,
  });
}

// Opens a stored draft by clicking it in the sidebar's list.
export async function openDraftByTitle(app, title) {
  const index = await app.waitFor(
    (t) => {
      const titles = [...document.querySelectorAll(".kp-note-title")].map((e) => e.textContent);
      const i = titles.indexOf(t);
      return i >= 0 ? String(i + 1) : null;
    },
    { args: [title] },
  );
  await app.click(`.kp-notes-list > li:nth-child(${index}) .kp-note-open`);
  await app.waitFor((t) => document.querySelector(".cm-content").textContent.length > 0, { args: [title] });
}

// Records every toast text shown from now on in window.__toasts.
// A toast is recorded when it appears (or its text changes), not for as long
// as it stays on screen: emptying window.__toasts then forgets the toasts
// still fading out, so a later wait sees only what came after.
export function watchToasts(app) {
  return app.exec(() => {
    window.__toasts = [];
    const recorded = new WeakMap();
    const seen = () => {
      for (const el of document.querySelectorAll('[role="status"]')) {
        const text = el.textContent;
        if (!text || recorded.get(el) === text) continue;
        recorded.set(el, text);
        if (!window.__toasts.includes(text)) window.__toasts.push(text);
      }
    };
    new MutationObserver(seen).observe(document.body, {
      subtree: true,
      childList: true,
      characterData: true,
    });
  });
}

// Waits until a toast with exactly `text` (or, for a RegExp, a matching one) has shown.
export function waitForToast(app, text, timeout = 10000) {
  const pattern = text instanceof RegExp ? text.source : null;
  return app.waitFor(
    (t, p) => (p ? window.__toasts.find((x) => new RegExp(p).test(x)) : window.__toasts.includes(t) && t),
    { args: [pattern ? null : text, pattern], timeout },
  );
}

// A store as weeks of site records leave it: 10,000 drafts of 10 KB and 5,000
// media records (images, attachments, videos) naming small real files in the
// profile's media folders. Each figure is printed as a ratio against the same
// measure in the same run on an empty store (start-up to ready, to the first
// painted editor, idle memory) or on a store of 100 such drafts and 50 media
// records (the list drawn, the sidebar's search, deleting a note).
//
// 1. Start-up: the app is spawned as the desktop would and timed to its
//    "ready" line; the PSS of its process tree is read once it has been idle a
//    while; the page's own marks (first painted editor, first list entry drawn)
//    are read afterwards through WebDriver (bench/app_start.mjs).
// 2. The sidebar's search: a query is typed with real keys into the search box,
//    in the filter mode and in the full-text mode (once as digits alone, once
//    with letters). For each key the CPU time of
//    the web process's main thread is summed until that thread has been quiet
//    for a while (read from /proc, nothing asked of the page meanwhile); the
//    page records when, after the last key, the list shows the one matching
//    note.
// 3. Deleting the newest note (which links a picture) with real clicks on the
//    list's delete button and the dialog's confirm button: the page records
//    when the entry leaves the list and when the "已删除笔记" toast shows (the
//    draft and its media gone); the test asks the store until the record is gone.
//
// Every store is seeded once through the page, in chunks, and kept once the
// page has indexed the drafts' media links; each run starts from a copy
// restored at the seeded path, so the media records' absolute paths hold.
// BENCH_RUNS (default 3) runs per store; BENCH_ONLY=delete runs part 3 alone.
import fs from "node:fs";
import path from "node:path";
import { startDisplay } from "../e2e/lib/display.mjs";
import { launchApp, makeProfile, appEnv, executable, freePort, sleep, until } from "../e2e/lib/app.mjs";
import { putRecords, reloadPage, tableRecords } from "../e2e/lib/page.mjs";
import { median, percentile, fmt, webMainThread, cpuMs, processTree, pssKiB, keepAsMaster } from "./lib.mjs";
import { startAndMeasure, draftsIndexed } from "./app_start.mjs";
import { mixedNote } from "./mixed_note.mjs";

const runs = Number(process.env.BENCH_RUNS || 3);
// BENCH_ONLY=delete: part 3 alone (no start-up figures, no searches).
const deleteOnly = process.env.BENCH_ONLY === "delete";
// The huge store's size (smaller for trying the script out).
const HUGE_DRAFTS = Number(process.env.BENCH_DRAFTS || 10000);
const DRAFT_BYTES = 10 * 1024;
const CHUNK = 500;
// Matches "Record 00042" only, in the title (filter) and everywhere (full text);
// its first keys match thousands of notes.
// A query of digits only (as numbers and Chinese are typed) matches it too.
const QUERY = "record 00042";
const DIGITS_QUERY = "00042";
const QUERY_TITLE = "Record 00042";
// A key's work is over once the main thread used less than this in QUIET_MS.
const QUIET_MS = 300;
const QUIET_CPU_MS = 3;

const PNG_1x1 = Buffer.from(
  "89504e470d0a1a0a0000000d4948445200000001000000010806000000" +
    "1f15c4890000000d49444154789c6360f8cfc0000003010100c9fe92ef0000000049454e44ae426082",
  "hex",
);
const MEDIA = [
  { table: "images", scheme: "localimage", folder: "images", ext: "png", type: "image/png", data: PNG_1x1, share: 0.5 },
  { table: "attachments", scheme: "localattachment", folder: "attachments", ext: "txt", type: "text/plain", data: Buffer.from("闸门检查记录\n"), share: 0.3 },
  { table: "videos", scheme: "videofile", folder: "videos", ext: "mp4", type: "video/mp4", data: Buffer.alloc(4096, 7), share: 0.2 },
];

const title = (i) => `Record ${String(i).padStart(5, "0")} 第${i}号记录`;

// The media records of a store of `count`, split over the three tables, and
// their files written into the profile's media folders.
function mediaRecords(profile, count) {
  const out = [];
  let n = 0;
  for (const kind of MEDIA) {
    fs.mkdirSync(profile[kind.folder], { recursive: true });
    const share = Math.round(count * kind.share);
    for (let j = 0; j < share && n < count; j++, n++) {
      const id = `bench_${kind.folder}_${j}`;
      const file = path.join(profile[kind.folder], `${id}.${kind.ext}`);
      fs.writeFileSync(file, kind.data);
      out.push({ kind, record: { id, path: file, name: `${id}.${kind.ext}`, type: kind.type, size: kind.data.length, createdAt: 1765000000000 + n } });
    }
  }
  return out;
}

// A stored draft; the newest notes each link one media record.
function draft(i, media) {
  const link = media ? (media.kind.table === "images" ? `![现场照片](${media.kind.scheme}://${media.record.id})\n\n` : `[${media.record.name}](${media.kind.scheme}://${media.record.id})\n\n`) : "";
  return {
    id: `draft_${1765000000000 + i * 1000}`,
    title: title(i),
    body: `# ${title(i)}\n\n${link}` + mixedNote(DRAFT_BYTES),
    project: i % 2 ? "梅山水库除险加固工程" : "响洪甸水库大坝安全监测",
    phase: "施工阶段",
    bidSection: `标段${1 + (i % 4)}`,
    discipline: "水工",
    category: "site_issue",
    tags: i % 3 ? ["渗流"] : ["闸门", "复测"],
    type: "private",
    dirty: true,
    createdAt: 1765000000000 + i * 1000,
  };
}

// Seeds a profile with `drafts` drafts and `mediaCount` media records, then
// moves it aside as the master copy; `restore()` puts a fresh copy back at the
// seeded path for each run.
async function seededStore(display, drafts, mediaCount) {
  const profile = makeProfile();
  const app = await launchApp({ display, profile });
  const media = mediaRecords(profile, mediaCount);
  try {
    for (const kind of MEDIA) {
      const records = media.filter((m) => m.kind === kind).map((m) => m.record);
      for (let i = 0; i < records.length; i += CHUNK) await putRecords(app, kind.table, records.slice(i, i + CHUNK));
    }
    for (let i = 0; i < drafts; i += CHUNK) {
      const chunk = [];
      for (let k = i; k < Math.min(drafts, i + CHUNK); k++) chunk.push(draft(k, media[drafts - 1 - k]));
      await putRecords(app, "drafts", chunk);
    }
    // Written around the page's store, the drafts have no list of their media
    // links yet; the page makes them in the background after it starts, as it
    // does for a store kept by an older version. The copy is taken once that is
    // done, so each run starts from the store as the app keeps it.
    await reloadPage(app);
    await until(() => app.execAsync(draftsIndexed), "the page to index the drafts' media links and list entries", 600000);
    await app.quit();
  } finally {
    await app.stop();
  }
  const newest = draft(drafts - 1, media[0]);
  return {
    profile,
    newest: { id: newest.id, title: newest.title, media: media[0] },
    ...keepAsMaster(profile),
  };
}

async function startUp(display, profile, wantNotes) {
  const inspectorPort = await freePort();
  const env = appEnv(display, profile, { KESTRELPAD_REPORT_READY: "1", WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspectorPort}` });
  // Idle long enough for a large list to have been read and drawn.
  return startAndMeasure(executable, ["--automation"], env, { idleMs: 8000, inspectorPort, trace: { notes: wantNotes } });
}

// CPU time of the main thread from now until it has been quiet for QUIET_MS.
async function busyUntilQuiet(statFile, start) {
  let quietSince = performance.now();
  let lastBusyAt = cpuMs(statFile);
  for (const deadline = performance.now() + 60000; performance.now() < deadline; ) {
    await sleep(25);
    const now = cpuMs(statFile);
    if (now - lastBusyAt > QUIET_CPU_MS) {
      lastBusyAt = now;
      quietSince = performance.now();
    } else if (performance.now() - quietSince >= QUIET_MS) break;
  }
  return lastBusyAt - start;
}

const keysym = (c) => (c === " " ? "space" : c);

// Types `query` into the search box, one real key at a time, each after the
// page has finished with the one before.
async function search(app, statFile, mode, query) {
  await app.clickXPath(`//button[normalize-space()='${mode === "fulltext" ? "全文检索" : "筛选"}']`);
  await app.waitFor((m) => document.querySelector(".kp-sidebar-search").placeholder.startsWith(m === "fulltext" ? "全文" : "筛选"), { args: [mode] });
  await app.click(".kp-sidebar-search");
  await app.exec((want, title) => {
    const watch = { shownAt: null, lastKey: null };
    window.__search = watch;
    const shown = () =>
      document.querySelector(".kp-sidebar-search").value === want &&
      document.querySelectorAll(".kp-note-title").length === 1 &&
      document.querySelector(".kp-note-title").textContent.startsWith(title);
    // Stamped on arrival: this webview's event time stamps need not share the page's clock.
    watch.key = () => (watch.lastKey = performance.now());
    window.addEventListener("keydown", watch.key, true);
    watch.observer = new MutationObserver(() => {
      if (watch.shownAt === null && watch.lastKey !== null && shown()) {
        // Shown once the frame after the change has been drawn.
        requestAnimationFrame(() => setTimeout(() => (watch.shownAt = performance.now()), 0));
        watch.observer.disconnect();
      }
    });
    watch.observer.observe(document.querySelector(".kp-sidebar"), { subtree: true, childList: true, characterData: true });
  }, query, QUERY_TITLE);
  await busyUntilQuiet(statFile, cpuMs(statFile));
  const busy = [];
  for (const c of query) {
    const before = cpuMs(statFile);
    app.xdotool("key", keysym(c));
    busy.push(await busyUntilQuiet(statFile, before));
  }
  const shownAfter = await app.waitFor(
    () => {
      const w = window.__search;
      if (w.shownAt === null) return null;
      window.removeEventListener("keydown", w.key, true);
      return w.shownAt - w.lastKey;
    },
    { timeout: 120000 },
  );
  // Clears the box for the next part and waits for the whole list to return.
  app.xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace");
  await app.waitFor(() => document.querySelector(".kp-sidebar-search").value === "" && document.querySelectorAll(".kp-note-title").length > 1, { timeout: 60000 });
  return { busy, shownAfter };
}

// Deletes the newest note with real clicks; times the list, the store and the
// confirmation toast.
async function deleteNewest(app, store) {
  const { id, title } = store.newest;
  await app.waitFor((t) => document.querySelector(".kp-note-title")?.textContent === t, { args: [title], timeout: 60000 });
  await app.click(".kp-notes-list > li:nth-child(1) .kp-note-delete");
  await app.waitFor(() => document.querySelector(".modal-box .btn-danger"));
  await app.exec((t) => {
    const watch = { clickedAt: null, goneAt: null, toastAt: null };
    window.__delete = watch;
    document.addEventListener("click", (e) => e.target.closest?.(".btn-danger") && (watch.clickedAt = performance.now()), { capture: true, once: true });
    const observer = new MutationObserver(() => {
      const now = performance.now();
      if (watch.goneAt === null && ![...document.querySelectorAll(".kp-note-title")].some((e) => e.textContent === t)) watch.goneAt = now;
      if (watch.toastAt === null && [...document.querySelectorAll('[role="status"]')].some((e) => e.textContent.includes("已删除笔记"))) watch.toastAt = now;
      if (watch.goneAt !== null && watch.toastAt !== null) observer.disconnect();
    });
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
  }, title);
  const t0 = performance.now();
  await app.click(".modal-box .btn-danger");
  await until(async () => !(await app.execAsync((draftId) => new Promise((resolve) => {
    const open = indexedDB.open("kestrelpad");
    open.onsuccess = () => {
      const get = open.result.transaction("drafts").objectStore("drafts").get(draftId);
      get.onsuccess = () => (open.result.close(), resolve(get.result !== undefined));
      get.onerror = () => (open.result.close(), resolve(true));
    };
    open.onerror = () => resolve(true);
  }), id)), "the deleted draft to leave the store", 120000);
  const storeAfter = performance.now() - t0;
  const page = await app.waitFor(() => {
    const w = window.__delete;
    return w.goneAt !== null && w.toastAt !== null && w.clickedAt !== null && { list: w.goneAt - w.clickedAt, done: w.toastAt - w.clickedAt };
  }, { timeout: 120000 });
  // What the note linked is gone too (no other note links it).
  const media = store.newest.media;
  const left = (await tableRecords(app, media.kind.table)).some((r) => r.id === media.record.id);
  if (left || fs.existsSync(media.record.path)) throw new Error(`the deleted note's ${media.kind.table} record or file is still there`);
  return { ...page, store: storeAfter };
}

async function interact(display, store) {
  const app = await launchApp({ display, profile: store.restore() });
  try {
    await app.waitFor(() => document.querySelectorAll(".kp-note-title").length > 1, { timeout: 120000 });
    const statFile = webMainThread(app);
    const searches = !deleteOnly;
    const filter = searches && (await search(app, statFile, "filter", QUERY));
    // Digits first: the letters' query would leave a lower-cased copy behind.
    const digits = searches && (await search(app, statFile, "fulltext", DIGITS_QUERY));
    const fulltext = searches && (await search(app, statFile, "fulltext", QUERY));
    const pssMiB = processTree(app.child.pid).reduce((sum, pid) => sum + pssKiB(pid), 0) / 1024;
    // What reading every stored draft costs the page, for reference: a
    // delete asks the drafts' link index instead of reading every body.
    const readAll = await app.execAsync(() => new Promise((resolve, reject) => {
      const open = indexedDB.open("kestrelpad");
      open.onerror = () => reject(String(open.error));
      open.onsuccess = () => {
        const t0 = performance.now();
        const all = open.result.transaction("drafts").objectStore("drafts").getAll();
        all.onsuccess = () => (open.result.close(), resolve(performance.now() - t0));
        all.onerror = () => (open.result.close(), reject(String(all.error)));
      };
    }));
    await app.clickXPath("//button[normalize-space()='筛选']");
    const del = await deleteNewest(app, store);
    return { filter, digits, fulltext, pssMiB, readAll, del };
  } finally {
    await app.stop();
  }
}

const ratio = (a, b) => fmt(a / Math.max(1, b), 2);

const display = await startDisplay();
const stores = [];
let empty = null;
try {
  const t0 = Date.now();
  empty = { profile: makeProfile() };
  const small = await seededStore(display.display, 100, 50);
  const huge = await seededStore(display.display, HUGE_DRAFTS, HUGE_DRAFTS / 2);
  stores.push(small, huge);
  console.log(`stores seeded in ${fmt((Date.now() - t0) / 1000)} s`);

  const start = { empty: [], small: [], huge: [] };
  const act = { small: [], huge: [] };
  for (let i = 0; i < runs; i++) {
    if (!deleteOnly) {
      start.empty.push(await startUp(display.display, empty.profile, false));
      start.small.push(await startUp(display.display, small.restore(), true));
      start.huge.push(await startUp(display.display, huge.restore(), true));
    }
    act.small.push(await interact(display.display, small));
    act.huge.push(await interact(display.display, huge));
  }

  const med = (list, f) => median(list.map(f));
  const line = (label, ref, big, refName) =>
    console.log(`  ${label}: huge ${fmt(big)}, ${refName} ${fmt(ref)}, ratio ${ratio(big, ref)}`);
  if (!deleteOnly) {
    console.log(`[1. start-up, median of ${runs}; ${HUGE_DRAFTS} drafts of ${DRAFT_BYTES / 1024} KB + ${HUGE_DRAFTS / 2} media records]`);
    line("to ready (ms)", med(start.empty, (r) => r.ready), med(start.huge, (r) => r.ready), "empty");
    line("to the first painted editor (ms after spawn)", med(start.empty, (r) => r.marks.painted), med(start.huge, (r) => r.marks.painted), "empty");
    line("to the list drawn (ms after spawn)", med(start.small, (r) => r.marks.notes ?? NaN), med(start.huge, (r) => r.marks.notes ?? NaN), "100 drafts");
    line("idle PSS of the process tree (MiB)", med(start.empty, (r) => r.pssMiB), med(start.huge, (r) => r.pssMiB), "empty");
    line("  of which the web process (MiB)", med(start.empty, (r) => (r.byName.WebKitWebProces ?? 0) / 1024), med(start.huge, (r) => (r.byName.WebKitWebProces ?? 0) / 1024), "empty");
    line("PSS after both searches (MiB)", med(act.small, (r) => r.pssMiB), med(act.huge, (r) => r.pssMiB), "100 drafts");

    for (const [mode, label, query] of [["filter", "filter", QUERY], ["digits", "full text", DIGITS_QUERY], ["fulltext", "full text", QUERY]]) {
      console.log(`[2. sidebar search, ${label}: "${query}" typed key by key, against 100 drafts]`);
      const keys = (list) => list.flatMap((r) => r[mode].busy);
      line("main-thread CPU per key p95 (ms)", percentile(keys(act.small), 95), percentile(keys(act.huge), 95), "100 drafts");
      line("main-thread CPU per key max (ms)", Math.max(...keys(act.small)), Math.max(...keys(act.huge)), "100 drafts");
      line(`list shows "${QUERY_TITLE}" after the last key (ms, median)`, med(act.small, (r) => r[mode].shownAfter), med(act.huge, (r) => r[mode].shownAfter), "100 drafts");
      if (process.env.BENCH_VERBOSE) console.log("    per key, huge: " + act.huge.map((r) => r[mode].busy.map(Math.round).join(" ")).join(" / "));
    }
  }

  console.log(`[3. deleting the newest note (it links a picture), median of ${runs}, against 100 drafts]`);
  line("gone from the list (ms after the confirm click)", med(act.small, (r) => r.del.list), med(act.huge, (r) => r.del.list), "100 drafts");
  line("gone from the store (ms, asked from outside)", med(act.small, (r) => r.del.store), med(act.huge, (r) => r.del.store), "100 drafts");
  line('"已删除笔记" shown, media removed (ms)', med(act.small, (r) => r.del.done), med(act.huge, (r) => r.del.done), "100 drafts");
  line("reading every stored draft, for reference (ms)", med(act.small, (r) => r.readAll), med(act.huge, (r) => r.readAll), "100 drafts");
} finally {
  for (const s of stores) s.remove();
  if (empty) fs.rmSync(empty.profile.root, { recursive: true, force: true });
  await display.stop();
}

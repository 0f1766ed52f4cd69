// The sidebar's draft list over a store written by an earlier session: the
// list, its order and each entry's status and details are the same whether
// the drafts are listed from their records or, once the page has indexed
// them, from their list entries; the filter looks in titles, projects and
// tags, full-text search in the bodies too, also in a body edited just now;
// a listed draft opens with its whole text.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDisplay } from "./lib/display.mjs";
import { launchApp } from "./lib/app.mjs";
import { editorText, reloadPage, seedDrafts, typeInEditor } from "./lib/page.mjs";

const BASE = 1765000000000;
const DRAFTS = [
  { id: "draft_a", createdAt: BASE, body: "# 坝基渗流 dam seepage\n\nPiezometer P3 steady.", tags: ["seepage"] },
  { id: "draft_b", createdAt: BASE + 1000, body: "# 溢洪道 spillway\n\nGate opens normally.", project: "Danjiangkou raise" },
  // two drafts of the same time: the greater id is listed first
  { id: "draft_c1", createdAt: BASE + 2000, body: "# 同时保存 A\n\nPiezometer P7 reads HIGH.", publishedAt: BASE + 5000, dirty: false },
  { id: "draft_c2", createdAt: BASE + 2000, body: "# 同时保存 B\n\nNothing unusual.", publishedAt: BASE + 5000, dirty: true },
  { id: "draft_d", createdAt: BASE + 3000, body: "# 边坡 slope\n\nWater seeping at the toe.", tags: ["geology", "stable"] },
];
const NEWEST_FIRST = ["边坡 slope", "同时保存 B", "同时保存 A", "溢洪道 spillway", "坝基渗流 dam seepage"];

let display;
let app;

before(async () => {
  display = await startDisplay();
  app = await launchApp({ display: display.display });
  await seedDrafts(app, DRAFTS);
});

after(async () => {
  await app?.stop();
  await display?.stop();
});

// Every entry as the user sees it: title, status tooltip, project and time.
const shownEntries = () =>
  app.exec(() =>
    [...document.querySelectorAll(".kp-note-entry")].map((e) =>
      [".kp-note-title", ".kp-note-details"].map((s) => e.querySelector(s).textContent).concat(e.querySelector(".kp-note-status").title),
    ),
  );

const shownTitles = () => app.exec(() => [...document.querySelectorAll(".kp-note-title")].map((e) => e.textContent));

// Whether every stored draft has its list entry (the index holds all of them).
const indexed = () =>
  app.execAsync(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open("kestrelpad");
        open.onerror = () => reject(String(open.error));
        open.onsuccess = () => {
          const store = open.result.transaction("drafts").objectStore("drafts");
          const all = store.count();
          const entries = store.index("listEntry").count();
          entries.onsuccess = () => (open.result.close(), resolve(all.result > 0 && all.result === entries.result));
          entries.onerror = () => (open.result.close(), reject(String(entries.error)));
        };
      }),
  );

async function typeQuery(text) {
  await app.exec(() => {
    const input = document.querySelector(".kp-sidebar-search");
    input.focus();
    input.select();
  });
  await app.click(".kp-sidebar-search");
  app.xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace");
  await app.waitFor(() => document.querySelector(".kp-sidebar-search").value === "");
  if (text) app.xdotool("type", "--delay", "15", text);
  await app.waitFor((t) => document.querySelector(".kp-sidebar-search").value === t, { args: [text] });
}

const chooseMode = (label) => app.clickXPath(`//button[contains(@class,"kp-sidebar-mode") and text()="${label}"]`);

async function expectTitles(expected, what) {
  try {
    await app.waitFor((t) => JSON.stringify([...document.querySelectorAll(".kp-note-title")].map((e) => e.textContent)) === t, {
      args: [JSON.stringify(expected)],
      timeout: 20000,
    });
  } catch {
    assert.deepEqual(await shownTitles(), expected, what);
  }
}

test("the list is the same from the stored records and from the list entries", async () => {
  await expectTitles(NEWEST_FIRST, "newest first, listed from the records");
  const fromRecords = await shownEntries();
  assert.deepEqual(
    fromRecords.map((e) => e[2]),
    ["本地草稿，未发布", "已发布，有未同步的修改", "已同步", "本地草稿，未发布", "本地草稿，未发布"],
  );
  // The page indexes drafts written around its store in the background.
  for (const deadline = Date.now() + 60000; !(await indexed()); ) {
    assert.ok(Date.now() < deadline, "the drafts were never indexed");
    await new Promise((r) => setTimeout(r, 200));
  }
  await reloadPage(app);
  await expectTitles(NEWEST_FIRST, "newest first, listed from the entries");
  assert.deepEqual(await shownEntries(), fromRecords);
});

test("the filter looks in titles, projects and tags; full-text search in the bodies too", async () => {
  const cases = [
    ["筛选", "seep", ["坝基渗流 dam seepage"]], // title and tag; the body of the slope note is not looked in
    ["筛选", "danjiang", ["溢洪道 spillway"]],
    ["筛选", "STABLE", ["边坡 slope"]],
    ["筛选", "P7", null],
    ["全文检索", "seep", ["边坡 slope", "坝基渗流 dam seepage"]],
    ["全文检索", "piezometer p7 reads high", ["同时保存 A"]],
    ["全文检索", "gate opens", ["溢洪道 spillway"]],
    ["全文检索", "no such words", null],
    ["全文检索", "", NEWEST_FIRST],
  ];
  for (const [mode, query, expected] of cases) {
    await chooseMode(mode);
    await typeQuery(query);
    if (expected) await expectTitles(expected, `${mode} ${query}`);
    else await app.waitFor(() => document.querySelector(".kp-sidebar-hint")?.textContent === "无匹配结果", { timeout: 20000 });
  }
});

test("full-text search finds what was typed into a note just now, and the note opens whole", async () => {
  await chooseMode("全文检索");
  await typeQuery("");
  await app.click(`.kp-notes-list > li:nth-child(${NEWEST_FIRST.indexOf("同时保存 B") + 1}) .kp-note-open`);
  await app.waitFor(() => document.querySelector(".kp-note-entry.is-current .kp-note-title")?.textContent === "同时保存 B");
  await app.waitFor(() => document.querySelector(".cm-content").textContent.includes("Nothing unusual"));
  assert.equal(await editorText(app), DRAFTS[3].body);

  await typeInEditor(app, "\n\nOutlet scour found");
  await app.waitFor(() => document.querySelector(".cm-content").textContent.includes("Outlet scour found"));
  await typeQuery("outlet scour");
  await expectTitles(["同时保存 B"], "the body saved just now is searched");
  // The edited note is now a modified one.
  await app.waitFor(() => document.querySelector(".kp-note-status").title === "已发布，有未同步的修改");

  // Another note opens with its whole text, and the search still finds the edit.
  await typeQuery("");
  await app.click(`.kp-notes-list > li:nth-child(${NEWEST_FIRST.indexOf("坝基渗流 dam seepage") + 1}) .kp-note-open`);
  await app.waitFor(() => document.querySelector(".kp-note-entry.is-current .kp-note-title")?.textContent === "坝基渗流 dam seepage");
  await app.waitFor(() => document.querySelector(".cm-content").textContent.includes("P3 steady"));
  assert.equal(await editorText(app), DRAFTS[0].body);
  await typeQuery("scour found");
  await expectTitles(["同时保存 B"], "the edit is still found after switching notes");
});

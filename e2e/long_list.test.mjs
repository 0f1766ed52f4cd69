// A store of many drafts: the sidebar lists them all, and the oldest, at the
// end of the list, is reached by scrolling with the mouse wheel and opened.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDisplay } from "./lib/display.mjs";
import { launchApp } from "./lib/app.mjs";
import { editorText, seedDrafts } from "./lib/page.mjs";
import { movePointerToPage } from "./lib/window.mjs";

const DRAFTS = 400;
let display;
let app;

before(async () => {
  display = await startDisplay();
  app = await launchApp({ display: display.display });
  const drafts = [];
  for (let i = 0; i < DRAFTS; i++) drafts.push({ body: `# 长列表 ${i}\n\n第 ${i} 条记录。` });
  await seedDrafts(app, drafts);
});

after(async () => {
  await app?.stop();
  await display?.stop();
});

test("the oldest of 400 drafts is reached with the mouse wheel and opened", async () => {
  // The newest is listed first.
  await app.waitFor((n) => document.querySelector(".kp-note-title")?.textContent === `长列表 ${n - 1}`, {
    args: [DRAFTS],
    timeout: 20000,
  });
  const list = await app.exec(() => {
    const r = document.querySelector(".kp-notes-list").parentElement.getBoundingClientRect();
    return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + Math.min(r.height / 2, 200)) };
  });
  await movePointerToPage(app, list.x, list.y);

  // Wheel down, as a user does, until the oldest entry shows in the sidebar.
  const oldestShown = () =>
    app.exec(() => {
      const title = [...document.querySelectorAll(".kp-note-title")].find((e) => e.textContent === "长列表 0");
      if (!title) return false;
      const r = title.getBoundingClientRect();
      const box = document.querySelector(".kp-notes-list").parentElement.getBoundingClientRect();
      return r.top >= box.top && r.bottom <= box.bottom;
    });
  for (const deadline = Date.now() + 60000; !(await oldestShown()); ) {
    assert.ok(Date.now() < deadline, "the end of the list never came into view");
    app.xdotool("click", "--repeat", "10", "--delay", "20", "5");
  }
  const titles = await app.exec(() => [...document.querySelectorAll(".kp-note-title")].map((e) => e.textContent));
  assert.equal(titles.length, DRAFTS);
  assert.equal(new Set(titles).size, DRAFTS);

  const index = titles.indexOf("长列表 0") + 1;
  await app.click(`.kp-notes-list > li:nth-child(${index}) .kp-note-open`);
  await app.waitFor(() => document.querySelector(".kp-note-entry.is-current .kp-note-title")?.textContent === "长列表 0");
  assert.ok((await editorText(app)).startsWith("# 长列表 0"));
});

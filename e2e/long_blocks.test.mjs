// A long table (pasted from a spreadsheet) and a long paragraph (pasted from a
// PDF) in the preview of the real program: drawn in runs of lines, they must
// still look like one table and one paragraph: columns that line up from the
// first row to the last, single borders, lines evenly spaced, a long address
// kept inside its cell, and a table too wide for the window scrolled sideways.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDisplay } from "./lib/display.mjs";
import { launchApp } from "./lib/app.mjs";
import { seedDrafts, openDraftByTitle } from "./lib/page.mjs";

let display;
let app;

const ROWS = 600;
const longTable = [
  "# Gate readings",
  "",
  "| 编号 | Gate | Level (m) | State | Note |",
  "|---:|:---|---:|:---:|:---|",
  ...Array.from({ length: ROWS }, (_, i) =>
    i === 450
      ? `| ${i + 1} | G-${i} | 100.${i % 10} | open | https://example.invalid/a/very/long/address/without/any/place/to/break/it/${"x".repeat(60)} |`
      : `| ${i + 1} | G-${i} | 100.${i % 10} | ${i % 4 ? "open" : "shut"} | 复测 ${i % 13} 渗流量约 ${i % 7} L/s |`,
  ),
].join("\n");

const COLUMNS = 24;
const wideTable = [
  "# Wide table",
  "",
  "| " + Array.from({ length: COLUMNS }, (_, c) => `Column ${c + 1}`).join(" | ") + " |",
  "|" + " --- |".repeat(COLUMNS),
  ...Array.from({ length: 300 }, (_, r) => "| " + Array.from({ length: COLUMNS }, (_, c) => `r${r}c${c} reading`).join(" | ") + " |"),
].join("\n");

const longParagraph = [
  "# Seepage log",
  "",
  Array.from({ length: 600 }, (_, i) => `Line ${i} of the log: piezometer P${i % 40} rose by **${i % 9}** cm`).join("\n"),
].join("\n");

before(async () => {
  display = await startDisplay();
  app = await launchApp({ display: display.display });
  await seedDrafts(app, [{ body: longParagraph }, { body: wideTable }, { body: longTable }]);
});

after(async () => {
  await app?.stop();
  await display?.stop();
});

/** Opens a note with the preview shown and waits until the preview holds `rows` table rows and `text`. */
async function showInPreview(title, { rows = 0, text = "" }) {
  await openDraftByTitle(app, title);
  if (!(await app.exec(() => !!document.querySelector(".kp-preview-scroll")))) await app.click('[aria-label="预览"]');
  await app.waitFor(
    (rows, text) => {
      const body = document.querySelector(".markdown-body[data-complete=true]");
      return body && body.querySelectorAll(".kp-md-run tr").length >= rows && body.textContent.includes(text);
    },
    { args: [rows, text], timeout: 60000 },
  );
}

test("a long table's rows line up with its header from the first to the last row, with single borders, and a long address stays in its cell", async () => {
  await showInPreview("Gate readings", { rows: ROWS + 1, text: `G-${ROWS - 1}` });
  const seen = await app.exec(async () => {
    const rows = [...document.querySelectorAll(".markdown-body .kp-md-run tr")];
    const boxes = (row) => [...row.children].map((cell) => cell.getBoundingClientRect());
    // Brings a row into view first: runs far from the view are not laid out.
    const cellsOf = async (row) => {
      row.scrollIntoView({ block: "center" });
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return boxes(row).map((box) => [Math.round(box.left * 2) / 2, Math.round(box.width * 2) / 2]);
    };
    const header = await cellsOf(rows[0]);
    const lined = [];
    for (const i of [1, 200, 451, rows.length - 1]) lined.push([i, await cellsOf(rows[i])]);
    // Spacing between consecutive rows inside a run and across two runs.
    const runs = [...document.querySelectorAll(".markdown-body .kp-md-run")];
    const firstOfSecond = runs[1].querySelector("tr");
    const index = rows.indexOf(firstOfSecond);
    await cellsOf(firstOfSecond);
    const gap = (i) => rows[i + 1].getBoundingClientRect().top - rows[i].getBoundingClientRect().bottom;
    const inside = gap(index - 2);
    const across = gap(index - 1);
    // The long address: its column as wide as the address (the table then
    // scrolls sideways, as any table does), not spilling over the cell.
    const cell = rows[451].lastElementChild;
    cell.scrollIntoView({ block: "center" });
    await new Promise((resolve) => requestAnimationFrame(resolve));
    const wrap = document.querySelector(".markdown-body .kp-md-table-wrap");
    return {
      runs: runs.length,
      tables: document.querySelectorAll(".markdown-body table").length,
      header,
      lined,
      inside,
      across,
      overflow: cell.scrollWidth - cell.clientWidth,
      scrolls: wrap.scrollWidth > wrap.clientWidth,
    };
  });
  assert.ok(seen.runs > 1, `drawn in runs (${seen.runs})`);
  for (const [i, cells] of seen.lined) assert.deepEqual(cells, seen.header, `row ${i} lines up with the header`);
  assert.equal(seen.across, seen.inside, "the border between two runs is as thick as between two rows");
  assert.ok(seen.overflow <= 1, `the long address spills ${seen.overflow} px out of its cell`);
  assert.ok(seen.scrolls, "the table scrolls sideways to show the address");

  // An edit in the last cell shows in the preview; every row is still there.
  await app.click(".cm-content");
  app.xdotool("key", "--clearmodifiers", "ctrl+End", "Left", "Left");
  app.xdotool("type", "--delay", "15", " edited");
  await app.waitFor(
    (rows) => {
      const all = document.querySelectorAll(".markdown-body .kp-md-run tr");
      return all.length === rows && all[rows - 1].textContent.includes("edited");
    },
    { args: [ROWS + 1], timeout: 30000 },
  );
});

test("a long table too wide for the window scrolls sideways with all its columns reachable", async () => {
  await showInPreview("Wide table", { rows: 301, text: "r299c23" });
  const seen = await app.exec(async () => {
    const wrap = document.querySelector(".markdown-body .kp-md-table-wrap");
    const frames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    // The last column, scrolled fully right: under the header, then at the last row.
    const lastColumn = async (row) => {
      row.scrollIntoView({ block: "center" });
      wrap.scrollLeft = wrap.scrollWidth;
      await frames();
      const area = wrap.getBoundingClientRect();
      const cell = row.lastElementChild.getBoundingClientRect();
      const hit = document.elementFromPoint(cell.left + cell.width / 2, cell.top + cell.height / 2);
      return { left: cell.left - area.left, right: cell.right - area.right, width: cell.width, hit: hit?.textContent };
    };
    return {
      scrolls: wrap.scrollWidth > wrap.clientWidth,
      header: await lastColumn(document.querySelector(".markdown-body .kp-md-run thead tr")),
      last: await lastColumn([...document.querySelectorAll(".markdown-body .kp-md-run tr")].at(-1)),
    };
  });
  assert.ok(seen.scrolls, "the table is wider than the preview and scrolls");
  assert.ok(seen.last.right <= 1 && seen.last.width > 40, `the last column is shown (${JSON.stringify(seen)})`);
  assert.equal(seen.last.hit, "r299c23 reading");
  assert.equal(seen.header.hit, "Column 24");
  assert.ok(Math.abs(seen.header.left - seen.last.left) < 1, "the last row's last cell is under the header's");
});

test("a long paragraph's lines are evenly spaced across runs and read in order", async () => {
  await showInPreview("Seepage log", { text: "Line 599 of the log" });
  const seen = await app.exec(async () => {
    const runs = [...document.querySelectorAll(".markdown-body .kp-md-run")];
    // Where each line starts: the top of its first word.
    const lineTop = (text) => {
      const range = document.createRange();
      const at = text.data.indexOf("Line ");
      range.setStart(text, at);
      range.setEnd(text, at + 4);
      return range.getBoundingClientRect().top;
    };
    const texts = (run) => {
      const walker = document.createTreeWalker(run, NodeFilter.SHOW_TEXT);
      const found = [];
      while (walker.nextNode()) if (/Line \d+ of/.test(walker.currentNode.data)) found.push(walker.currentNode);
      return found;
    };
    // The boundary between the first two runs in the middle of the preview.
    const scroller = document.querySelector(".kp-preview-scroll");
    for (let i = 0; i < 3; i++) {
      const middle = scroller.getBoundingClientRect().top + scroller.clientHeight / 2;
      scroller.scrollTop += runs[1].getBoundingClientRect().top - middle;
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    }
    const before = texts(runs[0]);
    const after = texts(runs[1]);
    return {
      runs: runs.length,
      paragraphs: document.querySelectorAll(".markdown-body p").length,
      inside: lineTop(after[1]) - lineTop(after[0]),
      across: lineTop(after[0]) - lineTop(before.at(-1)),
      order: [before.at(-1), after[0]].map((text) => Number(text.data.match(/Line (\d+)/)[1])),
    };
  });
  assert.ok(seen.runs > 1, `drawn in runs (${seen.runs})`);
  assert.equal(seen.paragraphs, 1);
  assert.ok(Math.abs(seen.across - seen.inside) < 1, `line spacing across runs ${seen.across} px, inside ${seen.inside} px`);
  assert.equal(seen.order[1], seen.order[0] + 1);
});

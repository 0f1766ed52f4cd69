// Typing into a 1 MB note in the real app: main-thread time per keystroke, with
// the preview closed and open, against a plain <textarea> in the same page
// holding the same text, and holding 5 KB (what the webview's own text field
// costs). Goal: p95 < 16 ms, no task over 50 ms.
//
// Main-thread time is read from the kernel: the CPU time of the web process's
// main thread (/proc/<pid>/task/<pid>/schedstat, in nanoseconds) is sampled
// each time a key is sent, so each keystroke is charged with everything that
// thread did until the next key (script, style, layout, paint, garbage
// collection). Keys go out every 40 ms; a keystroke that needs more than that
// shows as 40 ms in its own window and spills into the next ones. The longest
// task is the longest interval between two animation frames while typing.
//
// A second part types into notes whose bulk is one block (a 4,000-row table
// and a 300 KB paragraph), with the preview closed and open, and reports
// per-key p95 and the longest frame gap as ratios against a 5 KB note typed
// the same way in the same run. Goal: ratios <= 1.5. BENCH_PARTS selects the
// parts ("1mb", "blocks"; both by default).
import { startDisplay } from "../e2e/lib/display.mjs";
import { launchApp, sleep } from "../e2e/lib/app.mjs";
import { seedDrafts, openDraftByTitle } from "../e2e/lib/page.mjs";
import { percentile, fmt, webMainThread, cpuMs } from "./lib.mjs";
import { mixedNote } from "./mixed_note.mjs";
import { hugeParagraph, hugeTable } from "./huge_blocks.mjs";
import { xclipOwns } from "../e2e/lib/clipboard.mjs";
import os from "node:os";
import fs from "node:fs";
import path from "node:path";

const KEYS = Number(process.env.BENCH_KEYS || 60);
const SPACING_MS = 40; // 25 keys a second: a fast typist's burst
const PARTS = (process.env.BENCH_PARTS || "1mb,blocks").split(",");
// Keys for the huge-block part: ten a second, in words of ten keys (nine
// letters and a space) with a pause after each word, long enough for the
// preview to re-render between words as it does for a real typist.
const BLOCK_KEYS = Number(process.env.BENCH_BLOCK_KEYS || 40);
const BLOCK_SPACING_MS = 100;
const WORD_PAUSE_MS = 600;

async function startFrameWatch(app) {
  await app.exec(() => {
    const watch = { longest: 0, running: true };
    window.__frames = watch;
    let last = performance.now();
    const frame = (now) => {
      watch.longest = Math.max(watch.longest, now - last);
      last = now;
      if (watch.running) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

async function typeKeys(app, statFile, focusSelector) {
  await app.click(focusSelector);
  await sleep(500);
  await startFrameWatch(app);
  const samples = [cpuMs(statFile)];
  for (let i = 0; i < KEYS; i++) {
    app.xdotool("key", i % 10 === 9 ? "space" : "a");
    await sleep(SPACING_MS);
    samples.push(cpuMs(statFile));
  }
  const longest = await app.exec(() => {
    window.__frames.running = false;
    return window.__frames.longest;
  });
  const busy = samples.slice(1).map((value, i) => value - samples[i]);
  return { busy, longest };
}

const report = (name, r) =>
  `${name}: main-thread time per key p95 ${fmt(percentile(r.busy, 95))} ms, median ${fmt(percentile(r.busy, 50))} ms, mean ${fmt(r.busy.reduce((a, b) => a + b, 0) / r.busy.length)} ms; longest frame gap ${fmt(r.longest)} ms (${r.busy.length} keys)`;

async function oneMegabyte(app) {
  const body = mixedNote(1024 * 1024);
  await seedDrafts(app, [{ body: "# Big note\n" + body }]);
  await openDraftByTitle(app, "Big note");
  await sleep(1000);
  const statFile = webMainThread(app);
  // The click lands on the first line drawn.
  const closed = await typeKeys(app, statFile, ".cm-content .cm-line");
  console.log(report("editor, preview closed", closed));
  if (process.env.BENCH_VERBOSE) console.log(closed.busy.map(Math.round).join(" "));
  await app.click('[aria-label="预览"]');
  const t0 = Date.now();
  await app.waitFor(() => document.querySelector(".markdown-body[data-complete=true] > *"), {
    timeout: 300000,
    interval: 250,
  });
  console.log(`preview of the whole note drawn in ${Date.now() - t0} ms`);
  await sleep(1000);
  const open = await typeKeys(app, statFile, ".cm-content .cm-line");
  console.log(report("editor, preview open  ", open));
  await app.click('[aria-label="预览"]');
  // References: the webview's own text field holding the same megabyte, and
  // holding 5 KB (what a keystroke costs in this webview at the least).
  const textarea = async (text) => {
    await app.exec((value) => {
      document.getElementById("kp-bench-textarea")?.remove();
      const ta = document.createElement("textarea");
      ta.id = "kp-bench-textarea";
      ta.value = value;
      ta.style = "position:fixed;left:0;top:0;width:400px;height:200px;z-index:99999";
      document.body.appendChild(ta);
    }, text);
    return typeKeys(app, statFile, "#kp-bench-textarea");
  };
  const plain = await textarea(body);
  console.log(report("plain <textarea>, same 1 MB (reference)", plain));
  const small = await textarea(mixedNote(5 * 1024));
  console.log(report("plain <textarea>, 5 KB (reference)", small));
  console.log(
    `ratio p95 editor (1 MB, preview open) / textarea (1 MB): ${fmt(percentile(open.busy, 95) / Math.max(1, percentile(plain.busy, 95)), 2)}; / textarea (5 KB): ${fmt(percentile(open.busy, 95) / Math.max(1, percentile(small.busy, 95)), 2)}; goal p95 < 16 ms and no task over 50 ms`,
  );
}

const wordLetter = (word) => String.fromCharCode(97 + (word % 26));

// Records, for every keydown, the time until the frame that follows it has
// been drawn (the first task after that frame's animation callbacks).
async function startKeyWatch(app) {
  await app.exec(() => {
    const keys = { latencies: [], running: true };
    window.__keys = keys;
    keys.listener = (event) => {
      const now = performance.now();
      const start = event.timeStamp > 0 && event.timeStamp <= now ? event.timeStamp : now;
      requestAnimationFrame(() => setTimeout(() => keys.latencies.push(performance.now() - start), 0));
    };
    window.addEventListener("keydown", keys.listener, true);
  });
}

async function stopKeyWatch(app) {
  return app.exec(() => {
    window.removeEventListener("keydown", window.__keys.listener, true);
    window.__frames.running = false;
    return { latencies: window.__keys.latencies, longest: window.__frames.longest };
  });
}

// Puts the cursor at the end of the note (inside the last table cell for a
// table) with real keys, then types BLOCK_KEYS keys and waits until the text
// is shown in the editor and, when `preview` is set, in the preview.
async function typeWords(app, statFile, { table, preview, round }) {
  await app.click(".cm-content .cm-line");
  app.xdotool("key", "--clearmodifiers", "ctrl+End");
  if (table) app.xdotool("key", "Left", "Left");
  await app.waitFor(
    (table) => {
      const view = (document.querySelector(".cm-content").cmTile?.root?.view ?? document.querySelector(".cm-content").cmView.view);
      return view.state.selection.main.head === view.state.doc.length - (table ? 2 : 0);
    },
    { args: [table], timeout: 30000 },
  );
  await sleep(1500);
  await startFrameWatch(app);
  await startKeyWatch(app);
  const words = [];
  const samples = [cpuMs(statFile)];
  for (let i = 0; i < BLOCK_KEYS; i++) {
    const word = round * 100 + Math.floor(i / 10);
    const end = i % 10 === 9;
    app.xdotool("key", end ? "space" : wordLetter(word));
    if (end) words.push(wordLetter(word).repeat(9));
    await sleep(BLOCK_SPACING_MS + (end ? WORD_PAUSE_MS : 0));
    samples.push(cpuMs(statFile));
  }
  const lastKey = Date.now();
  const tail = words.slice(-2).join(" ");
  await app.waitFor(
    (tail) => (document.querySelector(".cm-content").cmTile?.root?.view ?? document.querySelector(".cm-content").cmView.view).state.doc.toString().includes(tail),
    { args: [tail], timeout: 60000 },
  );
  let previewAfter = null;
  if (preview) {
    await app.waitFor((tail) => document.querySelector(".markdown-body")?.textContent.includes(tail), {
      args: [tail],
      timeout: 120000,
      interval: 20,
    });
    previewAfter = Date.now() - lastKey;
  }
  const { latencies, longest } = await stopKeyWatch(app);
  const busy = samples.slice(1).map((value, i) => value - samples[i]);
  return { busy, latencies, longest, previewAfter };
}

const blockReport = (name, r, ref) => {
  const line =
    `${name}: per key main-thread time p95 ${fmt(percentile(r.busy, 95))} ms, median ${fmt(percentile(r.busy, 50))} ms; ` +
    `key to frame median ${fmt(percentile(r.latencies, 50))} ms, p95 ${fmt(percentile(r.latencies, 95))} ms, max ${fmt(Math.max(...r.latencies))} ms; ` +
    `longest frame gap ${fmt(r.longest)} ms` +
    (r.previewAfter !== null ? `; preview shows the last word ${r.previewAfter} ms after the last key` : "");
  if (!ref) return line;
  const ratio = (a, b) => fmt(a / Math.max(1, b), 2);
  return (
    line +
    `\n    ratios to the 5 KB note: p95 main-thread ${ratio(percentile(r.busy, 95), percentile(ref.busy, 95))}, ` +
    `p95 key to frame ${ratio(percentile(r.latencies, 95), percentile(ref.latencies, 95))}, ` +
    `longest frame gap ${ratio(r.longest, ref.longest)} (goal <= 1.5)`
  );
};

/** What shows that the preview has drawn all of a note: its number of table rows, and the last link text. */
const drawnAll = (body) => ({
  rows: (body.match(/^\|/gm) ?? []).length - (body.match(/^\|[-:| ]+\|$/gm) ?? []).length,
  text: (body.match(/\[[^\]]+\]\(/g) ?? ["[("]).pop().slice(1, -2),
});

async function hugeBlocks(app) {
  const notes = [
    { title: "5 KB note", body: "# 5 KB note\n\n" + mixedNote(5 * 1024), table: false },
    { title: "Table note", body: "# Table note\n\n" + hugeTable(4000), table: true },
    { title: "Paragraph note", body: "# Paragraph note\n\n" + hugeParagraph(300 * 1024), table: false },
  ];
  await seedDrafts(
    app,
    notes.map((n) => ({ title: n.title, body: n.body })),
  );
  const statFile = webMainThread(app);
  for (const preview of [false, true]) {
    let reference = null;
    let round = preview ? 1 : 0;
    for (const note of notes) {
      // The list entry is drawn and nothing lies over it.
      await app.waitFor(
        (title) => {
          const entry = [...document.querySelectorAll(".kp-note-open")].find((e) => e.textContent.includes(title));
          const box = entry?.getBoundingClientRect();
          return box && box.width > 0 && entry.contains(document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2));
        },
        { args: [note.title], timeout: 30000 },
      );
      await openDraftByTitle(app, note.title);
      await app.waitFor((title) => document.querySelector(".cm-content").textContent.includes(title), {
        args: [note.title],
        timeout: 30000,
      });
      if (preview) {
        if (!(await app.exec(() => !!document.querySelector(".kp-preview-scroll")))) await app.click('[aria-label="预览"]');
        // Typing starts once the preview has drawn the whole note (a long
        // block is drawn a few runs a frame when first shown): the first
        // drawing is the paste part's measure, not a keystroke's.
        await app.waitFor(
          (title, { rows, text }) => {
            const body = document.querySelector(".markdown-body[data-complete=true]");
            return (
              body &&
              body.textContent.includes(title) &&
              body.textContent.includes(text) &&
              body.querySelectorAll("tr").length - body.querySelectorAll(".kp-md-table-sample tr").length >= rows
            );
          },
          { args: [note.title, drawnAll(note.body)], timeout: 120000, interval: 250 },
        );
        await sleep(1000);
      }
      const r = await typeWords(app, statFile, { table: note.table, preview, round });
      round += 2;
      console.log(blockReport(`${note.title}, preview ${preview ? "open  " : "closed"}`, r, reference));
      if (process.env.BENCH_VERBOSE) console.log("  busy " + r.busy.map(Math.round).join(" ") + "\n  latency " + r.latencies.map(Math.round).join(" "));
      if (!reference) reference = r;
    }
    if (!preview) continue;
    await pasteNotes(app, notes);
    await app.click('[aria-label="预览"]');
  }
}

// Pastes each note whole through the real X clipboard into a new empty note
// with the preview open: the longest frame gap from Ctrl+V until the editor
// and the preview show the note's last line, against the 5 KB note.
async function pasteNotes(app, notes) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "kp-paste-bench-"));
  let reference = null;
  try {
    for (const note of notes) {
      await app.clickXPath("//button[normalize-space()='+ 新建笔记']");
      await app.waitFor(() => document.querySelector(".cm-content").textContent.trim() === "" || !!document.querySelector(".cm-placeholder"), {
        timeout: 30000,
      });
      const text = note.body.replace("# ", "# Pasted ");
      const lastLine = text.match(/[A-Za-z0-9\u4e00-\u9fff]{4,}/g).pop();
      const owner = await xclipOwns(app.display, dir, "UTF8_STRING", Buffer.from(text));
      try {
        await app.click(".cm-content .cm-line");
        await sleep(1000);
        await startFrameWatch(app);
        const t0 = Date.now();
        app.xdotool("key", "--clearmodifiers", "ctrl+v");
        await app.waitFor(
          (n) => (document.querySelector(".cm-content").cmTile?.root?.view ?? document.querySelector(".cm-content").cmView.view).state.doc.length >= n,
          { args: [text.length - 2], timeout: 120000 },
        );
        const inEditor = Date.now() - t0;
        await app.waitFor(
          (t) => {
            const body = document.querySelector(".markdown-body[data-complete=true]");
            return body && body.textContent.includes("Pasted") && body.textContent.includes(t);
          },
          { args: [lastLine], timeout: 300000, interval: 50 },
        );
        const inPreview = Date.now() - t0;
        const longest = await app.exec(() => {
          window.__frames.running = false;
          return window.__frames.longest;
        });
        const ratio = reference ? ` (${fmt(longest / Math.max(1, reference), 2)} x the 5 KB note)` : "";
        console.log(`paste ${note.title}: in the editor after ${inEditor} ms, in the preview after ${inPreview} ms; longest frame gap ${fmt(longest)} ms${ratio}`);
        if (reference === null) reference = longest;
      } finally {
        owner.stop();
      }
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const display = await startDisplay();
const app = await launchApp({ display: display.display });
try {
  if (PARTS.includes("blocks")) await hugeBlocks(app);
  if (PARTS.includes("1mb")) await oneMegabyte(app);
} finally {
  await app.stop();
  await display.stop();
}

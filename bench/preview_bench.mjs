#!/usr/bin/env node
// Preview and sidebar benchmark. Prints figures and ratios; asserts nothing.
//
//   node bench/preview_bench.mjs [--size BYTES]
//
// Compares the page's Markdown preview against cmark-gfm on the same text:
// a full preview of a 1 MB mixed note (goal ≤ 10 × cmark-gfm), the preview
// update after a one-line edit in that note (goal ≤ 1 × cmark-gfm's full
// render), and the sidebar's filter and full-text matching over 10,000 drafts
// (goal ≤ 16 ms per keystroke). The page code is bundled with rolldown from
// page/node_modules and run under Node; DOM updates run in jsdom.

import { spawnSync } from "node:child_process";
import { mkdtempSync, writeFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const pageDir = join(here, "..", "page");
const require = createRequire(join(pageDir, "package.json"));

const sizeArg = process.argv.indexOf("--size");
const NOTE_BYTES = sizeArg > 0 ? Number(process.argv[sizeArg + 1]) : 1 << 20;
const CMARK = [
  "-e",
  "table",
  "-e",
  "strikethrough",
  "-e",
  "autolink",
  "-e",
  "tasklist",
];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const ms = (value) => `${value.toFixed(1)} ms`;

// ---------------------------------------------------------------- test data

function random(seed) {
  let state = seed;
  return () => (state = (state * 1103515245 + 12345) & 0x7fffffff) / 0x7fffffff;
}

/** A note of about `bytes` bytes mixing every kind of block a note holds. */
function mixedNote(bytes, seed = 7) {
  const rnd = random(seed);
  const words = [
    "水位",
    "坝体",
    "渗漏",
    "monitor",
    "concrete",
    "防渗墙",
    "grouting",
    "slope",
    "数据",
    "分析",
    "结果",
    "the",
    "and",
    "river",
    "flow",
    "帷幕灌浆",
    "溢洪道",
  ];
  const say = (n) =>
    Array.from(
      { length: n },
      () => words[Math.floor(rnd() * words.length)],
    ).join(" ");
  const kinds = [
    (i) => `## 第 ${i} 节 ${say(3)}`,
    (i) =>
      `${say(20)} **${say(2)}** and *${say(2)}* with \`code ${i}\` and [link](https://example.com/${i}).\n${say(15)} ~~old~~ https://www.example.org/x${i}`,
    () => `- ${say(5)}\n- [ ] ${say(4)}\n- [x] ${say(4)}\n  - nested ${say(3)}`,
    (i) =>
      "```javascript\nfunction f" +
      i +
      "(a, b) {\n  return a + b; // " +
      say(3) +
      "\n}\n```",
    (i) =>
      `| 列1 | 列2 | 列3 |\n| :--- | :---: | ---: |\n| ${say(2)} | ${say(2)} | ${i} |\n| a | b | c |`,
    () => `> ${say(12)}\n> ${say(8)}`,
    () => `1. ${say(4)}\n2. ${say(4)}\n3. ${say(4)}`,
    () =>
      `${say(10)} <span style="color: red; background-color: yellow">${say(2)}</span> <u>${say(2)}</u> H<sub>2</sub>O x<sup>2</sup>`,
    () => `### ${say(2)}\n\n${say(30)}`,
    () => "```python\ndef g(x):\n    return x * 2  # " + say(2) + "\n```",
    () => "---",
    (i) => `${say(25)}[^n${i}]\n${say(25)}\n\n[^n${i}]: ${say(6)}`,
    () => `${say(12)} ![图](images/p.png) 中文段落，${say(20)}`,
  ];
  const parts = [];
  let size = 0;
  for (let i = 0; size < bytes; i++) {
    const part = kinds[i % kinds.length](i);
    parts.push(part);
    size += Buffer.byteLength(part) + 2;
  }
  return parts.join("\n\n") + "\n";
}

function drafts(count, seed = 11) {
  const rnd = random(seed);
  const pick = (list) => list[Math.floor(rnd() * list.length)];
  const projects = [
    "梅山水库除险加固工程",
    "三峡后续工作规划",
    "南水北调中线工程",
    "丹江口水库大坝加高",
    "淮河入海水道工程",
  ];
  const tags = ["地质", "稳定", "渗漏", "灌浆", "混凝土", "边坡", "溢洪道"];
  const body = mixedNote(2000, 3);
  return Array.from({ length: count }, (_, i) => ({
    id: `draft_${i}`,
    title: `${pick(["坝基", "边坡", "闸门", "渗流"])}观测记录 ${i}`,
    project: pick(projects),
    phase: "施工阶段",
    bidSection: `标段${1 + (i % 10)}`,
    discipline: "水工",
    category: pick([
      "design_error",
      "site_issue",
      "optimization",
      "spec_interpretation",
    ]),
    tags: [pick(tags), pick(tags)],
    // Each body differs a little so no two drafts share one string.
    body: `${body}\n编号 ${i}`,
    createdAt: 1700000000000 - i * 60000,
    dirty: false,
  }));
}

// ----------------------------------------------------------------- cmark-gfm

function cmarkSeconds(file) {
  const start = performance.now();
  const run = spawnSync("cmark-gfm", [...CMARK, file], { maxBuffer: 1 << 28 });
  const elapsed = performance.now() - start;
  if (run.status !== 0) throw new Error(`cmark-gfm failed: ${run.stderr}`);
  return elapsed;
}

// ------------------------------------------------------------------- set-up

async function bundle(outDir) {
  const { build } = require("rolldown");
  const outFile = join(outDir, "entry.mjs");
  await build({
    input: join(here, "preview_bench_entry.tsx"),
    platform: "node",
    cwd: pageDir,
    // Hierarchical lookup first (nested packages), then the page's packages for this file.
    resolve: { modules: ["node_modules", join(pageDir, "node_modules")] },
    transform: {
      jsx: "react-jsx",
      define: { "process.env.NODE_ENV": '"production"' },
    },
    output: { file: outFile, format: "esm" },
    logLevel: "silent",
  });
  return outFile;
}

function installDom() {
  const { JSDOM } = require("jsdom");
  const dom = new JSDOM("<!doctype html><html><body></body></html>");
  const { window } = dom;
  for (const key of [
    "window",
    "document",
    "navigator",
    "HTMLElement",
    "Element",
    "Node",
    "Text",
    "MutationObserver",
    "getComputedStyle",
    "requestAnimationFrame",
    "cancelAnimationFrame",
  ]) {
    if (window[key] !== undefined) {
      Object.defineProperty(globalThis, key, {
        value: key === "window" ? window : window[key],
        configurable: true,
        writable: true,
      });
    }
  }
  globalThis.IS_REACT_ACT_ENVIRONMENT = false;
  return window;
}

async function libraryPipelineMs(note) {
  const load = async (name) =>
    import(pathToFileURL(require.resolve(name)).href);
  const { unified } = await load("unified");
  const processor = unified()
    .use((await load("remark-parse")).default)
    .use((await load("remark-gfm")).default)
    .use((await load("remark-breaks")).default)
    .use((await load("remark-rehype")).default, { allowDangerousHtml: true })
    .use((await load("rehype-raw")).default);
  const start = performance.now();
  processor.runSync(processor.parse(note));
  return performance.now() - start;
}

// --------------------------------------------------------------------- main

async function main() {
  const which = spawnSync("cmark-gfm", ["--version"]);
  if (which.error) {
    console.log(
      "cmark-gfm not found; install it (apt-get install cmark-gfm) to run this benchmark.",
    );
    return;
  }
  const work = mkdtempSync(join(tmpdir(), "kp-preview-bench-"));
  try {
    const window = installDom();
    const entry = await import(pathToFileURL(await bundle(work)).href);

    const note = mixedNote(NOTE_BYTES);
    const noteFile = join(work, "note.md");
    const emptyFile = join(work, "empty.md");
    writeFileSync(noteFile, note);
    writeFileSync(emptyFile, "");
    const lines = note.split("\n");
    console.log(
      `Note: ${(Buffer.byteLength(note) / 1024).toFixed(0)} KiB, ${lines.length} lines`,
    );

    // cmark-gfm: the whole note, Markdown to HTML, one process per run.
    const cmarkRuns = Array.from({ length: 7 }, () => cmarkSeconds(noteFile));
    const cmark = median(cmarkRuns);
    const cmarkStart = median(
      Array.from({ length: 7 }, () => cmarkSeconds(emptyFile)),
    );
    console.log(
      `\ncmark-gfm, full render (process wall time): ${ms(cmark)}  (process start alone: ${ms(cmarkStart)})`,
    );

    // Full preview from scratch: every block parsed, HTML text out.
    entry.renderFromScratch(mixedNote(64 * 1024, 99)); // warm the JIT on other text
    const full = [];
    const parse = [];
    for (let i = 0; i < 3; i++) {
      const start = performance.now();
      const { parseMs } = entry.renderFromScratch(note);
      full.push(performance.now() - start);
      parse.push(parseMs);
    }
    const fullMs = median(full);
    console.log(
      `Preview, full render from scratch: ${ms(fullMs)}  (Markdown → element trees ${ms(median(parse))}, React → HTML ${ms(fullMs - median(parse))})`,
    );
    console.log(
      `  ratio to cmark-gfm: ${(fullMs / cmark).toFixed(1)} ×   (goal ≤ 10 ×)`,
    );

    // The same libraries as one pipeline over the whole note (what
    // react-markdown runs, React left out), once: the block-wise preview is
    // measured against it too.
    const libraryMs = await libraryPipelineMs(note);
    console.log(
      `  react-markdown's own pipeline (remark-parse, remark-gfm, remark-breaks, remark-rehype, rehype-raw) on the whole note, once: ${ms(libraryMs)} (${(libraryMs / cmark).toFixed(1)} × cmark-gfm); the preview takes ${(fullMs / libraryMs).toFixed(2)} × that`,
    );

    const first = entry.renderFirstSlice(note, 12);
    console.log(
      `  first screen (one 12 ms parse slice, then drawn): ${ms(first.ms)}, ${first.parsed} of ${first.blocks} blocks; the rest follows in slices`,
    );

    // One-line edits in the mounted preview (jsdom DOM).
    const container = window.document.createElement("div");
    window.document.body.appendChild(container);
    const mountStart = performance.now();
    const mounted = new entry.MountedPreview(container, note);
    const mountMs = performance.now() - mountStart;
    const edits = [];
    let text = note;
    const rnd = random(5);
    for (let i = 0; i < 25; i++) {
      const all = text.split("\n");
      // A line of ordinary text somewhere in the note, one more word typed.
      let at = Math.floor(rnd() * all.length);
      while (!/^[^\s#>|`\-\d]/.test(all[at])) at = (at + 1) % all.length;
      all[at] += " 新";
      text = all.join("\n");
      const start = performance.now();
      mounted.update(text);
      edits.push(performance.now() - start);
    }
    const editMs = median(edits);
    const topEdits = [];
    for (let i = 0; i < 5; i++) {
      text = `新的一行 ${i}\n${text}`;
      const start = performance.now();
      mounted.update(text);
      topEdits.push(performance.now() - start);
    }
    mounted.unmount();
    console.log(
      `\nPreview mounted in jsdom: ${ms(mountMs)} (jsdom DOM, for reference)`,
    );
    console.log(
      `Preview update after a one-line edit: median ${ms(editMs)}, max ${ms(Math.max(...edits))}`,
    );
    console.log(
      `  ratio to cmark-gfm's full render: ${(editMs / cmark).toFixed(3)} ×   (goal ≤ 1 ×)`,
    );
    console.log(
      `Preview update after a line inserted at the top (every heading renumbered): median ${ms(median(topEdits))}`,
    );
    console.log(
      `  ratio to cmark-gfm's full render: ${(median(topEdits) / cmark).toFixed(3)} ×`,
    );

    // Sidebar matching over 10,000 drafts, one query per keystroke.
    const notes = drafts(10000);
    const queries = [
      "水",
      "水库",
      "灌",
      "灌浆",
      "s",
      "si",
      "sit",
      "site_issue",
      "监测记录",
      "地质 稳定",
    ];
    // Each query runs five times; a keystroke's figure is the median of its
    // runs, so one collection of the previous phases' garbage does not
    // stand for a query. The single slowest run is printed too.
    for (const mode of ["filter", "fulltext"]) {
      entry.match(notes, "x", mode); // first pass lower-cases each draft once
      let slowestRun = 0;
      const times = queries.map((query) => {
        const runs = Array.from({ length: 5 }, () => {
          const start = performance.now();
          entry.match(notes, query, mode);
          return performance.now() - start;
        });
        slowestRun = Math.max(slowestRun, ...runs);
        return median(runs);
      });
      const slowest = queries[times.indexOf(Math.max(...times))];
      console.log(
        `\nSidebar ${mode} over 10,000 drafts (${(notes.reduce((n, d) => n + d.body.length, 0) / 1e6).toFixed(1)} M characters of bodies): median ${ms(median(times))}, slowest query ${ms(Math.max(...times))} (${slowest}) per keystroke, slowest single run ${ms(slowestRun)}   (goal ≤ 16 ms)`,
      );
    }
    // A full reload of the list (start-up, import): the same drafts as new
    // objects. Saves replace only the saved draft in the list.
    const reloaded = structuredClone(notes);
    const coldStart = performance.now();
    entry.match(reloaded, "水库", "fulltext");
    console.log(
      `Sidebar fulltext, first keystroke after the draft list was reloaded: ${ms(performance.now() - coldStart)}`,
    );
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

await main();

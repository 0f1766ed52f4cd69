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
import { startDisplay } from "../e2e/lib/display.mjs";
import { launchApp, sleep } from "../e2e/lib/app.mjs";
import { seedDrafts, openDraftByTitle } from "../e2e/lib/page.mjs";
import { percentile, fmt, webMainThread, cpuMs } from "./lib.mjs";
import { mixedNote } from "./mixed_note.mjs";

const KEYS = Number(process.env.BENCH_KEYS || 60);
const SPACING_MS = 40; // 25 keys a second: a fast typist's burst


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

const display = await startDisplay();
const app = await launchApp({ display: display.display });
try {
  const body = mixedNote(1024 * 1024);
  await seedDrafts(app, [{ body: "# Big note\n" + body }]);
  await openDraftByTitle(app, "Big note");
  await sleep(1000);
  const statFile = webMainThread(app);
  // The click lands in the middle of the editor's content: mid-note.
  const closed = await typeKeys(app, statFile, ".cm-content");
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
  const open = await typeKeys(app, statFile, ".cm-content");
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
} finally {
  await app.stop();
  await display.stop();
}

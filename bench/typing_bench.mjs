// Typing into a 1 MB note in the real app: main-thread time per keystroke, with
// the preview closed and open, against a plain <textarea> holding the same text
// in the same page (the least an editor can cost). Goal: p95 < 16 ms, no task
// over 50 ms.
import { startDisplay } from "../e2e/lib/display.mjs";
import { launchApp, sleep } from "../e2e/lib/app.mjs";
import { seedDrafts, openDraftByTitle } from "../e2e/lib/page.mjs";
import { percentile, fmt } from "./lib.mjs";
import { mixedNote } from "./mixed_note.mjs";

const KEYS = Number(process.env.BENCH_KEYS || 60);

// In the page: time from each keydown to the first task after it (the work the
// keystroke caused on the main thread), and the longest gap seen by a loop of
// tasks (the longest task) while typing.
async function installProbe(app) {
  await app.exec(() => {
    const probe = { costs: [], longest: 0, running: true };
    window.__probe = probe;
    window.addEventListener(
      "keydown",
      () => {
        const t0 = performance.now();
        setTimeout(() => requestAnimationFrame(() => setTimeout(() => probe.costs.push(performance.now() - t0), 0)), 0);
      },
      true,
    );
    const channel = new MessageChannel();
    let last = performance.now();
    channel.port1.onmessage = () => {
      const now = performance.now();
      probe.longest = Math.max(probe.longest, now - last);
      last = now;
      if (probe.running) setTimeout(() => channel.port2.postMessage(0), 0);
    };
    channel.port2.postMessage(0);
  });
}

async function typeKeys(app, focusSelector) {
  await app.click(focusSelector);
  await app.exec(() => {
    window.__probe.costs = [];
    window.__probe.longest = 0;
  });
  for (let i = 0; i < KEYS; i++) {
    app.xdotool("key", i % 10 === 9 ? "space" : "a");
    await sleep(40);
  }
  await sleep(500);
  return app.exec(() => ({ costs: window.__probe.costs, longest: window.__probe.longest }));
}

const report = (name, r) =>
  `${name}: p95 ${fmt(percentile(r.costs, 95))} ms, median ${fmt(percentile(r.costs, 50))} ms, longest task ${fmt(r.longest)} ms (${r.costs.length} keys)`;

const display = await startDisplay();
const app = await launchApp({ display: display.display });
try {
  const body = mixedNote(1024 * 1024);
  await seedDrafts(app, [{ body: "# Big note\n" + body }]);
  await openDraftByTitle(app, "Big note");
  await sleep(1000);
  await installProbe(app);
  // Cursor in the middle of the note.
  const closed = await typeKeys(app, ".cm-content");
  await app.click('[aria-label="预览"]');
  await app.waitFor(() => document.querySelector(".markdown-body"), { timeout: 60000 });
  await sleep(3000);
  const open = await typeKeys(app, ".cm-content");
  await app.exec((text) => {
    const ta = document.createElement("textarea");
    ta.id = "kp-bench-textarea";
    ta.value = text;
    ta.style = "position:fixed;left:0;top:0;width:400px;height:200px;z-index:99999";
    document.body.appendChild(ta);
  }, body);
  const plain = await typeKeys(app, "#kp-bench-textarea");
  console.log(report("editor, preview closed", closed));
  console.log(report("editor, preview open  ", open));
  console.log(report("plain <textarea> (reference)", plain));
  console.log(
    `ratio p95 editor (preview open) / textarea: ${fmt(percentile(open.costs, 95) / percentile(plain.costs, 95), 2)}; goal p95 < 16 ms and no task over 50 ms`,
  );
} finally {
  await app.stop();
  await display.stop();
}

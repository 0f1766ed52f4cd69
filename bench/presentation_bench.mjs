// Entering presentation mode on a 1 MB note in the real app: time from the
// click on the mode button to the first slide drawn, and the web process's
// main-thread CPU time until the page is quiet again, against the main
// preview's first screen of the same note (from the click on 预览 to its first
// section drawn). Prints figures and ratios; asserts nothing.
import { startDisplay } from "../e2e/lib/display.mjs";
import { launchApp, sleep } from "../e2e/lib/app.mjs";
import { seedDrafts, openDraftByTitle } from "../e2e/lib/page.mjs";
import { mixedNote } from "./mixed_note.mjs";
import { median, fmt, webMainThread, cpuMs } from "./lib.mjs";

const RUNS = Number(process.env.BENCH_RUNS || 5);
const SETTLE_MS = 1500;


// Clicks `selector`, waits for `done` in the page, then lets the page settle.
async function measure(app, stat, selector, done) {
  const cpu0 = cpuMs(stat);
  const t0 = performance.now();
  await app.click(selector);
  await app.waitFor(done, { timeout: 60000, interval: 5 });
  const wall = performance.now() - t0;
  await sleep(SETTLE_MS);
  return { wall, cpu: cpuMs(stat) - cpu0 };
}

const display = await startDisplay();
const app = await launchApp({ display: display.display });
try {
  const body = mixedNote(1 << 20);
  await seedDrafts(app, [{ title: "Large note", body }]);
  await openDraftByTitle(app, "Large note");
  const stat = webMainThread(app);

  const preview = [];
  const slides = [];
  let elements = 0;
  let slideCount = 0;
  for (let i = 0; i < RUNS; i++) {
    preview.push(
      await measure(app, stat, '[aria-label="预览"]', () =>
        document.querySelector(".app-preview .markdown-body h2"),
      ),
    );
    await app.click('[aria-label="预览"]');
    await app.waitFor(() => !document.querySelector(".app-preview"));

    // The full-screen page in scroll mode first; then the switch is timed.
    await app.click('button[data-action="fullscreen"]');
    await app.waitFor(
      () => document.querySelector(".kp-fs-overlay .markdown-body h2"),
      { timeout: 60000 },
    );
    await sleep(SETTLE_MS);
    slides.push(
      await measure(app, stat, ".kp-fs-mode", () =>
        document.querySelector(
          '.kp-fs-strip [data-slide="0"] .markdown-body h2',
        ),
      ),
    );
    [elements, slideCount] = await app.exec(() => [
      document.querySelectorAll(".kp-fs-overlay *").length,
      document.querySelectorAll(".kp-fs-slide").length,
    ]);
    app.xdotool("key", "Escape");
    await app.waitFor(() => !document.querySelector(".kp-fs-overlay"));
    await sleep(SETTLE_MS);
  }
  const summary = (name, xs) =>
    `${name}: to drawn median ${fmt(median(xs.map((x) => x.wall)))} ms, main-thread median ${fmt(median(xs.map((x) => x.cpu)))} ms (${xs.length} runs)`;
  console.log(
    `note of ${Buffer.byteLength(body)} bytes, ${slideCount} slides, ${elements} elements in the presentation view`,
  );
  console.log(summary("entering presentation mode, first slide", slides));
  console.log(summary("main preview, first screen (reference)", preview));
  console.log(
    `ratio presentation / preview: to drawn ${fmt(median(slides.map((x) => x.wall)) / median(preview.map((x) => x.wall)), 2)}, main-thread ${fmt(median(slides.map((x) => x.cpu)) / median(preview.map((x) => x.cpu)), 2)}`,
  );
} finally {
  await app.stop();
  await display.stop();
}

// Closing a dialog: the longest gap between two frames of the window after a
// click on the settings dialog's close button, for the first close after
// start-up and for later ones, with the page drawn as the program chooses
// for this machine against the page composited whatever the machine has
// (KESTRELPAD_COMPOSITING=1), each in a fresh program, alternately.
//
// On a machine without a GPU, compositing runs on a software renderer: the
// first close of a dialog over its blurred backdrop froze the window for
// seconds. The program then draws the page without compositing. Goal: the
// first close costs about what a later one does (ratio ≤ 1.5).
import { startDisplay } from "../e2e/lib/display.mjs";
import { launchApp, sleep } from "../e2e/lib/app.mjs";
import { median, fmt } from "./lib.mjs";

const runs = Number(process.env.BENCH_RUNS || 3);
const CLOSES = 3;

async function closeGaps(display, env) {
  const app = await launchApp({ display, env });
  try {
    await sleep(3000);
    const gaps = [];
    for (let i = 0; i < CLOSES; i++) {
      await app.click('[aria-label="设置"]');
      await app.waitFor(
        () => !!document.querySelector('.modal-backdrop [aria-label="关闭"]'),
        { timeout: 20000 },
      );
      await sleep(1000);
      await app.exec(() => {
        const watch = (window.__closeWatch = {
          longest: 0,
          frames: 0,
          on: true,
        });
        let last = performance.now();
        const frame = (now) => {
          watch.frames++;
          watch.longest = Math.max(watch.longest, now - last);
          last = now;
          if (watch.on) requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
      });
      await app.click('.modal-backdrop [aria-label="关闭"]');
      await app.waitFor(() => !document.querySelector(".modal-backdrop"), {
        timeout: 20000,
      });
      // Long enough for the slowest close seen (3.5 s) to show whole.
      await sleep(4000);
      gaps.push(
        await app.exec(() => {
          const watch = window.__closeWatch;
          watch.on = false;
          // No frame at all since the click: the window froze the whole time.
          return watch.frames > 1 ? watch.longest : performance.now();
        }),
      );
    }
    return gaps;
  } finally {
    await app.stop();
  }
}

const display = await startDisplay();
const chosen = { first: [], later: [] };
const composited = { first: [], later: [] };
try {
  for (let i = 0; i < runs; i++) {
    for (const [into, env] of [
      [chosen, {}],
      [composited, { KESTRELPAD_COMPOSITING: "1" }],
    ]) {
      const [first, ...later] = await closeGaps(display.display, env);
      into.first.push(first);
      into.later.push(...later);
    }
  }
} finally {
  await display.stop();
}
console.log(
  `longest frame gap after closing the settings dialog (ms, median of ${runs} starts):`,
);
for (const [label, r] of [
  ["drawn as the program chooses", chosen],
  ["composited (KESTRELPAD_COMPOSITING=1)", composited],
])
  console.log(
    `  ${label}: first close ${fmt(median(r.first))}, later closes ${fmt(median(r.later))}`,
  );
const againstComposited = median(chosen.first) / median(composited.first);
const firstToLater = median(chosen.first) / median(chosen.later);
console.log(
  `  first close as chosen against the composited window's first close: ratio ${fmt(againstComposited, 2)}`,
);
console.log(
  `  first close against later closes, as chosen: ratio ${fmt(firstToLater, 2)} (goal <= 1.5) ${firstToLater <= 1.5 ? "met" : "MISSED"}`,
);

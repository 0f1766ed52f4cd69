// A 200-node mind map in the real app's preview: redrawing it after a
// one-character edit of a node's text, against drawing it from scratch after a
// one-character edit of its fence line (the block turns into plain code and
// back, so a new map is built). Both are typed with real keys; each is timed
// from the key to the changed drawing, and charged with the web process's
// main-thread CPU time until the map's 300 ms animation has settled.
import { startDisplay } from "../e2e/lib/display.mjs";
import { launchApp, sleep } from "../e2e/lib/app.mjs";
import { seedDrafts, openDraftByTitle } from "../e2e/lib/page.mjs";
import { median, fmt, webMainThread, cpuMs } from "./lib.mjs";

const RUNS = Number(process.env.BENCH_RUNS || 5);
const SETTLE_MS = 700;

// The root, 10 branches, each with 10 topics holding one list item: 211 nodes.
function mapBody() {
  const lines = ["```mindmap", "# Root"];
  for (let b = 1; b <= 10; b++) {
    lines.push(`## Branch ${b}`);
    for (let s = 1; s <= 10; s++)
      lines.push(`### Topic ${b}.${s}`, `- item ${b}.${s}`);
  }
  lines.push("```");
  return lines.join("\n");
}


// Sends keys, waits for `done` in the page, then for the animation to settle.
async function measure(app, stat, keys, done, args = []) {
  const cpu0 = cpuMs(stat);
  const t0 = performance.now();
  app.xdotool("key", ...keys);
  await app.waitFor(done, { timeout: 30000, interval: 5, args });
  const wall = performance.now() - t0;
  await sleep(SETTLE_MS);
  return { wall, cpu: cpuMs(stat) - cpu0 };
}

const display = await startDisplay();
const app = await launchApp({ display: display.display });
try {
  await seedDrafts(app, [{ body: mapBody() }]);
  await openDraftByTitle(app, "```mindmap");
  await app.click('[aria-label="预览"]');
  const total = await app.waitFor(
    () => {
      const n = document.querySelectorAll(
        ".markdown-body svg.markmap g.markmap-node",
      ).length;
      return n > 150 ? n : null;
    },
    { timeout: 60000 },
  );
  const stat = webMainThread(app);
  await app.click(".cm-content");
  // The cursor goes to the end of the root's line ("# Root").
  app.xdotool("key", "ctrl+Home", "Down", "End");
  await sleep(SETTLE_MS);

  const redraw = [];
  const scratch = [];
  for (let i = 0; i < RUNS; i++) {
    // One character added to the root's text, then taken away again.
    redraw.push(
      await measure(app, stat, ["x"], () =>
        [...document.querySelectorAll('g.markmap-node[data-depth="1"]')].some(
          (g) => g.textContent.trim() === "Rootx",
        ),
      ),
    );
    redraw.push(
      await measure(app, stat, ["BackSpace"], () =>
        [...document.querySelectorAll('g.markmap-node[data-depth="1"]')].some(
          (g) => g.textContent.trim() === "Root",
        ),
      ),
    );
    // One character on the fence line makes the block plain code; taking it
    // away builds a new map from scratch.
    app.xdotool("key", "Up", "End", "z");
    await app.waitFor(
      () => !document.querySelector(".markdown-body svg.markmap"),
      { timeout: 30000 },
    );
    await sleep(SETTLE_MS);
    scratch.push(
      await measure(
        app,
        stat,
        ["BackSpace"],
        (n) =>
          document.querySelectorAll(".markdown-body svg.markmap g.markmap-node")
            .length === n,
        [total],
      ),
    );
    app.xdotool("key", "Down", "End");
    await sleep(100);
  }
  const summary = (name, xs) =>
    `${name}: to drawn median ${fmt(median(xs.map((x) => x.wall)))} ms, main-thread median ${fmt(median(xs.map((x) => x.cpu)))} ms (${xs.length} runs)`;
  console.log(`map of ${total} nodes`);
  console.log(summary("redraw after a one-character edit of a node", redraw));
  console.log(summary("draw from scratch (reference)", scratch));
  console.log(
    `ratio redraw / from scratch: to drawn ${fmt(median(redraw.map((x) => x.wall)) / median(scratch.map((x) => x.wall)), 2)}, main-thread ${fmt(median(redraw.map((x) => x.cpu)) / median(scratch.map((x) => x.cpu)), 2)}`,
  );
} finally {
  await app.stop();
  await display.stop();
}

// Mind-map blocks in the preview of the real program.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDisplay } from "./lib/display.mjs";
import { launchApp } from "./lib/app.mjs";
import { seedDrafts, openDraftByTitle } from "./lib/page.mjs";

let display;
let app;

const note = [
  "# Bid section map",
  "",
  "```mindmap>500",
  "# 标段",
  "## 土建",
  "- 基础",
  "- 主体",
  "## 机电",
  "- 给排水",
  '- <span onmouseover="alert(1)">暖通</span>',
  "```",
].join("\n");

// What the drawn map shows: each node's text by its path, the root's circle
// fill and the text colour of the first node.
function readMap() {
  const svg = document.querySelector(".markdown-body svg.markmap");
  if (!svg) return null;
  const nodes = [...svg.querySelectorAll("g.markmap-node")];
  if (nodes.length === 0) return null;
  // The viewer counts depth from 1 at the root.
  const depthOf = (g) => Number(g.getAttribute("data-depth")) - 1;
  const root = nodes.find((g) => depthOf(g) === 0);
  return {
    height: svg.getBoundingClientRect().height,
    texts: Object.fromEntries(
      nodes.map((g) => [g.getAttribute("data-path"), g.textContent.trim()]),
    ),
    depths: nodes.map((g) => [g.textContent.trim(), depthOf(g)]),
    handlers: svg.querySelectorAll("[onmouseover]").length,
    circleFill: root && getComputedStyle(root.querySelector("circle")).fill,
    textColor: getComputedStyle(svg.querySelector(".markmap-foreign")).color,
    same: svg.__kpSeen === true,
  };
}

before(async () => {
  display = await startDisplay();
  app = await launchApp({ display: display.display });
  await seedDrafts(app, [{ body: note }]);
  await openDraftByTitle(app, "Bid section map");
  await app.click('[aria-label="预览"]');
  await app.waitFor(
    () => document.querySelector(".markdown-body[data-complete=true]"),
    { timeout: 30000 },
  );
});

after(async () => {
  await app?.stop();
  await display?.stop();
});

test("a mindmap block draws an SVG map whose root and branches match its text", async () => {
  const map = await app.waitFor(readMap, { timeout: 30000 });
  const byText = Object.fromEntries(map.depths);
  assert.deepEqual(byText, {
    标段: 0,
    土建: 1,
    机电: 1,
    基础: 2,
    主体: 2,
    给排水: 2,
    暖通: 2,
  });
  assert.equal(
    map.handlers,
    0,
    "event-handler attributes are removed from node text",
  );
  assert.equal(Math.round(map.height), 500);
});

test("switching the theme recolours the map without losing a fold", async () => {
  const light = await app.waitFor(readMap);
  assert.equal(light.textColor, "rgb(51, 51, 51)");
  assert.equal(light.circleFill, "rgb(255, 255, 255)");
  await app.exec(() => {
    document.querySelector(".markdown-body svg.markmap").__kpSeen = true;
  });

  // Fold 土建 by clicking its circle.
  const path = await app.exec(() => {
    const g = [...document.querySelectorAll("g.markmap-node")].find(
      (n) => n.textContent.trim() === "土建",
    );
    return g.getAttribute("data-path");
  });
  // The viewer animates a new drawing in; click once the circle holds still.
  const circle = `g.markmap-node[data-path="${path}"] > circle`;
  await app.waitFor(
    (selector) => {
      const box = JSON.stringify(
        document.querySelector(selector).getBoundingClientRect(),
      );
      const still = box === window.__kpLastBox;
      window.__kpLastBox = box;
      return still;
    },
    { args: [circle], interval: 200 },
  );
  await app.click(circle);
  await app.waitFor(() => {
    const texts = [...document.querySelectorAll("g.markmap-node")].map((g) =>
      g.textContent.trim(),
    );
    return (
      texts.includes("土建") &&
      !texts.includes("基础") &&
      !texts.includes("主体")
    );
  });

  await app.click('[aria-label="深色模式"]');
  const dark = await app.waitFor(
    `const map = (${readMap})();
     return map && map.textColor === "rgb(238, 238, 238)" ? map : null;`,
  );
  assert.equal(dark.circleFill, "rgb(68, 68, 68)");
  assert.ok(dark.same, "the drawing was not rebuilt");
  const shown = Object.values(dark.texts);
  assert.ok(shown.includes("给排水"), "the other branch stays open");
  assert.ok(
    !shown.includes("基础") && !shown.includes("主体"),
    `the fold was lost: ${shown}`,
  );
});

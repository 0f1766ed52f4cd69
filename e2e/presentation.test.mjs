// The full-screen view on the real program: the window's own full-screen
// state, the floating outline, paging slides with real keys, and the zoom bar.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, sleep } from "./lib/app.mjs";
import { seedDrafts, openDraftByTitle } from "./lib/page.mjs";

let display;
let app;

const filler = (word) => Array.from({ length: 30 }, (_, i) => `${word} paragraph ${i + 1}.`).join("\n\n");
const note = [
  "Design review of the spillway.",
  "",
  "## Alpha",
  filler("alpha"),
  "",
  "```md",
  "## Not a slide",
  "```",
  "",
  "## Beta",
  filler("beta"),
  "",
  "## Gamma",
  filler("gamma"),
].join("\n");

before(async () => {
  display = await startDisplay();
  app = await launchApp({ display: display.display });
  await seedDrafts(app, [{ title: "Spillway review", body: note }]);
  await openDraftByTitle(app, "Spillway review");
});

after(async () => {
  await app?.stop();
  await display?.stop();
});

// Whether the window manager has the main window in full-screen state.
function windowFullScreen() {
  const state = execFileSync("xprop", ["-id", app.windowId(), "_NET_WM_STATE"], {
    env: { ...process.env, DISPLAY: app.display },
    encoding: "utf8",
  });
  return state.includes("_NET_WM_STATE_FULLSCREEN");
}

async function waitForWindow(fullScreen) {
  for (const start = Date.now(); Date.now() - start < 10000; ) {
    if (windowFullScreen() === fullScreen) return;
    await sleep(50);
  }
  assert.equal(windowFullScreen(), fullScreen, "window full-screen state");
}

// The overlay's mode, read in the page ("scroll" or "slides"; null while not shown).
const overlayMode = () => document.querySelector(".kp-fs-overlay")?.dataset.mode ?? null;
const mode = () => app.exec(overlayMode);

// Pager text, the state of its buttons, where the strip stands and which slide is drawn there.
function stripState() {
  return app.exec(() => {
    const strip = document.querySelector(".kp-fs-strip");
    const slide = Math.round(strip.scrollLeft / strip.clientWidth);
    const section = strip.querySelector(`[data-slide="${slide}"]`);
    return {
      pager: document.querySelector(".kp-fs-pager-position")?.textContent,
      previous: document.querySelector('[aria-label="上一页"]').disabled,
      next: document.querySelector('[aria-label="下一页"]').disabled,
      aligned: Math.abs(strip.scrollLeft - slide * strip.clientWidth) < 1,
      slide,
      heading: section.querySelector("h1, h2")?.textContent ?? section.textContent.slice(0, 30),
      active: document.querySelector(".kp-fs-panel-entry.is-active")?.textContent ?? null,
    };
  });
}

async function waitForSlide(expected) {
  let last;
  for (const start = Date.now(); Date.now() - start < 10000; ) {
    last = await stripState();
    if (last.aligned && last.pager === expected.pager && last.heading.includes(expected.heading)) break;
    await sleep(50);
  }
  assert.equal(last.pager, expected.pager);
  assert.ok(last.aligned, "the strip rests on a slide");
  assert.ok(last.heading.includes(expected.heading), `slide in view shows ${expected.heading}: ${last.heading}`);
  assert.equal(last.previous, expected.previous, "previous button disabled");
  assert.equal(last.next, expected.next, "next button disabled");
  assert.equal(last.active, expected.active);
}

test("full screen, the outline, slides paged with real keys, Escape and the next opening", async () => {
  await app.click('button[data-action="fullscreen"]');
  assert.equal(await app.waitFor(overlayMode), "scroll");
  await waitForWindow(true);
  const size = await app.waitFor(() => {
    const o = document.querySelector(".kp-fs-overlay").getBoundingClientRect();
    return o.width === screen.width && o.height === screen.height ? [o.width, o.height] : null;
  });
  assert.deepEqual(size, [1600, 1000]);

  // Scroll mode: the outline lists the headings outside the fence, and a
  // click brings its heading to the top of the page.
  const outline = await app.waitFor(() => {
    const e = [...document.querySelectorAll(".kp-fs-panel-entry")].map((a) => a.textContent);
    return e.length ? e : null;
  });
  assert.deepEqual(outline, ["Alpha", "Beta", "Gamma"]);
  await app.clickXPath('//a[contains(@class,"kp-fs-panel-entry") and text()="Gamma"]');
  await app.waitFor(() => {
    const h = document.getElementById(
      document.querySelector(".kp-fs-panel-entry.is-active").getAttribute("href").slice(1),
    );
    const top = h.getBoundingClientRect().top;
    return h.textContent === "Gamma" && top >= 0 && top <= 80;
  });

  await app.click(".kp-fs-mode");
  assert.equal(await app.waitFor(() => document.querySelector(".kp-fs-strip") && "ok"), "ok");
  assert.equal(await mode(), "slides");
  await waitForSlide({ pager: "1 / 4", heading: "Design review", previous: true, next: false, active: null });

  const steps = [
    ["Right", { pager: "2 / 4", heading: "Alpha", previous: false, next: false, active: "Alpha" }],
    ["space", { pager: "3 / 4", heading: "Beta", previous: false, next: false, active: "Beta" }],
    ["Down", { pager: "4 / 4", heading: "Gamma", previous: false, next: true, active: "Gamma" }],
    ["space", { pager: "4 / 4", heading: "Gamma", previous: false, next: true, active: "Gamma" }],
    ["Left", { pager: "3 / 4", heading: "Beta", previous: false, next: false, active: "Beta" }],
    ["Up", { pager: "2 / 4", heading: "Alpha", previous: false, next: false, active: "Alpha" }],
    ["Left", { pager: "1 / 4", heading: "Design review", previous: true, next: false, active: null }],
  ];
  for (const [key, expected] of steps) {
    app.xdotool("key", "--clearmodifiers", key);
    await waitForSlide(expected);
  }
  // The pager and the slide list page too.
  await app.click('[aria-label="下一页"]');
  await waitForSlide({ pager: "2 / 4", heading: "Alpha", previous: false, next: false, active: "Alpha" });
  await app.clickXPath('//a[contains(@class,"kp-fs-panel-entry") and text()="Gamma"]');
  await waitForSlide({ pager: "4 / 4", heading: "Gamma", previous: false, next: true, active: "Gamma" });

  // The keys went to the view, not into the note's editor under it.
  assert.equal(await app.exec(() => document.activeElement.closest(".kp-fs-overlay") !== null), true);

  app.xdotool("key", "--clearmodifiers", "Escape");
  await app.waitFor(() => !document.querySelector(".kp-fs-overlay"));
  await waitForWindow(false);

  await app.click('button[data-action="fullscreen"]');
  assert.equal(await app.waitFor(overlayMode), "scroll");
  await waitForWindow(true);
  app.xdotool("key", "--clearmodifiers", "Escape");
  await app.waitFor(() => !document.querySelector(".kp-fs-overlay"));
  await waitForWindow(false);
});

test("zoom + seven times reaches 200 % and disables, and the zoom stays across modes", async () => {
  await app.click('button[data-action="fullscreen"]');
  await app.waitFor(overlayMode);
  const zoomState = () =>
    app.exec(() => ({
      value: document.querySelector(".kp-fs-zoom-value").textContent,
      larger: document.querySelector('[aria-label="放大预览"]').disabled,
      smaller: document.querySelector('[aria-label="缩小预览"]').disabled,
      zoom: getComputedStyle(document.querySelector(".kp-fs-overlay .kp-preview-content")).zoom,
    }));
  for (const expected of ["115%", "130%", "145%", "160%", "175%", "190%", "200%"]) {
    await app.click('[aria-label="放大预览"]');
    await app.waitFor((e) => document.querySelector(".kp-fs-zoom-value").textContent === e, { args: [expected] });
  }
  assert.deepEqual(await zoomState(), { value: "200%", larger: true, smaller: false, zoom: "2" });

  await app.click(".kp-fs-mode");
  await app.waitFor(() => document.querySelector(".kp-fs-strip .kp-preview-content"));
  assert.deepEqual(await zoomState(), { value: "200%", larger: true, smaller: false, zoom: "2" });

  await app.click('[title="重置为 100%"]');
  for (const expected of ["85%", "75%"]) {
    await app.click('[aria-label="缩小预览"]');
    await app.waitFor((e) => document.querySelector(".kp-fs-zoom-value").textContent === e, { args: [expected] });
  }
  assert.deepEqual(await zoomState(), { value: "75%", larger: false, smaller: true, zoom: "0.75" });
  app.xdotool("key", "--clearmodifiers", "Escape");
  await app.waitFor(() => !document.querySelector(".kp-fs-overlay"));
});

// The window's layout at common laptop widths: every toolbar button and the
// metadata bar's right-end controls lie inside the window, uncovered, and
// answer a real mouse click at the place where they are drawn.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDisplay } from "./lib/display.mjs";
import { launchApp } from "./lib/app.mjs";
import { resizeWindow } from "./lib/window.mjs";

let display;
let app;

before(async () => {
  display = await startDisplay();
  app = await launchApp({ display: display.display });
});

after(async () => {
  await app?.stop();
  await display?.stop();
});

// Every control that must be reachable: the toolbar's buttons and the end of
// the metadata bar. For each, its label and whether its whole box lies inside
// the window with its centre not covered by anything else.
async function controlsInView() {
  return app.exec(() => {
    const controls = [
      ...document.querySelectorAll('[role="toolbar"] button'),
      ...document.querySelectorAll(".kp-projectbar-end button"),
    ];
    return controls.map((el) => {
      const r = el.getBoundingClientRect();
      const inside = r.width > 0 && r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;
      const hit = inside && document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return {
        label: el.getAttribute("aria-label") || el.textContent.trim(),
        reachable: Boolean(hit && el.contains(hit)),
      };
    });
  });
}

// Clicks with the real mouse at the centre of the element `selector` as drawn now.
async function realClick(selector) {
  const { x, y } = await app.exec((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };
  }, selector);
  // Relative to the window: xdotool translates through the window manager's frame.
  app.xdotool("mousemove", "--window", app.windowId(), "--sync", String(x), String(y));
  app.xdotool("click", "1");
}

const toolbarButton = (label) => `[role="toolbar"] button[aria-label="${label}"]`;
const fontScale = () => app.exec(() => getComputedStyle(document.documentElement).getPropertyValue("--font-scale").trim() || "1");
const isDark = () => app.exec(() => document.documentElement.classList.contains("dark"));

for (const width of [1366, 1200, 1024]) {
  test(`at ${width} pixels every toolbar button and the metadata bar's end controls are on screen and clickable`, async () => {
    resizeWindow(app, width, 768);
    await app.waitFor((w) => innerWidth === w && innerHeight > 600, { args: [width], timeout: 20000 });

    // The layout settles within a frame or two of the resize; wait for it, then
    // report what is still out of reach.
    let controls = await controlsInView();
    for (const deadline = Date.now() + 5000; controls.some((c) => !c.reachable) && Date.now() < deadline; )
      controls = await controlsInView();
    const labels = controls.map((c) => c.label);
    for (const wanted of ["减小字号", "增大字号", "设置", "登录", "私人笔记", "发布"])
      assert.ok(labels.includes(wanted), `${wanted} is drawn`);
    assert.ok(labels.includes("深色模式") || labels.includes("浅色模式"), "the theme toggle is drawn");
    assert.deepEqual(
      controls.filter((c) => !c.reachable).map((c) => c.label),
      [],
      "controls outside the window or covered",
    );

    // The last buttons of the row, pressed with the real mouse where they are drawn.
    const before = Number(await fontScale());
    await realClick(toolbarButton("增大字号"));
    await app.waitFor((b) => Number(getComputedStyle(document.documentElement).getPropertyValue("--font-scale")) > b, { args: [before] });
    await realClick(toolbarButton("减小字号"));
    await app.waitFor((b) => Number(getComputedStyle(document.documentElement).getPropertyValue("--font-scale")) === b, { args: [before] });

    const dark = await isDark();
    await realClick(toolbarButton(dark ? "浅色模式" : "深色模式"));
    await app.waitFor((d) => document.documentElement.classList.contains("dark") !== d, { args: [dark] });

    // The metadata bar's settings button opens its dialog.
    await realClick(".kp-settings-button");
    await app.waitFor(() => document.querySelector(".kp-settings"));
    await realClick(".kp-settings .kp-dialog-close");
    await app.waitFor(() => !document.querySelector(".kp-settings"));
  });
}

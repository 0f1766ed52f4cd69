// The program's own right-click menu and keys, driven with the real mouse and
// keyboard of the X display: an editor's menu in the program's language, never
// a browser's, and no reload from the browser's reload keys.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, makeProfile, sleep } from "./lib/app.mjs";
import { installStubOpener } from "./lib/desktop.mjs";
import { xclipOwns } from "./lib/clipboard.mjs";
import { editorText, typeInEditor } from "./lib/page.mjs";
import { pageOriginOnScreen } from "./lib/window.mjs";

let display;
let app;
let opener;

const note = "# Menu note\n\nSee [the gauge site](https://example.invalid/kp-gauge) for readings.";

before(async () => {
  display = await startDisplay();
  const profile = makeProfile();
  opener = installStubOpener(profile);
  // The host names the items it offers in a debug line of its log domain.
  app = await launchApp({ display: display.display, profile, env: { G_MESSAGES_DEBUG: "kestrelpad" } });
});

// Replaces the editor's text (the set-up of a test, not what it checks).
function setEditorText(text) {
  return app.exec((t) => {
    const content = document.querySelector(".cm-content");
    const view = content.cmTile?.root?.view ?? content.cmView?.view;
    view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: t } });
  }, text);
}

after(async () => {
  await app?.stop();
  await display?.stop();
});

// Where the page's top-left corner lies on the X screen (the window stays put).
let pageOrigin = null;
async function pageOnScreen() {
  pageOrigin ??= await pageOriginOnScreen(app);
  return [pageOrigin.x, pageOrigin.y];
}

// The point on the X screen inside the element `selector`, `dx` pixels from its left edge.
async function screenPoint(selector, dx = 20) {
  const r = await app.exec((s) => {
    const rect = document.querySelector(s).getBoundingClientRect();
    return { x: rect.left, y: rect.top + rect.height / 2 };
  }, selector);
  const [x, y] = await pageOnScreen();
  return [Math.round(x + r.x + dx), Math.round(y + r.y)];
}

// Right-clicks at the point with the real mouse; resolves with the items the
// menu offered (as the host names them), once the menu is up.
async function rightClick([x, y]) {
  const from = app.output.length;
  app.xdotool("mousemove", "--sync", String(x), String(y));
  app.xdotool("click", "3");
  for (let i = 0; i < 200; i++) {
    const line = app.output.slice(from).match(/context menu: (.*)/);
    if (line) return line[1].split(",");
    await sleep(50);
  }
  throw new Error("no context menu was offered:\n" + app.output.slice(from));
}

// Picks a menu item with the keyboard, as a user may: `keys` move the highlight.
function choose(...keys) {
  for (const key of keys) app.xdotool("key", key);
  app.xdotool("key", "Return");
}

function clipboardText() {
  try {
    return execFileSync("xclip", ["-selection", "clipboard", "-o"], {
      env: { ...process.env, DISPLAY: app.display },
      encoding: "utf8",
      stdio: ["ignore", "pipe", "ignore"],
    });
  } catch {
    return "";
  }
}

async function waitForEditorText(text) {
  let last;
  for (let i = 0; i < 200 && (last = await editorText(app)) !== text; i++) await sleep(50);
  assert.equal(last, text);
}

async function waitForClipboard(text) {
  for (let i = 0; i < 100 && clipboardText() !== text; i++) await sleep(50);
  assert.equal(clipboardText(), text);
}

test("the editor's menu offers 剪切, 复制, 粘贴 and 全选, and each does its work", async () => {
  await setEditorText("Menu note");
  await typeInEditor(app, " Gate G1");
  await app.waitFor(() => document.querySelector(".cm-content").textContent.endsWith("Gate G1"));
  const text = await editorText(app);
  const inEditor = await screenPoint(".cm-line");

  // Nothing selected: only what can work is enabled.
  assert.deepEqual(await rightClick(inEditor), ["剪切(disabled)", "复制(disabled)", "粘贴", "全选"]);
  choose("Up"); // the last item
  await app.waitFor(
    (n) => {
      const content = document.querySelector(".cm-content");
      const view = content.cmTile?.root?.view ?? content.cmView?.view;
      const { from, to } = view.state.selection.main;
      return from === 0 && to === n;
    },
    { args: [text.length] },
  );

  assert.deepEqual(await rightClick(inEditor), ["剪切", "复制", "粘贴", "全选"]);
  choose("Down", "Down");
  await waitForClipboard(text);

  assert.deepEqual(await rightClick(inEditor), ["剪切", "复制", "粘贴", "全选"]);
  choose("Down");
  await waitForEditorText("");
  await waitForClipboard(text);

  const owner = await xclipOwns(app.display, app.profile.root, "UTF8_STRING", "pasted reading 3.2 mm");
  try {
    assert.deepEqual(await rightClick(inEditor), ["剪切(disabled)", "复制(disabled)", "粘贴", "全选"]);
    choose("Up", "Up");
    await waitForEditorText("pasted reading 3.2 mm");
  } finally {
    owner.stop();
  }
});

test("the preview's menu offers 复制, and 打开链接 on a link, which goes to the system browser", async () => {
  await setEditorText(note);
  await app.click('[aria-label="预览"]');
  await app.waitFor(() => document.querySelector(".markdown-body a[href='https://example.invalid/kp-gauge']"));
  const link = await screenPoint(".markdown-body a[href='https://example.invalid/kp-gauge']", 10);
  assert.deepEqual(await rightClick(link), ["复制(disabled)", "打开链接"]);
  choose("Up");
  assert.deepEqual(await opener.opened(10000), ["https://example.invalid/kp-gauge"]);
  assert.equal(await app.exec(() => location.href), "kestrelpad://localhost/index.html");

  const heading = await screenPoint(".markdown-body h1", 10);
  assert.deepEqual(await rightClick(heading), ["复制(disabled)"]);
  app.xdotool("key", "Escape");
  await app.click('[aria-label="预览"]');
});

test("F5, Ctrl+R and Ctrl+Shift+R leave the page as it is", async () => {
  await app.exec(() => {
    window.__sameDocument = true;
  });
  await typeInEditor(app, "before");
  await app.waitFor(() => document.querySelector(".cm-content").textContent.endsWith("before"));
  for (const key of ["F5", "ctrl+r", "ctrl+shift+r", "ctrl+F5"]) app.xdotool("key", "--clearmodifiers", key);
  // Keys reach the page in order: once "after" is in, the reload keys were handled.
  app.xdotool("type", "--delay", "15", " after");
  await app.waitFor(() => document.querySelector(".cm-content").textContent.endsWith("before after"));
  assert.equal(await app.exec(() => window.__sameDocument), true, "the page was reloaded");
  assert.equal(await app.exec(() => location.href), "kestrelpad://localhost/index.html");
});

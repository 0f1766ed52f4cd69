// The editor's clipboard keys on the real X clipboard: what Ctrl+C and Ctrl+X
// take is what other programs read, and text another program offers arrives
// with Ctrl+V. Scripts in the page get no clipboard of their own; the keys
// work through the web view's editing commands.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, makeProfile, sleep } from "./lib/app.mjs";
import { editorText, setEditorText } from "./lib/page.mjs";
import { xclipOwns } from "./lib/clipboard.mjs";

let display;
let app;

before(async () => {
  display = await startDisplay();
  app = await launchApp({ display: display.display, profile: makeProfile() });
  // The first real click gives the web view the keyboard.
  await app.click(".cm-content");
});

after(async () => {
  await app?.stop();
  await display?.stop();
});

const setEditor = (text, anchor, head) => setEditorText(app, text, anchor, head);

// What the X clipboard holds as text, as any other program reads it.
function clipboardText() {
  try {
    return execFileSync("xclip", ["-selection", "clipboard", "-o", "-t", "UTF8_STRING"], {
      env: { ...process.env, DISPLAY: display.display },
      encoding: "utf8",
      stdio: ["ignore", "pipe", "ignore"],
      timeout: 5000,
    });
  } catch {
    return null;
  }
}

async function waitForClipboard(expected) {
  const deadline = Date.now() + 15000;
  let last;
  while ((last = clipboardText()) !== expected) {
    if (Date.now() > deadline) assert.fail(`the clipboard holds ${JSON.stringify(last)}, not ${JSON.stringify(expected)}`);
    await sleep(50);
  }
}

async function waitForEditor(expected) {
  const deadline = Date.now() + 15000;
  let last;
  while ((last = await editorText(app)) !== expected) {
    if (Date.now() > deadline) assert.fail(`the editor holds ${JSON.stringify(last)}, not ${JSON.stringify(expected)}`);
    await sleep(50);
  }
}

const press = (keys) => app.xdotool("key", "--clearmodifiers", keys);

test("Ctrl+C and Ctrl+X put the selection on the X clipboard; Ctrl+V brings it back", async () => {
  const cases = [
    { keys: "ctrl+c", text: "闸门 gate 调度", from: 3, to: 7, clip: "gate", left: "闸门 gate 调度" },
    { keys: "ctrl+x", text: "闸门 gate 调度", from: 0, to: 3, clip: "闸门 ", left: "gate 调度" },
  ];
  for (const c of cases) {
    await setEditor(c.text, c.from, c.to);
    press(c.keys);
    await waitForClipboard(c.clip);
    await waitForEditor(c.left);
  }
  // The cut text goes back where the cursor is.
  await setEditor("gate 调度", 0, 0);
  press("ctrl+v");
  await waitForEditor("闸门 gate 调度");
});

test("Ctrl+V pastes text another program offers", async () => {
  const owner = await xclipOwns(display.display, app.profile.root, "UTF8_STRING", Buffer.from("来自别处的文字 from elsewhere"));
  try {
    await setEditor("前后", 1, 1);
    press("ctrl+v");
    await waitForEditor("前来自别处的文字 from elsewhere后");
  } finally {
    owner.stop();
  }
});

test("Ctrl+V with a web address over selected words makes them a link, but not inside code", async () => {
  const cases = [
    { text: "见水位 gauge", from: 1, to: 3, address: "https://a.test/x", pasted: "见[水位](https://a.test/x) gauge" },
    { text: "水位", from: 0, to: 2, address: "www.example.com", pasted: "[水位](https://www.example.com)" },
    { text: "`水位`", from: 1, to: 3, address: "www.example.com", pasted: "`www.example.com`" },
  ];
  for (const c of cases) {
    const owner = await xclipOwns(display.display, app.profile.root, "UTF8_STRING", Buffer.from(c.address));
    try {
      await setEditor(c.text, c.from, c.to);
      press("ctrl+v");
      await waitForEditor(c.pasted);
    } finally {
      owner.stop();
    }
  }
});

test("a script cannot copy, cut or paste by itself", async () => {
  const owner = await xclipOwns(display.display, app.profile.root, "UTF8_STRING", Buffer.from("the user's own clipboard"));
  try {
    await setEditor("secret note text", 0, 6);
    const results = await app.exec(() =>
      ["copy", "cut", "paste"].map((command) => {
        try {
          return document.execCommand(command);
        } catch {
          return false;
        }
      }),
    );
    assert.deepEqual(results, [false, false, false]);
    // The user's clipboard and the note are as they were.
    assert.equal(clipboardText(), "the user's own clipboard");
    assert.equal(await editorText(app), "secret note text");
  } finally {
    owner.stop();
  }
});

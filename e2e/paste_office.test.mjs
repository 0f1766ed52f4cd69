// Pasting what Word and Google Docs put on the real X clipboard, with the real
// Ctrl+V: lists, nesting, headings, bold and underline arrive as Markdown. A
// picture whose server accepts the connection and then says nothing is given
// up after bounded waits: the text is pasted and the picture reported as not
// saved, and while such downloads hang every other command still answers.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import { once } from "node:events";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, makeProfile, repoRoot, sleep } from "./lib/app.mjs";
import { editorText, watchToasts, waitForToast } from "./lib/page.mjs";
import { xclipOwns } from "./lib/clipboard.mjs";

// The app gives up on a silent server after this many seconds without a byte.
const IDLE_SECONDS = 3;

let display;
let app;
let silent;

// Accepts connections and never sends a byte, as some corporate firewalls do.
async function startSilentServer() {
  const sockets = new Set();
  let accepted = 0;
  const server = net.createServer((socket) => {
    accepted++;
    sockets.add(socket);
    socket.on("error", () => {});
    socket.on("close", () => sockets.delete(socket));
  });
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    accepted: () => accepted,
    close() {
      for (const socket of sockets) socket.destroy();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

before(async () => {
  display = await startDisplay();
  app = await launchApp({
    display: display.display,
    profile: makeProfile(),
    env: { KESTRELPAD_TEST_DOWNLOAD_IDLE_SECONDS: String(IDLE_SECONDS) },
  });
  silent = await startSilentServer();
  await watchToasts(app);
  // The first real click gives the web view the keyboard.
  await app.click(".cm-content");
});

after(async () => {
  await app?.stop();
  await display?.stop();
  await silent?.close();
});

async function waitForEditor(predicate, what, timeout = 20000) {
  const start = Date.now();
  let last;
  while (Date.now() - start < timeout) {
    last = await editorText(app);
    if (predicate(last)) return last;
    await sleep(100);
  }
  assert.fail(`editor never held ${what}: ${JSON.stringify(last)}`);
}

// Empties the editor with the keyboard, as a user would.
async function clearEditor() {
  await app.click(".cm-content");
  app.xdotool("key", "--clearmodifiers", "ctrl+a", "Delete");
  await waitForEditor((text) => text === "", "nothing");
}

async function pasteHtml(html) {
  const owner = await xclipOwns(
    display.display,
    app.profile.root,
    "text/html",
    Buffer.from(html),
  );
  app.xdotool("key", "--clearmodifiers", "ctrl+v");
  return owner;
}

const fixtures = path.join(repoRoot, "page/src/lib/clipboard/fixtures");
const capture = (name) => ({
  html: fs.readFileSync(path.join(fixtures, `${name}.html`), "utf8"),
  markdown: fs.readFileSync(path.join(fixtures, `${name}.md`), "utf8").trim(),
});

for (const [label, name] of [
  ["Word's numbered and bulleted lists, nested and interrupted", "word-lists"],
  ["Google Docs' outline with lists nested in lists", "gdocs-nested-lists"],
  ["Word's title and heading styles", "word-headings"],
  ["bold and underlined runs", "underline"],
  ["Google Docs' bold runs inside its normal-weight wrapper", "gdocs-wrapper"],
  ["a Word document with Office elements in its head", "word-smarttag-head"],
  ["Word's picture bullets", "word-picture-bullets"],
]) {
  test(`Ctrl+V of ${label} gives its Markdown`, async () => {
    const { html, markdown } = capture(name);
    await clearEditor();
    await app.exec(() => (window.__toasts = []));
    const owner = await pasteHtml(html);
    try {
      await waitForEditor(
        (text) => text === markdown,
        JSON.stringify(markdown),
      );
    } finally {
      owner.stop();
    }
    // Nothing was taken for a picture to save.
    const toasts = await app.exec(() => window.__toasts);
    assert.deepEqual(
      toasts.filter((t) => t.includes("图片")),
      [],
    );
  });
}

test("a picture whose server never answers: the text is pasted and the picture reported", async () => {
  await clearEditor();
  await app.exec(() => (window.__toasts = []));
  const before = silent.accepted();
  const html =
    `<html><body><!--StartFragment--><p>Inspection <b>passed</b></p>` +
    `<p><img src="${silent.origin}/site/photo.png" width="400"></p>` +
    `<p>Signed off</p><!--EndFragment--></body></html>`;
  const owner = await pasteHtml(html);
  try {
    // Three attempts of the idle limit each, and the waits between them.
    const text = await waitForEditor(
      (t) => t.includes("Signed off"),
      "the pasted text",
      120000,
    );
    assert.equal(
      text,
      `Inspection **passed**\n\n![](${silent.origin}/site/photo.png)\n\nSigned off`,
    );
  } finally {
    owner.stop();
  }
  await waitForToast(app, "1 张图片未能保存，请手动插入");
  assert.equal(silent.accepted() - before, 3);
});

test("while many picture downloads hang, other commands still answer", async () => {
  const before = silent.accepted();
  // More hanging downloads than the program has workers for its commands.
  await app.exec((src) => {
    window.__hanging = Array.from({ length: 20 }, () => {
      const download = { settled: false };
      window.kestrelpad
        .invoke("import_url_image", { src })
        .finally(() => (download.settled = true))
        .catch(() => {});
      return download;
    });
  }, `${silent.origin}/hanging.png`);
  const start = Date.now();
  while (silent.accepted() - before < 8) {
    assert.ok(
      Date.now() - start < 30000,
      "the downloads never reached the server",
    );
    await sleep(50);
  }
  const dirs = await app.invoke("get_data_dirs");
  assert.ok(dirs, "get_data_dirs answered");
  // It answered while the downloads were still waiting on the server.
  assert.equal(
    await app.exec(() => window.__hanging.some((d) => d.settled)),
    false,
  );
});

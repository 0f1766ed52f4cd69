// Local media on the real program: pasted screenshots and HTML pictures
// staged on disk and shown in the preview, files dragged in from another
// program, the insertion dialogs, attachments opened by the desktop, a video
// that plays and seeks, and deleting a note with its media.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, makeProfile, sleep } from "./lib/app.mjs";
import { dropFilesOnPage, installStubOpener } from "./lib/desktop.mjs";
import { startServer } from "./lib/servers.mjs";
import { editorText, putRecords, seedDrafts, storedDrafts, tableRecords, waitForToast, watchToasts } from "./lib/page.mjs";

// A 2×2 PNG, so the preview can draw it.
const PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==",
  "base64",
);

let display;
let app;
let opener;

before(async () => {
  display = await startDisplay();
  const profile = makeProfile();
  opener = installStubOpener(profile);
  app = await launchApp({ display: display.display, profile });
  await watchToasts(app);
});

after(async () => {
  await app?.stop();
  await display?.stop();
});


// Replaces the editor's text and puts the cursor at `cursor` (default: the end).
function setEditor(target, text, cursor = text.length) {
  return target.exec(
    (t, c) => {
      const content = document.querySelector(".cm-content");
      const view = content.cmTile?.root?.view ?? content.cmView?.view;
      view.dispatch({
        changes: { from: 0, to: view.state.doc.length, insert: t },
        selection: { anchor: c },
      });
      view.focus();
    },
    text,
    cursor,
  );
}

async function waitForEditor(target, predicate) {
  let last;
  for (let i = 0; i < 100; i++) {
    last = await editorText(target);
    if (predicate(last)) return last;
    await sleep(100);
  }
  assert.fail(`editor text not as expected: ${JSON.stringify(last)}`);
}

// Dispatches a paste on the editor whose clipboard holds `files`
// ({name, type, base64}) and the given text flavours.
function pasteInEditor(target, { files = [], html, text }) {
  return target.exec(
    (list, h, t) => {
      const data = new DataTransfer();
      for (const f of list) {
        const bytes = Uint8Array.from(atob(f.base64), (c) => c.charCodeAt(0));
        data.items.add(new File([bytes], f.name, { type: f.type }));
      }
      if (h) data.setData("text/html", h);
      if (t) data.setData("text/plain", t);
      const event = new Event("paste", { bubbles: true, cancelable: true });
      Object.defineProperty(event, "clipboardData", { value: data });
      document.querySelector(".cm-content").dispatchEvent(event);
      return event.defaultPrevented;
    },
    files,
    html ?? null,
    text ?? null,
  );
}


async function recordOf(target, table, id) {
  return (await tableRecords(target, table)).find((r) => r.id === id);
}

async function showPreview(target) {
  const shown = await target.exec(() => !!document.querySelector(".app-preview"));
  if (!shown) await target.click('button[aria-label="预览"]');
  await target.waitFor(() => !!document.querySelector(".app-preview"));
}

const LINK = /localimage:\/\/([A-Za-z0-9_-]+)/;

test("a pasted screenshot is stored under images/, linked as localimage:// and shown in the preview", async () => {
  await setEditor(app, "巡查记录", 2);
  const taken = await pasteInEditor(app, {
    files: [{ name: "image.png", type: "image/png", base64: PNG.toString("base64") }],
  });
  assert.equal(taken, true);
  const text = await waitForEditor(app, (t) => LINK.test(t));
  const id = LINK.exec(text)[1];
  assert.equal(text, `巡查\n![截图.png](localimage://${id})\n记录`);
  await waitForToast(app, "已暂存图片，提交时会自动上传到目标项目");

  const record = await recordOf(app, "images", id);
  assert.equal(path.dirname(record.path), app.profile.images);
  assert.deepEqual(fs.readFileSync(record.path), PNG);
  assert.deepEqual(
    { name: record.name, type: record.type, size: record.size },
    { name: "image.png", type: "image/png", size: PNG.length },
  );

  await showPreview(app);
  const src = await app.waitFor(() => {
    const img = document.querySelector(".app-preview img.kp-md-img");
    return img && img.complete && img.naturalWidth === 2 ? img.getAttribute("src") : null;
  });
  assert.match(src, /^http:\/\/127\.0\.0\.1:\d+\//);
});

test("pasted HTML with a picture on a web server becomes Markdown with a local image link", async () => {
  let requests = 0;
  const server = await startServer((req, res) => {
    requests++;
    if (req.url !== "/photos/dam.png") return res.writeHead(404).end();
    res.writeHead(200, { "Content-Type": "image/png" }).end(PNG);
  });
  try {
    await setEditor(app, "");
    const html = `<meta charset="utf-8"><h2>溢洪道</h2><p>闸门<b>开启</b>：<img src="${server.origin}/photos/dam.png" alt="闸门"></p>`;
    await pasteInEditor(app, { html, text: "溢洪道 闸门开启" });
    const text = await waitForEditor(app, (t) => LINK.test(t));
    const id = LINK.exec(text)[1];
    assert.equal(text, `## 溢洪道\n\n闸门**开启**：![闸门](localimage://${id})`);
    assert.equal(requests, 1);
    const record = await recordOf(app, "images", id);
    assert.equal(record.type, "image/png");
    assert.deepEqual(fs.readFileSync(record.path), PNG);
  } finally {
    await server.close();
  }
});

test("a file dragged from another program is inserted where it is dropped", async () => {
  const lines = ["第一行", "第二行", "第三行"];
  await setEditor(app, lines.join("\n"), 0);
  const file = path.join(app.profile.root, "坝体 照片.png");
  fs.writeFileSync(file, PNG);
  // The point right of the end of the second line, in screen coordinates.
  const target = await app.exec(() => {
    const content = document.querySelector(".cm-content");
    const view = content.cmTile?.root?.view ?? content.cmView?.view;
    const end = view.state.doc.line(2).to;
    const box = view.coordsAtPos(end);
    return {
      x: Math.round(box.right + 40),
      y: Math.round((box.top + box.bottom) / 2),
    };
  });
  const source = await dropFilesOnPage(app, [file], target);
  try {
    const text = await waitForEditor(app, (t) => LINK.test(t));
    const id = LINK.exec(text)[1];
    assert.equal(text, `第一行\n第二行\n![坝体 照片.png](localimage://${id})\n\n第三行`);
    await waitForToast(app, "1 个文件已插入（本地暂存，提交时自动上传）");
    const record = await recordOf(app, "images", id);
    assert.equal(record.name, "坝体 照片.png");
    assert.equal(path.dirname(record.path), app.profile.images);
    assert.deepEqual(fs.readFileSync(record.path), PNG);
  } finally {
    source.stop();
  }
});

test("the image dialog stages two files and inserts them 50% wide", async () => {
  await setEditor(app, "");
  await app.click('button[aria-label="图片"]');
  await app.waitFor(() => document.querySelector('[role="dialog"][aria-label="插入图片"]'));
  await app.exec((base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const data = new DataTransfer();
    data.items.add(new File([bytes], "上游.png", { type: "image/png" }));
    data.items.add(new File([bytes], "下游.png", { type: "image/png" }));
    const input = document.querySelector('[role="dialog"] input[type="file"]');
    input.files = data.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
  }, PNG.toString("base64"));
  await app.waitFor(() => document.querySelectorAll(".kp-thumb").length === 2);
  await app.click(".kp-field-row input");
  app.xdotool("type", "--delay", "30", "50%");
  await app.waitFor(() => document.querySelector(".kp-field-row input").value === "50%");
  assert.equal(await app.exec(() => document.querySelector(".kp-insert-dialog-confirm").textContent), "插入 (2)");
  await app.click(".kp-insert-dialog-confirm");
  await waitForToast(app, "2 张图片已插入（本地暂存，提交时自动上传）");
  const text = await waitForEditor(app, (t) => (t.match(/<img /g) || []).length === 2);
  assert.match(
    text,
    /^\n<img src="localimage:\/\/[A-Za-z0-9_-]+" width="50%">\n<img src="localimage:\/\/[A-Za-z0-9_-]+" width="50%">\n$/,
  );
  assert.equal(await app.exec(() => document.querySelector('[role="dialog"]')), null);
  const names = (await tableRecords(app, "images")).map((r) => r.name);
  assert.ok(names.includes("上游.png") && names.includes("下游.png"), names.join());
});

test("an attachment from the dialog opens through the desktop's default program", async () => {
  await setEditor(app, "");
  await app.click('button[aria-label="附件"]');
  await app.waitFor(() => document.querySelector('[role="dialog"][aria-label="批量插入附件"]'));
  await app.exec(() => {
    const data = new DataTransfer();
    data.items.add(
      new File(["%PDF-1.4\n%%EOF\n"], "巡查报告.pdf", {
        type: "application/pdf",
      }),
    );
    const input = document.querySelector('[role="dialog"] input[type="file"]');
    input.files = data.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
  });
  await app.waitFor(() => document.querySelectorAll(".kp-file-row").length === 1);
  await app.click(".kp-insert-dialog-confirm");
  await waitForToast(app, "1 个附件已插入（本地暂存，提交时自动上传）");
  const text = await waitForEditor(app, (t) => t.includes("localattachment://"));
  const id = /localattachment:\/\/([A-Za-z0-9_-]+)/.exec(text)[1];
  assert.equal(text, `\n[巡查报告.pdf](localattachment://${id})\n`);
  const record = await recordOf(app, "attachments", id);
  assert.equal(path.dirname(record.path), app.profile.attachments);

  await showPreview(app);
  await app.waitFor(
    () => document.querySelector('.app-preview button[title="打开附件"]')?.textContent === "巡查报告.pdf",
  );
  await app.click('.app-preview button[title="打开附件"]');
  const opened = await opener.opened();
  assert.equal(opened.length, 1);
  // The desktop entry's %u gets a local file as its path (or as a file: address).
  const openedPath = opened[0].startsWith("file:") ? decodeURIComponent(new URL(opened[0]).pathname) : opened[0];
  assert.equal(openedPath, record.path);
});

// A three-second MJPEG AVI (ten frames per second, indexed) drawn on a canvas.
async function makeVideoInPage(target) {
  return target.execAsync(async () => {
    const width = 64;
    const height = 48;
    const fps = 10;
    const frames = [];
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d");
    for (let i = 0; i < 30; i++) {
      context.fillStyle = `hsl(${i * 12}, 80%, 50%)`;
      context.fillRect(0, 0, width, height);
      const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/jpeg", 0.8));
      frames.push(new Uint8Array(await blob.arrayBuffer()));
    }
    const parts = [];
    const fourcc = (s) => new TextEncoder().encode(s);
    const u32 = (n) => new Uint8Array(new Uint32Array([n]).buffer);
    const u16 = (n) => new Uint8Array(new Uint16Array([n]).buffer);
    const concat = (list) => {
      const out = new Uint8Array(list.reduce((n, p) => n + p.length, 0));
      let at = 0;
      for (const p of list) (out.set(p, at), (at += p.length));
      return out;
    };
    const chunk = (id, body) =>
      concat([fourcc(id), u32(body.length), body, body.length % 2 ? new Uint8Array(1) : new Uint8Array(0)]);
    const list = (type, body) => concat([fourcc("LIST"), u32(body.length + 4), fourcc(type), body]);
    const biggest = Math.max(...frames.map((f) => f.length));
    const avih = concat([
      u32(1e6 / fps),
      u32(biggest * fps),
      u32(0),
      u32(0x10),
      u32(frames.length),
      u32(0),
      u32(1),
      u32(biggest),
      u32(width),
      u32(height),
      new Uint8Array(16),
    ]);
    const strh = concat([
      fourcc("vids"),
      fourcc("MJPG"),
      u32(0),
      u16(0),
      u16(0),
      u32(0),
      u32(1),
      u32(fps),
      u32(0),
      u32(frames.length),
      u32(biggest),
      u32(0xffffffff),
      u32(0),
      u16(0),
      u16(0),
      u16(width),
      u16(height),
    ]);
    const strf = concat([
      u32(40),
      u32(width),
      u32(height),
      u16(1),
      u16(24),
      fourcc("MJPG"),
      u32(width * height * 3),
      u32(0),
      u32(0),
      u32(0),
      u32(0),
    ]);
    const hdrl = list(
      "hdrl",
      concat([chunk("avih", avih), list("strl", concat([chunk("strh", strh), chunk("strf", strf)]))]),
    );
    const index = [];
    let offset = 4;
    const movieChunks = frames.map((f) => {
      const c = chunk("00dc", f);
      index.push(concat([fourcc("00dc"), u32(0x10), u32(offset), u32(f.length)]));
      offset += c.length;
      return c;
    });
    const body = concat([fourcc("AVI "), hdrl, list("movi", concat(movieChunks)), chunk("idx1", concat(index))]);
    parts.push(fourcc("RIFF"), u32(body.length), body);
    let binary = "";
    for (const byte of concat(parts)) binary += String.fromCharCode(byte);
    return btoa(binary);
  });
}

test("a pasted video is stored under videos/ and plays and seeks in the preview", async () => {
  const base64 = await makeVideoInPage(app);
  await setEditor(app, "");
  await pasteInEditor(app, { files: [{ name: "泄洪.avi", type: "", base64 }] });
  const text = await waitForEditor(app, (t) => t.includes("videofile://"));
  const id = /videofile:\/\/([A-Za-z0-9_-]+)/.exec(text)[1];
  assert.equal(text, `\n<video src="videofile://${id}" controls></video>\n`);
  await waitForToast(app, "已暂存视频，提交时会自动上传到目标项目");
  const record = await recordOf(app, "videos", id);
  assert.equal(path.dirname(record.path), app.profile.videos);
  assert.equal(record.type, undefined);
  assert.equal(fs.readFileSync(record.path).toString("base64"), base64);

  await showPreview(app);
  await app.waitFor(
    () => {
      const video = document.querySelector(".app-preview video");
      return video && video.hasAttribute("controls") && video.readyState >= 1 && Math.abs(video.duration - 3) < 0.2;
    },
    { timeout: 20000 },
  );
  const seeked = await app.execAsync(
    () =>
      new Promise((resolve) => {
        const video = document.querySelector(".app-preview video");
        video.addEventListener("seeked", () => resolve(video.currentTime), {
          once: true,
        });
        video.currentTime = 2;
      }),
  );
  assert.ok(Math.abs(seeked - 2) < 0.2, `seeked to ${seeked}`);
  await app.execAsync(() => {
    const video = document.querySelector(".app-preview video");
    video.muted = true;
    video.currentTime = 0;
    return video.play();
  });
  await app.waitFor(
    () => {
      const video = document.querySelector(".app-preview video");
      return !video.paused && video.currentTime > 0.3;
    },
    { timeout: 20000 },
  );
});

// Stages bytes through the host as the page does and records them under `id`.
async function stageAs(target, table, command, id, name, bytes) {
  const stored = await target.invoke(command, {
    name,
    dataBase64: bytes.toString("base64"),
  });
  await putRecords(target, table, [{ id, path: stored.path, name, size: bytes.length, createdAt: Date.now() }]);
  return stored.path;
}

test("deleting a note removes its media but keeps what another note links", async () => {
  const own = makeProfile();
  const other = await launchApp({ display: display.display, profile: own });
  try {
    const ownImage = await stageAs(other, "images", "import_image_file", "own-img", "own.png", PNG);
    const sharedImage = await stageAs(other, "images", "import_image_file", "shared-img", "shared.png", PNG);
    const ownFile = await stageAs(
      other,
      "attachments",
      "import_attachment_file",
      "own_doc",
      "记录.txt",
      Buffer.from("记录"),
    );
    await seedDrafts(other, [
      {
        id: "draft_keep",
        body: "# 保留的笔记\n\n复制过来的图：![](localimage://shared-img)",
      },
      {
        id: "draft_gone",
        body: "# 要删除的笔记\n\n![](localimage://own-img)\n![](localimage://shared-img)\n[记录](localattachment://own_doc)",
      },
    ]);
    const index = await other.waitFor(() => {
      const titles = [...document.querySelectorAll(".kp-note-title")].map((e) => e.textContent);
      const i = titles.indexOf("要删除的笔记");
      return i >= 0 ? String(i + 1) : null;
    });
    await other.click(`.kp-notes-list > li:nth-child(${index}) .kp-note-delete`);
    await other.waitFor(() => document.querySelector(".btn-danger"));
    await other.click(".btn-danger");
    // The note's media go one after the other: wait for both.
    for (let i = 0; i < 100 && (fs.existsSync(ownImage) || fs.existsSync(ownFile)); i++) await sleep(100);

    assert.equal(fs.existsSync(ownImage), false, "the note's own picture is deleted");
    assert.equal(fs.existsSync(ownFile), false, "the note's own attachment is deleted");
    assert.equal(fs.existsSync(sharedImage), true, "the picture the other note links stays");
    assert.deepEqual(
      (await tableRecords(other, "images")).map((r) => r.id),
      ["shared-img"],
    );
    assert.deepEqual(await tableRecords(other, "attachments"), []);
    assert.deepEqual(
      (await storedDrafts(other)).map((d) => d.id),
      ["draft_keep"],
    );
  } finally {
    await other.stop();
  }
});

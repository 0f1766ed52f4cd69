// Pasting from the real X clipboard with the real keys: screenshots in the
// formats screenshot tools and office programs offer, files copied in a file
// manager, HTML from a word processor and from a web browser, and what happens when the clipboard's
// owner is too large, hangs or goes away in the middle of a paste.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, makeProfile, sleep, toolsDir } from "./lib/app.mjs";
import { track, killGroup } from "./lib/processes.mjs";
import { startServer } from "./lib/servers.mjs";
import { editorText, setEditorText, tableRecords, watchToasts, waitForToast as waitForAToast } from "./lib/page.mjs";
import { clipboardOffers, xclipOwns as ownClipboard } from "./lib/clipboard.mjs";
import { movePointerToPage } from "./lib/window.mjs";

let display;
let app;
let server;

// A 2×2 PNG, as a screenshot tool would put it on the clipboard.
const PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==",
  "base64",
);

const IMAGE_TOAST = "已暂存图片，提交时会自动上传到目标项目";
const LINK = /local(image|attachment):\/\/([A-Za-z0-9_-]+)|videofile:\/\/([A-Za-z0-9_-]+)/g;

before(async () => {
  display = await startDisplay();
  app = await launchApp({ display: display.display, profile: makeProfile() });
  server = await startServer({ "/pic.png": { type: "image/png", body: PNG } });
  await watchToasts(app);
  // The first real click gives the web view the keyboard.
  await app.click(".cm-content");
});

after(async () => {
  await app?.stop();
  await display?.stop();
  await server?.close();
});

const x11 = () => ({ ...process.env, DISPLAY: display.display, GSETTINGS_BACKEND: "memory", NO_AT_BRIDGE: "1" });

const waitForToast = (text, timeout = 10000) => waitForAToast(app, text, timeout);
const clearToasts = () => app.exec(() => (window.__toasts = []));

const setEditor = (text, anchor, head) => setEditorText(app, text, anchor, head);

async function waitForEditor(predicate, timeout = 10000) {
  const start = Date.now();
  let last;
  while (Date.now() - start < timeout) {
    last = await editorText(app);
    if (predicate(last)) return last;
    await sleep(100);
  }
  assert.fail(`editor text not as expected: ${JSON.stringify(last)}`);
}

const pressCtrlV = () => app.xdotool("key", "--clearmodifiers", "ctrl+v");

const offered = (target) => clipboardOffers(display.display, target);

// xclip owns the clipboard with one target, as a screenshot tool does.
const xclipOwns = (target, bytes) => ownClipboard(display.display, app.profile.root, target, bytes);

// The clipboard-owner tool offers several targets at once, as office
// programs and file managers do.
async function toolOwns(offers, options = []) {
  const child = track(
    spawn(path.join(toolsDir, "kp_clipboard_owner"), [...options, ...offers.map(([t, source]) => `${t}=${source}`)], {
      env: x11(),
      stdio: ["ignore", "pipe", "inherit"],
      detached: true,
    }),
  );
  let out = "";
  for await (const chunk of child.stdout) {
    out += chunk;
    if (out.includes("ready\n")) break;
  }
  assert.match(out, /ready/);
  await offered(offers[0][0]);
  return { stop: () => killGroup(child) };
}

async function withOwner(owner, fn) {
  try {
    return await fn();
  } finally {
    owner.stop();
  }
}

// The X windows of the app that are shown (the main window's and its menus').
function appWindows() {
  try {
    return app.xdotool("search", "--onlyvisible", "--pid", String(app.child.pid), "--name", ".*").split("\n");
  } catch {
    return [];
  }
}

async function waitUntil(check, what, timeout = 10000) {
  const start = Date.now();
  while (!check()) {
    if (Date.now() - start > timeout) assert.fail(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

const recordOf = async (table, id) => (await tableRecords(app, table)).find((r) => r.id === id);
const mediaFiles = (dir) => (fs.existsSync(dir) ? fs.readdirSync(dir).sort() : []);

// A 24-bit BMP of width × height pixels of one colour, rows padded to 4 bytes.
function bmp(width, height, [r, g, b]) {
  const row = Math.ceil((width * 3) / 4) * 4;
  const out = Buffer.alloc(54 + row * height);
  out.write("BM", 0, "latin1");
  out.writeUInt32LE(out.length, 2);
  out.writeUInt32LE(54, 10);
  out.writeUInt32LE(40, 14);
  out.writeInt32LE(width, 18);
  out.writeInt32LE(height, 22);
  out.writeUInt16LE(1, 26);
  out.writeUInt16LE(24, 28);
  out.writeUInt32LE(row * height, 34);
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) out.set([b, g, r], 54 + y * row + x * 3);
  return out;
}

function pngChunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(zlib.crc32(body));
  return Buffer.concat([length, body, crc]);
}

// A PNG whose header announces width × height RGB pixels; only the first row follows.
function bigPngHeader(width, height) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([
    PNG.subarray(0, 8),
    pngChunk("IHDR", ihdr),
    pngChunk("IDAT", zlib.deflateSync(Buffer.alloc(1 + width * 3))),
    pngChunk("IEND", Buffer.alloc(0)),
  ]);
}

// Width and height from a PNG's header; null when the bytes are not a PNG.
function pngSize(bytes) {
  if (!bytes.subarray(0, 8).equals(PNG.subarray(0, 8))) return null;
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

// A real JPEG, encoded by the web view's own canvas.
async function jpeg() {
  const base64 = await app.exec(() => {
    const canvas = document.createElement("canvas");
    canvas.width = 4;
    canvas.height = 3;
    const g = canvas.getContext("2d");
    g.fillStyle = "#3366cc";
    g.fillRect(0, 0, 4, 3);
    return canvas.toDataURL("image/jpeg", 0.9).split(",")[1];
  });
  return Buffer.from(base64, "base64");
}

const pictures = [
  {
    label: "a PNG screenshot",
    own: () => xclipOwns("image/png", PNG),
    alt: "截图.png",
    mime: "image/png",
    stored: () => PNG,
  },
  {
    label: "a JPEG",
    own: async () => xclipOwns("image/jpeg", (pictures[1].bytes = await jpeg())),
    alt: "截图.jpeg",
    mime: "image/jpeg",
    stored: () => pictures[1].bytes,
  },
  {
    label: "a BMP, re-encoded as PNG",
    own: () => xclipOwns("image/bmp", bmp(3, 2, [200, 30, 30])),
    alt: "截图.png",
    mime: "image/png",
    size: [3, 2],
  },
  {
    label: "a TIFF beside a BMP (an office program's offer), re-encoded as PNG",
    own: () => {
      const source = path.join(app.profile.root, "source.png");
      fs.writeFileSync(source, PNG);
      return toolOwns([
        ["image/tiff", `convert:${source}`],
        ["image/bmp", `convert:${source}`],
        ["text/plain", source],
      ]);
    },
    alt: "截图.png",
    mime: "image/png",
    size: [2, 2],
  },
];

for (const picture of pictures) {
  test(`Ctrl+V of ${picture.label} stages it under images/ and links it at the cursor`, async () => {
    await clearToasts();
    await setEditor("测量水位记录", 2, 4);
    const text = await withOwner(await picture.own(), async () => {
      pressCtrlV();
      return waitForEditor((t) => t.includes("localimage://"));
    });
    const id = /localimage:\/\/([A-Za-z0-9_-]+)/.exec(text)[1];
    // Inserted at the cursor; the selected text stays.
    assert.equal(text, `测量水位\n![${picture.alt}](localimage://${id})\n记录`);
    await waitForToast(IMAGE_TOAST);

    const record = await recordOf("images", id);
    assert.equal(path.dirname(record.path), app.profile.images);
    assert.match(path.basename(record.path), new RegExp(`^截图_\\d+\\.${picture.alt.split(".")[1]}$`));
    const bytes = fs.readFileSync(record.path);
    if (picture.stored) assert.deepEqual(bytes, picture.stored());
    else assert.deepEqual(pngSize(bytes), picture.size);
    assert.deepEqual(
      { name: record.name, type: record.type, size: record.size },
      { name: picture.alt, type: picture.mime, size: bytes.length },
    );
  });
}

test("the editor's context-menu Paste takes a screenshot the same way", async () => {
  await clearToasts();
  await setEditor("");
  const text = await withOwner(await xclipOwns("image/png", PNG), async () => {
    const box = await app.exec(() => {
      const r = document.querySelector(".cm-content").getBoundingClientRect();
      return { x: r.left + 30, y: r.top + 10 };
    });
    await movePointerToPage(app, box.x, box.y);
    const windows = appWindows();
    app.xdotool("click", "3");
    // The menu is a window of its own; once it is shown it has the keyboard.
    await waitUntil(() => appWindows().some((w) => !windows.includes(w)), "the context menu");
    try {
      // The menu's 粘贴 item by the keyboard: with nothing selected, 剪切 and
      // 复制 are disabled, so the first item Down reaches is 粘贴.
      app.xdotool("key", "Down", "Return");
      return await waitForEditor((t) => t.includes("localimage://"));
    } finally {
      if (appWindows().length > windows.length) app.xdotool("key", "Escape");
    }
  });
  assert.match(text, /^\n!\[截图\.png\]\(localimage:\/\/[A-Za-z0-9_-]+\)\n$/);
  await waitForToast(IMAGE_TOAST);
});

function fileUri(file) {
  return "file://" + file.split("/").map(encodeURIComponent).join("/");
}

const fileLists = [
  {
    label: "a file copied in GNOME's file manager",
    files: ["报告 第1版.pdf"],
    own: (uris) => xclipOwns("x-special/gnome-copied-files", `copy\n${uris.join("\n")}`),
  },
  {
    label: "a PDF and an MP4 copied together",
    files: ["检查记录.pdf", "泄洪.mp4"],
    own: (uris) => xclipOwns("x-special/gnome-copied-files", `copy\n${uris.join("\n")}`),
  },
  {
    label: "files cut in a file manager offering every list format",
    files: ["坝体.png", "notes.txt"],
    own: (uris) => {
      const list = path.join(app.profile.root, "list.txt");
      fs.writeFileSync(list, `cut\n${uris.join("\n")}`);
      const plain = path.join(app.profile.root, "plain.txt");
      fs.writeFileSync(plain, uris.join("\n"));
      return toolOwns([
        ["x-special/gnome-copied-files", list],
        ["text/uri-list", plain],
        ["text/plain", plain],
      ]);
    },
  },
  {
    label: "a text/uri-list with CRLF line ends",
    files: ["clip.MOV", "data.xlsx"],
    own: (uris) => xclipOwns("text/uri-list", `# two files\r\n${uris.join("\r\n")}\r\n`),
  },
  {
    label: "KDE's list",
    files: ["扫描件.JPEG"],
    own: (uris) => xclipOwns("application/x-kde4-urilist", uris.join("\r\n")),
  },
];

const KIND_OF = {
  pdf: "attachment",
  mp4: "video",
  png: "image",
  txt: "attachment",
  mov: "video",
  xlsx: "attachment",
  jpeg: "image",
};
const DIR_OF = { image: "images", video: "videos", attachment: "attachments" };

for (const list of fileLists) {
  test(`Ctrl+V of ${list.label} imports every file like a drop from the file manager`, async () => {
    await clearToasts();
    const sources = list.files.map((name, i) => {
      const file = path.join(app.profile.root, "copied", name);
      fs.mkdirSync(path.dirname(file), { recursive: true });
      fs.writeFileSync(file, `${name} content ${i}`);
      return file;
    });
    await setEditor("前文\n后文", 2);
    const text = await withOwner(await list.own(sources.map(fileUri)), async () => {
      pressCtrlV();
      return waitForEditor((t) => [...t.matchAll(LINK)].length === sources.length);
    });
    await waitForToast(`${sources.length} 个文件已插入（本地暂存，提交时自动上传）`);

    const links = [...text.matchAll(LINK)];
    const expectedLines = [];
    for (const [i, source] of sources.entries()) {
      const name = path.basename(source);
      const kind = KIND_OF[name.split(".").pop().toLowerCase()];
      const id = links[i][2] ?? links[i][3];
      const record = await recordOf(DIR_OF[kind], id);
      assert.equal(record.name, name);
      assert.equal(path.dirname(record.path), app.profile[DIR_OF[kind]]);
      assert.equal(fs.readFileSync(record.path, "utf8"), fs.readFileSync(source, "utf8"));
      expectedLines.push(
        kind === "image"
          ? `![${name}](localimage://${id})`
          : kind === "video"
            ? `<video src="videofile://${id}" controls></video>`
            : `[${name}](localattachment://${id})`,
      );
    }
    assert.equal(text, `前文\n${expectedLines.join("\n")}\n\n后文`);
    // The sources stay where they were, also after a cut.
    for (const source of sources) assert.ok(fs.existsSync(source));
  });
}

test("Word-like HTML with a table and a picture from a web server is converted, the picture staged", async () => {
  await clearToasts();
  await setEditor("");
  const html =
    `<html xmlns:o="urn:schemas-microsoft-com:office:office"><body>` +
    `<p class="MsoNormal">坝顶高程复核<o:p></o:p></p>` +
    `<table class="MsoTableGrid" border="1"><tr><td><p class="MsoNormal">部位</p></td><td><p class="MsoNormal">高程</p></td></tr>` +
    `<tr><td><p class="MsoNormal">坝顶</p></td><td><p class="MsoNormal">105.5</p></td></tr></table>` +
    `<p class="MsoNormal"><img width="2" height="2" src="${server.origin}/pic.png"></p></body></html>`;
  const before = mediaFiles(app.profile.images);
  const text = await withOwner(await xclipOwns("text/html", html), async () => {
    pressCtrlV();
    return waitForEditor((t) => t.includes("localimage://"));
  });
  assert.match(text, /坝顶高程复核/);
  assert.match(text, /\| *部位 *\| *高程 *\|/);
  assert.match(text, /\| *坝顶 *\| *105\.5 *\|/);
  const id = /localimage:\/\/([A-Za-z0-9_-]+)/.exec(text)[1];
  const record = await recordOf("images", id);
  assert.deepEqual(fs.readFileSync(record.path), PNG);
  assert.equal(mediaFiles(app.profile.images).length, before.length + 1);
});

test("HTML copied from a web page keeps its heading, link and table", async () => {
  await clearToasts();
  await setEditor("前文\n");
  // What a browser offers for a selection: a charset prefix and the fragment
  // between its markers, entities and all.
  const html =
    `<meta charset='utf-8'><html><head></head><body><!--StartFragment-->` +
    `<h2>汛期巡查</h2><p>详见<a href="https://water.example.org/report?id=7&amp;lang=zh">巡查报告</a>。</p>` +
    `<table><thead><tr><th>部位</th><th>水位 (m)</th></tr></thead>` +
    `<tbody><tr><td>上游</td><td>102.3</td></tr><tr><td>下游</td><td>87.1</td></tr></tbody></table>` +
    `<!--EndFragment--></body></html>`;
  const text = await withOwner(await xclipOwns("text/html", html), async () => {
    pressCtrlV();
    return waitForEditor((t) => t.includes("87.1"));
  });
  const lines = text.split("\n").map((line) => line.trim());
  assert.equal(lines[0], "前文");
  assert.ok(lines.includes("## 汛期巡查"), text);
  assert.ok(lines.includes("详见[巡查报告](https://water.example.org/report?id=7&lang=zh)。"), text);
  const row = (cells) => lines.find((line) => line.replace(/ +/g, "") === `|${cells.join("|")}|`);
  assert.ok(row(["部位", "水位(m)"]), text);
  assert.ok(row(["上游", "102.3"]), text);
  assert.ok(row(["下游", "87.1"]), text);
  assert.ok(
    lines.some((line) => /^\|(\s*:?-{3,}:?\s*\|){2}$/.test(line)),
    "a header separator follows the first row",
  );
  assert.ok(!text.includes("StartFragment") && !text.includes("<"), text);
});

test("a 4,000-row table pasted as text arrives whole, and the rows in view get their colours", async () => {
  await setEditor("");
  const rows = Array.from(
    { length: 4000 },
    (_, i) => `| ${i} | **G${i}** | see [r${i}](https://x.invalid/${i}) \`c${i}\` |`,
  );
  const text = ["| n | gate | note |", "|--:|:-----|------|", ...rows].join("\n");
  await withOwner(await xclipOwns("UTF8_STRING", Buffer.from(text)), async () => {
    pressCtrlV();
    await app.waitFor(
      (n) =>
        (document.querySelector(".cm-content").cmTile?.root?.view ?? document.querySelector(".cm-content").cmView.view)
          .state.doc.length === n,
      { args: [text.length], timeout: 30000 },
    );
  });
  // The view follows the cursor to the last rows; their bold cells and code
  // read as such once parsed around there (the paste itself parses no more
  // than a screen's worth around the cursor).
  const seen = await app.waitFor(
    () => {
      const inEditor = (word) =>
        [...document.querySelectorAll(".cm-content .cm-line *")].find(
          (e) => e.childElementCount === 0 && e.textContent.includes(word),
        );
      const bold = inEditor("G3999");
      const code = inEditor("c3999");
      if (!bold || !code) return null;
      const weight = Number(getComputedStyle(bold).fontWeight);
      const colour = getComputedStyle(code).color;
      return weight >= 600 && colour === "rgb(225, 29, 72)" ? { weight, colour } : null;
    },
    { timeout: 20000 },
  );
  assert.ok(seen);
});

test("when the clipboard holds HTML and a picture, the HTML is pasted and the picture left alone", async () => {
  await clearToasts();
  await setEditor("");
  const htmlFile = path.join(app.profile.root, "office.html");
  fs.writeFileSync(htmlFile, "<p><b>溢洪道</b>闸门启闭记录</p>");
  const pngFile = path.join(app.profile.root, "office.png");
  fs.writeFileSync(pngFile, PNG);
  const before = mediaFiles(app.profile.images);
  const text = await withOwner(
    await toolOwns([
      ["image/png", pngFile],
      ["text/html", htmlFile],
      ["text/plain", htmlFile],
    ]),
    async () => {
      pressCtrlV();
      return waitForEditor((t) => t.includes("闸门"));
    },
  );
  assert.equal(text, "**溢洪道**闸门启闭记录");
  // A screenshot pasted afterwards is the only picture that arrives: a read
  // of the office program's picture would have been started before it.
  const after = await withOwner(await xclipOwns("image/png", PNG), async () => {
    pressCtrlV();
    return waitForEditor((t) => t.includes("localimage://"));
  });
  assert.match(after, /^\*\*溢洪道\*\*闸门启闭记录\n!\[截图\.png\]\(localimage:\/\/[A-Za-z0-9_-]+\)\n$/);
  assert.equal(mediaFiles(app.profile.images).length, before.length + 1);
});

test("a clipboard picture beyond 100 MB decoded is refused with a message, nothing written", async () => {
  await clearToasts();
  await setEditor("正文");
  const before = mediaFiles(app.profile.images);
  await withOwner(await xclipOwns("image/png", bigPngHeader(8000, 4000)), async () => {
    pressCtrlV();
    await waitForToast("剪贴板中的图片太大，未粘贴");
  });
  assert.equal(await editorText(app), "正文");
  assert.deepEqual(mediaFiles(app.profile.images), before);
});

test("an owner that quits in the middle of the paste makes it fail with a message, nothing written", async () => {
  await clearToasts();
  await setEditor("正文");
  const pngFile = path.join(app.profile.root, "vanishing.png");
  fs.writeFileSync(pngFile, PNG);
  const before = mediaFiles(app.profile.images);
  await withOwner(await toolOwns([["image/png", pngFile]], ["--vanish-on", "image/png"]), async () => {
    pressCtrlV();
    // Well before the owner timeout: the host sees the owner gone.
    await waitForToast("读取剪贴板失败，请重新复制后再粘贴", 5000);
  });
  assert.equal(await editorText(app), "正文");
  assert.deepEqual(mediaFiles(app.profile.images), before);
});

test("the window keeps working while a hung owner is read, and the paste then fails", async () => {
  await clearToasts();
  await setEditor("");
  const pngFile = path.join(app.profile.root, "hung.png");
  fs.writeFileSync(pngFile, PNG);
  await withOwner(await toolOwns([["image/png", pngFile]], ["--stall-on", "image/png"]), async () => {
    pressCtrlV();
    // Typing goes on while the host waits for the owner.
    app.xdotool("type", "--delay", "30", "abc");
    await waitForEditor((t) => t === "abc", 5000);
    await waitForToast("读取剪贴板失败，请重新复制后再粘贴", 20000);
  });
  assert.equal(await editorText(app), "abc");
});

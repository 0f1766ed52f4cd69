// The program killed (SIGKILL to all its processes at once) at a random moment
// while media are being stored: a note package of several MB of pictures
// imported through the File menu, or pictures of pasted HTML downloaded from a
// slow web server on 127.0.0.1 (the clipboard is the real X clipboard, the
// keys real keys). After each restart the store opens, and the media folders
// hold exactly the files the records name: no partial file, no file that no
// record names, no record without its file, and every file whole.
//
// KP_KILL_ROUNDS sets the number of rounds (a few in the suite; `make faults`
// runs 200). KP_KILL_SEED makes a run repeatable.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, makeProfile, sleep, until } from "./lib/app.mjs";
import { killGroup } from "./lib/processes.mjs";
import { seededRandom } from "./lib/seededRandom.mjs";
import { editorText, putRecords, tableRecords } from "./lib/page.mjs";
import { chooseFileMenuItem, dialogScript, makeNotePackage } from "./lib/fileMenu.mjs";
import { startServer } from "./lib/servers.mjs";
import { xclipOwns } from "./lib/clipboard.mjs";

const ROUNDS = Number(process.env.KP_KILL_ROUNDS ?? 4);
const { random, firstSeed } = seededRandom();

// A PNG signature and header, then bytes that differ from picture to picture
// (so that any mix or cut of two files is seen).
function picture(size) {
  const head = Buffer.from("89504e470d0a1a0a0000000d49484452000000020000000208020000", "hex");
  return Buffer.concat([head, crypto.randomBytes(size - head.length)]);
}
const digest = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex");

const PACKAGE_PICTURES = 12;
const PACKAGE_PICTURE_BYTES = 700 * 1024;
const DOWNLOADS = 3;
const DOWNLOAD_BYTES = 256 * 1024;
const TRICKLE_PIECES = 32;
const FOLDERS = ["images", "attachments", "videos"];
const isPartial = (name) => /^\.kp-[0-9a-f]{16}_\.part$/.test(name);

let display;
let profile;
let server;
let packagePath;
let requests = 0; // picture requests the slow server has had
// The digest of every byte sequence a stored file may hold.
const known = new Set();

before(async () => {
  display = await startDisplay();
  profile = makeProfile();
  const media = Array.from({ length: PACKAGE_PICTURES }, (_, i) => ({
    id: `kill-pic-${i}`,
    kind: "image",
    name: `测点${i}.png`,
    mime: "image/png",
    bytes: picture(PACKAGE_PICTURE_BYTES),
  }));
  for (const m of media) known.add(digest(m.bytes));
  const note = ["# 渗流观测", "", ...media.map((m) => `![${m.name}](localimage://${m.id})`), ""].join("\n");
  packagePath = makeNotePackage(path.join(profile.root, "观测.zip"), note, media);

  // Each picture trickles out in small pieces over one to three seconds.
  const pictures = Array.from({ length: DOWNLOADS }, () => picture(DOWNLOAD_BYTES));
  for (const p of pictures) known.add(digest(p));
  server = await startServer(async (req, res) => {
    const match = /^\/slow-(\d+)\.png/.exec(req.url);
    const body = match && pictures[Number(match[1])];
    if (!body) return res.writeHead(404).end();
    requests++;
    res.writeHead(200, { "Content-Type": "image/png", "Content-Length": body.length });
    const pause = 30 + Number(match[1]) * 30;
    const piece = Math.ceil(body.length / TRICKLE_PIECES);
    for (let at = 0; at < body.length && !res.destroyed; at += piece) {
      res.write(body.subarray(at, at + piece));
      await sleep(pause);
    }
    res.end();
  });
});

after(async () => {
  await server?.close();
  await display?.stop();
});

// The files in the media folders, by path, and the temporary ones among them.
function mediaFolders() {
  const files = [];
  const partial = [];
  for (const folder of FOLDERS) {
    const dir = path.join(profile.appData, folder);
    if (!fs.existsSync(dir)) continue;
    for (const name of fs.readdirSync(dir)) (isPartial(name) ? partial : files).push(path.join(dir, name));
  }
  return { files: files.sort(), partial };
}

async function recordedPaths(app) {
  const paths = [];
  for (const table of FOLDERS) for (const record of await tableRecords(app, table)) paths.push(record.path);
  return paths.sort();
}

// Waits until the folders hold exactly the files the records name (the page
// removes the files of a killed run that no record names a moment after it
// started), and checks every file is whole.
async function checkMedia(app, round) {
  assert.deepEqual(mediaFolders().partial, [], `round ${round}: temporary files survived the start`);
  let last = {};
  try {
    await until(
      async () => {
        last = { files: mediaFolders().files, records: await recordedPaths(app) };
        return JSON.stringify(last.files) === JSON.stringify(last.records);
      },
      "the media folders to hold exactly the recorded files",
      30000,
    );
  } catch {
    const stray = last.files.filter((f) => !last.records.includes(f));
    const missing = last.records.filter((r) => !last.files.includes(r));
    assert.fail(
      `round ${round}: files no record names ${JSON.stringify(stray)}, records without a file ${JSON.stringify(missing)}`,
    );
  }
  for (const file of last.files)
    assert.ok(known.has(digest(fs.readFileSync(file))), `round ${round}: ${file} is not whole`);
  return last.files.length;
}

// Pastes HTML with the slow server's pictures as the user does (real
// clipboard, Ctrl+V) and waits until the downloads have begun.
async function pasteSlowPictures(app, n) {
  await app.click(".kp-sidebar-new");
  await until(async () => (await editorText(app)) === "", "an empty note after 新建笔记", 10000);
  await app.click(".cm-content");
  const tag = `渗压计读数 ${n}`;
  const images = Array.from({ length: DOWNLOADS }, (_, i) => `<img src="${server.origin}/slow-${i}.png?round=${n}">`);
  const html = `<meta charset="utf-8"><p>${tag}</p><p>${images.join("")}</p>`;
  const owner = await xclipOwns(display.display, profile.root, "text/html", Buffer.from(html));
  const asked = requests;
  app.xdotool("key", "--clearmodifiers", "ctrl+v");
  await until(() => requests > asked, "the pasted pictures' downloads to begin", 20000);
  return owner;
}

test(`${ROUNDS} kills while a package is imported or pictures are downloaded leave no partial or unrecorded media file`, async () => {
  // partialSwept: temporary files a kill left (the host removes them at start);
  // unrecordedRemoved: whole files of the killed round that no record named
  // (the page removes them); replacedRemoved: files of an earlier import whose
  // records a later import of the same package replaced.
  const figures = {
    rounds: 0,
    imports: 0,
    downloads: 0,
    partialSwept: 0,
    unrecordedRemoved: 0,
    replacedRemoved: 0,
    maxFiles: 0,
  };

  // One picture stored and recorded before the rounds: the store is not empty
  // (a store without any record removes nothing, see the page's orphans.ts).
  {
    const app = await launchApp({ display: display.display, profile });
    try {
      const bytes = picture(4096);
      known.add(digest(bytes));
      const stored = await app.invoke("import_image_file", { name: "基准.png", dataBase64: bytes.toString("base64") });
      await putRecords(app, "images", [
        {
          id: "kill-seed",
          path: stored.path,
          name: stored.name,
          type: "image/png",
          size: bytes.length,
          createdAt: Date.now(),
        },
      ]);
    } finally {
      await app.quit();
    }
  }

  let before = { files: [], partial: [], written: [] };
  let roundStartedAt = 0;
  for (let n = 1; n <= ROUNDS + 1; n++) {
    const app = await launchApp({
      display: display.display,
      profile,
      env: { KESTRELPAD_DIALOG_SCRIPT: dialogScript(profile.root, [packagePath]) },
    });
    let owner;
    try {
      // What the kill left: temporary files (removed by the host at start)
      // and files without records (removed by the page soon after).
      figures.partialSwept += before.partial.length;
      const count = await checkMedia(app, n - 1);
      for (const { file, writtenAt } of before.written)
        if (!fs.existsSync(file)) figures[writtenAt >= roundStartedAt ? "unrecordedRemoved" : "replacedRemoved"]++;
      figures.maxFiles = Math.max(figures.maxFiles, count);
      if (n > ROUNDS) break;
      if (n % 10 === 0) console.log(`after ${n - 1} kills:`, JSON.stringify(figures));

      let delay;
      roundStartedAt = Date.now();
      if (n % 2 === 1) {
        figures.imports++;
        await chooseFileMenuItem(app, "从压缩包导入");
        delay = random() * 3000;
      } else {
        figures.downloads++;
        owner = await pasteSlowPictures(app, n);
        delay = 200 + random() * 3000;
      }
      await sleep(delay);
      killGroup(app.child, "SIGKILL");
      await app.exited(10000);
      before = mediaFolders();
      before.written = before.files.map((file) => ({ file, writtenAt: fs.statSync(file).mtimeMs }));
      figures.rounds++;
    } finally {
      owner?.stop();
      await app.stop();
    }
  }
  console.log(`media kills (seed ${firstSeed}):`, JSON.stringify(figures));
});

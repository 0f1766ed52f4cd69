// File I/O of the real app against the tool that does the same work, each pair
// run alternately in this script:
//  a. a 50 MB video pasted into the editor, from the paste to the link in the
//     text (the page hands the bytes to the host, which stores them), against
//     `base64 -d` of the same bytes to a file; the Base64-in-JSON form of the
//     same command is timed beside it. Then the same video as a user pastes
//     it: copied in the file manager (the real X clipboard) and pasted with a
//     real Ctrl+V, timed in the page from the key to the link, against
//     `base64 -d` and against `cp` + `sync` of the file;
//  b. a dropped 1 GB file (import_dropped_file, what a drop from the file
//     manager runs) against `cp`, with the app's resident memory sampled while
//     it copies;
//  c. a 100 MB picture downloaded from a loopback HTTP server
//     (import_url_image, what pasted HTML with a web picture runs) against
//     `curl -o`.
// The app syncs each stored file to disk before giving it its name (so that
// a file a record names is whole after a power cut too); b and c are also
// given against the tool followed by `sync FILE`, which does the same.
// The app's times are taken in the page, around the call, so WebDriver's own
// round trip is not counted. Dirty pages are flushed (`sync`) before every
// timed run, so no run pays for the writes of the one before.
import { execFileSync, spawn } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import { once } from "node:events";
import path from "node:path";
import { startDisplay } from "../e2e/lib/display.mjs";
import { launchApp, makeProfile } from "../e2e/lib/app.mjs";
import { copiedFiles, xclipOwns } from "../e2e/lib/clipboard.mjs";
import { median, fmt } from "./lib.mjs";

const runs = Number(process.env.BENCH_RUNS || 3);
const MiB = 1024 * 1024;
const VIDEO_BYTES = 50 * MiB;
const DROP_BYTES = 1024 * MiB;
const PICTURE_BYTES = 100 * MiB;
const GOALS = { video: 1.5, drop: 1.2, download: 1.2 };

// The same bytes in Node and in the page: every value, no long runs.
const patternSource = `(size) => {
  const bytes = new Uint8Array(size);
  for (let i = 0; i < size; i++) bytes[i] = (i * 7919) >>> 3;
  return bytes;
}`;
const pattern = eval(patternSource);

const sha256 = (file) => {
  const hash = crypto.createHash("sha256");
  const fd = fs.openSync(file, "r");
  const buffer = Buffer.alloc(8 * MiB);
  for (let n; (n = fs.readSync(fd, buffer)) > 0;)
    hash.update(buffer.subarray(0, n));
  fs.closeSync(fd);
  return hash.digest("hex");
};

// Wall time of a command line, in ms. Run without blocking this script, whose
// own HTTP server may be what the command talks to.
async function timed(command, args) {
  execFileSync("sync");
  const t0 = performance.now();
  const child = spawn(command, args, {
    stdio: ["ignore", "ignore", "inherit"],
  });
  const [status] = await once(child, "exit");
  const ms = performance.now() - t0;
  if (status !== 0) throw new Error(`${command} failed (${status})`);
  return ms;
}

// Resident memory of one process, from /proc: now and its peak so far, in MiB.
function memory(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, "utf8");
  const kib = (key) =>
    Number(new RegExp(`^${key}:\\s+(\\d+)`, "m").exec(status)[1]);
  return { rss: kib("VmRSS") / 1024, peak: kib("VmHWM") / 1024 };
}

// The one file a command stored in `dir`; checked against `expected`, then removed.
function takeStored(dir, expectedHash, what) {
  const files = fs.readdirSync(dir);
  if (files.length !== 1)
    throw new Error(`${what}: ${files.length} files in ${dir}`);
  const stored = path.join(dir, files[0]);
  if (sha256(stored) !== expectedHash)
    throw new Error(`${what}: stored bytes differ`);
  fs.rmSync(stored);
}

// Runs an async function in the page and returns the milliseconds it took there.
async function timedInPage(app, fn, ...args) {
  execFileSync("sync");
  return app.execAsync(
    `async (...args) => {
      const t0 = performance.now();
      await (${fn})(...args);
      return performance.now() - t0;
    }`,
    ...args,
  );
}

const line = (label, app, ref, refLabel, goal) => {
  const ratio = median(app) / median(ref);
  console.log(label);
  console.log(
    `  app: ${fmt(median(app))} ms   ${refLabel}: ${fmt(median(ref))} ms   ` +
      `ratio ${fmt(ratio, 2)} (goal ≤ ${goal}) ${ratio <= goal ? "met" : "MISSED"}`,
  );
};

console.log(`median of ${runs} runs after one warm-up round`);
const display = await startDisplay();
const profile = makeProfile();
const work = path.join(profile.root, "bench");
fs.mkdirSync(work);
const app = await launchApp({ display: display.display, profile });
const pid = app.child.pid;
let server;
try {
  // a. A pasted 50 MB video.
  const videoB64 = path.join(work, "video.b64");
  const videoOut = path.join(work, "video.out");
  const video = Buffer.from(pattern(VIDEO_BYTES));
  const videoHash = crypto.createHash("sha256").update(video).digest("hex");
  fs.writeFileSync(videoB64, video.toString("base64"));
  await app.exec(
    `window.__benchVideo = new File([(${patternSource})(arguments[0])], "泄洪闸.mp4", { type: "video/mp4" });`,
    VIDEO_BYTES,
  );
  const pasteVideo = async () => {
    const content = document.querySelector(".cm-content");
    const view = content.cmTile?.root?.view ?? content.cmView?.view;
    view.dispatch({
      changes: { from: 0, to: view.state.doc.length, insert: "" },
    });
    view.focus();
    const data = new DataTransfer();
    data.items.add(window.__benchVideo);
    const event = new Event("paste", { bubbles: true, cancelable: true });
    Object.defineProperty(event, "clipboardData", { value: data });
    content.dispatchEvent(event);
    const start = performance.now();
    while (!view.state.doc.toString().includes("videofile://")) {
      if (performance.now() - start > 120000)
        throw new Error("no video link after two minutes");
      await new Promise((r) => setTimeout(r, 2));
    }
  };
  // The Base64 text the older form of the command takes, made once.
  await app.execAsync(async () => {
    const url = await new Promise((resolve) => {
      const reader = new FileReader();
      reader.onload = () => resolve(String(reader.result));
      reader.readAsDataURL(window.__benchVideo);
    });
    window.__benchVideoB64 = url.slice(url.indexOf(",") + 1);
  });
  const invokeBase64 = () =>
    window.kestrelpad.invoke("import_video_file_data", {
      name: "泄洪闸.mp4",
      dataBase64: window.__benchVideoB64,
    });

  const pasted = [];
  const decoded = [];
  const asJson = [];
  for (let i = 0; i <= runs; i++) {
    // The first round warms every side up and is not counted.
    const p = await timedInPage(app, pasteVideo);
    takeStored(profile.videos, videoHash, "pasted video");
    const d = await timed("sh", [
      "-c",
      `base64 -d "${videoB64}" > "${videoOut}"`,
    ]);
    if (sha256(videoOut) !== videoHash)
      throw new Error("base64 -d wrote other bytes");
    fs.rmSync(videoOut);
    const j = await timedInPage(app, invokeBase64);
    takeStored(profile.videos, videoHash, "video sent as Base64");
    if (i === 0) continue;
    pasted.push(p);
    decoded.push(d);
    asJson.push(j);
  }
  line(
    "a. 50 MB video pasted, paste to link in the editor",
    pasted,
    decoded,
    "base64 -d to a file",
    GOALS.video,
  );
  console.log(
    `  the same bytes as a Base64 argument in JSON (import_video_file_data): ${fmt(median(asJson))} ms`,
  );
  await app.exec(() => {
    delete window.__benchVideo;
    delete window.__benchVideoB64;
  });

  // a′. The same video copied in the file manager and pasted with Ctrl+V.
  const videoFile = path.join(work, "泄洪闸.mp4");
  fs.writeFileSync(videoFile, video);
  const owner = await xclipOwns(
    display.display,
    work,
    "x-special/gnome-copied-files",
    copiedFiles([videoFile]),
  );
  const keyPasted = [];
  const keyDecoded = [];
  const keyCopied = [];
  try {
    for (let i = 0; i <= runs; i++) {
      // An empty editor with the keyboard, and two marks the page takes:
      // the key going down and the link appearing in the text.
      await app.exec(() => {
        const content = document.querySelector(".cm-content");
        const view = content.cmTile?.root?.view ?? content.cmView?.view;
        view.dispatch({
          changes: { from: 0, to: view.state.doc.length, insert: "" },
        });
        view.focus();
        window.__pasteKey = window.__pasteLink = 0;
        window.addEventListener(
          "keydown",
          (e) => {
            if (e.ctrlKey && e.key === "v")
              window.__pasteKey = performance.now();
          },
          { capture: true },
        );
        const observer = new MutationObserver(() => {
          if (!content.textContent.includes("videofile://")) return;
          window.__pasteLink = performance.now();
          observer.disconnect();
        });
        observer.observe(content, {
          childList: true,
          subtree: true,
          characterData: true,
        });
      });
      execFileSync("sync");
      app.xdotool("key", "--clearmodifiers", "ctrl+v");
      const ms = await app.execAsync(async () => {
        const start = performance.now();
        while (!window.__pasteLink) {
          if (performance.now() - start > 120000)
            throw new Error("no video link two minutes after Ctrl+V");
          await new Promise((r) => setTimeout(r, 20));
        }
        if (!window.__pasteKey)
          throw new Error("Ctrl+V never reached the page");
        return window.__pasteLink - window.__pasteKey;
      });
      takeStored(profile.videos, videoHash, "video pasted with Ctrl+V");
      const d = await timed("sh", [
        "-c",
        `base64 -d "${videoB64}" > "${videoOut}"`,
      ]);
      fs.rmSync(videoOut);
      const c = await timed("sh", [
        "-c",
        'cp "$0" "$1" && sync "$1"',
        videoFile,
        videoOut,
      ]);
      fs.rmSync(videoOut);
      if (i === 0) continue;
      keyPasted.push(ms);
      keyDecoded.push(d);
      keyCopied.push(c);
    }
  } finally {
    owner.stop();
  }
  line(
    "a′. the same video copied in the file manager, real Ctrl+V to the link",
    keyPasted,
    keyDecoded,
    "base64 -d to a file",
    GOALS.video,
  );
  line(
    "  the same against cp + sync of the file",
    keyPasted,
    keyCopied,
    "cp + sync",
    GOALS.video,
  );
  fs.rmSync(videoB64);
  fs.rmSync(videoFile);

  // b. A dropped 1 GB file.
  const source = path.join(work, "测量记录.bin");
  const copied = path.join(work, "copied.bin");
  const chunk = Buffer.from(pattern(8 * MiB));
  const fd = fs.openSync(source, "w");
  for (let written = 0; written < DROP_BYTES; written += chunk.length)
    fs.writeSync(fd, chunk);
  fs.closeSync(fd);
  const sourceHash = sha256(source);
  const dropMemoryBefore = memory(pid);
  let dropRssMax = 0;
  const dropped = [];
  const cps = [];
  const cpSyncs = [];
  for (let i = 0; i <= runs; i++) {
    const sampler = setInterval(
      () => (dropRssMax = Math.max(dropRssMax, memory(pid).rss)),
      20,
    );
    const ms = await timedInPage(
      app,
      (p) => window.kestrelpad.invoke("import_dropped_file", { path: p }),
      source,
    );
    clearInterval(sampler);
    takeStored(profile.attachments, sourceHash, "dropped file");
    const c = await timed("cp", [source, copied]);
    fs.rmSync(copied);
    const cs = await timed("sh", [
      "-c",
      'cp "$0" "$1" && sync "$1"',
      source,
      copied,
    ]);
    fs.rmSync(copied);
    if (i === 0) continue;
    dropped.push(ms);
    cps.push(c);
    cpSyncs.push(cs);
  }
  const dropMemoryAfter = memory(pid);
  fs.rmSync(source);
  line(
    "b. 1 GB file dropped (import_dropped_file)",
    dropped,
    cps,
    "cp",
    GOALS.drop,
  );
  line(
    "  the same against cp + sync of the copy",
    dropped,
    cpSyncs,
    "cp + sync",
    GOALS.drop,
  );
  console.log(
    `  app resident memory: ${fmt(dropMemoryBefore.rss)} MiB before, at most ${fmt(dropRssMax)} MiB while copying, ` +
      `${fmt(dropMemoryAfter.rss)} MiB after; peak ${fmt(dropMemoryBefore.peak)} → ${fmt(dropMemoryAfter.peak)} MiB`,
  );

  // c. A 100 MB picture from a loopback server.
  const picture = Buffer.from(pattern(PICTURE_BYTES));
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]).copy(picture);
  const pictureHash = crypto.createHash("sha256").update(picture).digest("hex");
  server = http.createServer((req, res) => {
    res.writeHead(200, {
      "Content-Type": "image/png",
      "Content-Length": picture.length,
    });
    res.end(picture);
  });
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  const url = (n) => `http://127.0.0.1:${server.address().port}/site/${n}.png`;
  const pictureOut = path.join(work, "picture.png");
  const downloadMemoryBefore = memory(pid);
  const downloaded = [];
  const curled = [];
  const curlSyncs = [];
  for (let i = 0; i <= runs; i++) {
    const ms = await timedInPage(
      app,
      (src) => window.kestrelpad.invoke("import_url_image", { src }),
      url(i),
    );
    takeStored(profile.images, pictureHash, "downloaded picture");
    const c = await timed("curl", ["-s", "-f", "-o", pictureOut, url(`c${i}`)]);
    fs.rmSync(pictureOut);
    const cs = await timed("sh", [
      "-c",
      'curl -s -f -o "$0" "$1" && sync "$0"',
      pictureOut,
      url(`s${i}`),
    ]);
    fs.rmSync(pictureOut);
    if (i === 0) continue;
    downloaded.push(ms);
    curled.push(c);
    curlSyncs.push(cs);
  }
  const downloadMemoryAfter = memory(pid);

  line(
    "c. 100 MB picture from 127.0.0.1 (import_url_image)",
    downloaded,
    curled,
    "curl -o",
    GOALS.download,
  );
  line(
    "  the same against curl -o + sync of the file",
    downloaded,
    curlSyncs,
    "curl + sync",
    GOALS.download,
  );
  console.log(
    `  app resident memory: ${fmt(downloadMemoryBefore.rss)} MiB before, ${fmt(downloadMemoryAfter.rss)} MiB after; ` +
      `peak ${fmt(downloadMemoryBefore.peak)} → ${fmt(downloadMemoryAfter.peak)} MiB`,
  );
} finally {
  server?.close();
  await app.stop();
  await display.stop();
  fs.rmSync(profile.root, { recursive: true, force: true });
}

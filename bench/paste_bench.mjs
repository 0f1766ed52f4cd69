// Pasting an HTML fragment with 20 pictures served from 127.0.0.1 into the real
// app, from the paste event until the Markdown with 20 local image links is in
// the editor, against the 20 downloads alone (Node's fetch and curl, one after
// another as the paste does them) run in the same script. Figures only.
//
//   node bench/paste_bench.mjs            (BENCH_RUNS=5, PICTURE_KIB=100)
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import crypto from "node:crypto";
import http from "node:http";
import { once } from "node:events";
import { startDisplay } from "../e2e/lib/display.mjs";
import { launchApp, makeProfile } from "../e2e/lib/app.mjs";
import { median, fmt } from "./lib.mjs";

const runs = Number(process.env.BENCH_RUNS || 5);
const pictureBytes = Number(process.env.PICTURE_KIB || 100) * 1024;
const COUNT = 20;

// PNG signature and header chunk, then filler: the host recognises it as a PNG.
const PNG_HEAD = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAA", "base64");
const pictures = Array.from({ length: COUNT }, () =>
  Buffer.concat([PNG_HEAD, crypto.randomBytes(pictureBytes - PNG_HEAD.length)]),
);

const server = http.createServer((req, res) => {
  const n = Number(/\/p(\d+)\.png/.exec(req.url)?.[1]);
  if (!(n >= 0 && n < COUNT)) return res.writeHead(404).end();
  res.writeHead(200, { "Content-Type": "image/png", "Content-Length": pictures[n].length });
  res.end(pictures[n]);
});
server.listen(0, "127.0.0.1");
await once(server, "listening");
const origin = `http://127.0.0.1:${server.address().port}`;
const urls = (run) => pictures.map((_, i) => `${origin}/p${i}.png?run=${run}`);

async function fetchAll(list) {
  const t0 = performance.now();
  for (const url of list) {
    const response = await fetch(url);
    await response.arrayBuffer();
  }
  return performance.now() - t0;
}

// Asynchronous: the server runs in this process and must keep answering.
const execFileAsync = promisify(execFile);
async function curlAll(list) {
  const t0 = performance.now();
  for (const url of list) await execFileAsync("curl", ["-s", "-o", "/dev/null", url]);
  return performance.now() - t0;
}

// Pastes the fragment into the editor and resolves with the milliseconds until
// all links are local.
function pasteInApp(app, list) {
  return app.execAsync((pictureUrls, count) => {
    const content = document.querySelector(".cm-content");
    const view = content.cmTile?.root?.view ?? content.cmView?.view;
    view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: "" } });
    const html = pictureUrls.map((u, i) => `<p>图 ${i + 1}<img src="${u}" alt="p${i}"></p>`).join("");
    const data = new DataTransfer();
    data.setData("text/html", html);
    const event = new Event("paste", { bubbles: true, cancelable: true });
    Object.defineProperty(event, "clipboardData", { value: data });
    return new Promise((resolve, reject) => {
      const t0 = performance.now();
      content.dispatchEvent(event);
      const check = () => {
        const text = view.state.doc.toString();
        if ((text.match(/localimage:\/\//g) || []).length === count) return resolve(performance.now() - t0);
        if (performance.now() - t0 > 120000) return reject("paste did not finish");
        setTimeout(check, 2);
      };
      check();
    });
  }, list, COUNT);
}

const display = await startDisplay();
const app = await launchApp({ display: display.display, profile: makeProfile() });
try {
  // One run to warm up every side (page code, host, connections).
  await pasteInApp(app, urls("warm"));
  await fetchAll(urls("warm"));
  const pasteTimes = [];
  const fetchTimes = [];
  const curlTimes = [];
  for (let i = 0; i < runs; i++) {
    pasteTimes.push(await pasteInApp(app, urls(`a${i}`)));
    fetchTimes.push(await fetchAll(urls(`b${i}`)));
    curlTimes.push(await curlAll(urls(`c${i}`)));
  }
  const paste = median(pasteTimes);
  const fetched = median(fetchTimes);
  const curled = median(curlTimes);
  console.log(`paste of HTML with ${COUNT} pictures of ${pictureBytes / 1024} KiB from 127.0.0.1 (median of ${runs})`);
  console.log(`  app, paste to Markdown with local links: ${fmt(paste)} ms  (${fmt(paste / COUNT)} ms per picture)`);
  console.log(`  the ${COUNT} downloads alone, Node fetch:     ${fmt(fetched)} ms  (ratio ${fmt(paste / fetched, 2)})`);
  console.log(`  the ${COUNT} downloads alone, curl:           ${fmt(curled)} ms  (ratio ${fmt(paste / curled, 2)})`);
} finally {
  await app.stop();
  await display.stop();
  server.close();
}

// A file's bytes sent to the real program as the raw body of a staging
// command, as the page sends pasted and chosen files: stored byte for byte
// under the name from the arguments header, with the bridge's caller checks,
// and refused without a trace when the request is not in order.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, makeProfile } from "./lib/app.mjs";

let display;
let app;
let profile;

before(async () => {
  display = await startDisplay({ windowManager: false });
  profile = makeProfile();
  app = await launchApp({ display: display.display, profile });
});

after(async () => {
  await app?.stop();
  await display?.stop();
});

const mediaFiles = () =>
  [profile.images, profile.attachments, profile.videos].flatMap((dir) => (fs.existsSync(dir) ? fs.readdirSync(dir) : []));

// POSTs `size` bytes of every value to the command from the page; `args` is
// the arguments header as sent (null: none), `token` whether the page's token goes along.
function sendBytes(command, { size, args, token = true }) {
  return app.execAsync(
    async (c, n, a, withToken) => {
      const bytes = Uint8Array.from({ length: n }, (_, i) => (i * 7919) >>> 3);
      const headers = { "Content-Type": "application/octet-stream" };
      if (withToken) headers["X-KestrelPad-Token"] = window.__KESTRELPAD__.token;
      if (a !== null) headers["X-KestrelPad-Args"] = a;
      const res = await fetch("kestrelpad://localhost/ipc/" + c, { method: "POST", headers, body: bytes.buffer });
      return { status: res.status, body: await res.text() };
    },
    command,
    size,
    args,
    token,
  );
}

const expectedBytes = (size) => Buffer.from(Uint8Array.from({ length: size }, (_, i) => (i * 7919) >>> 3));

test("bytes sent as the body are stored whole under the name from the arguments header", async () => {
  const cases = [
    ["import_image_file", "坝体 照片 100%.png", profile.images, 3 * 1024 * 1024 + 5],
    ["import_attachment_file", "报告", profile.attachments, 0],
    ["import_video_file_data", "泄洪.webm", profile.videos, 70_000],
  ];
  for (const [command, name, dir, size] of cases) {
    const answer = await sendBytes(command, { size, args: encodeURIComponent(JSON.stringify({ name })) });
    assert.equal(answer.status, 200, answer.body);
    const stored = JSON.parse(answer.body);
    assert.equal(stored.name, name);
    assert.equal(fs.realpathSync(stored.path).startsWith(fs.realpathSync(dir) + "/"), true, stored.path);
    assert.ok(expectedBytes(size).equals(fs.readFileSync(stored.path)), `${command}: stored bytes differ`);
    fs.rmSync(stored.path);
  }
});

test("requests out of order are refused and leave no file", async () => {
  const name = encodeURIComponent(JSON.stringify({ name: "a.png" }));
  const cases = [
    ["without the page's token", "import_image_file", { args: name, token: false }, 403, "forbidden"],
    ["a header that is not percent-encoding", "import_image_file", { args: "%E4%zz" }, 400, "invalid X-KestrelPad-Args header"],
    ["no arguments header", "import_image_file", { args: null }, 500, "command import_image_file missing required key name"],
    [
      "arguments that are not JSON",
      "import_video_file_data",
      { args: encodeURIComponent("{name:") },
      500,
      "invalid args `name` for command `import_video_file_data`: the arguments are not valid JSON",
    ],
    ["a command that takes no bytes", "delete_local_file", { args: name }, 500, "Command delete_local_file takes no request body"],
  ];
  for (const [label, command, request, status, body] of cases) {
    const answer = await sendBytes(command, { size: 4096, ...request });
    assert.deepEqual(answer, { status, body }, label);
  }
  assert.deepEqual(mediaFiles(), []);
});

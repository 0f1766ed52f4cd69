// The real program as a user meets it: the window, the quick-note shortcut, one
// running copy, file drops, the navigation lock, the command channel's guards,
// the media server and the diagnostic log.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { execFileSync, spawn } from "node:child_process";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, makeProfile, appEnv, executable, sleep, until } from "./lib/app.mjs";
import { installStubOpener, startDragSource } from "./lib/desktop.mjs";
import { startServer } from "./lib/servers.mjs";

let display;
let app;
let opener;

before(async () => {
  display = await startDisplay();
  const profile = makeProfile();
  opener = installStubOpener(profile);
  app = await launchApp({ display: display.display, profile });
});

after(async () => {
  await app?.stop();
  await display?.stop();
});

// Collects the page's events of one name in window.__seen[name].
async function recordEvents(name) {
  await app.execAsync(async (n) => {
    window.__seen = window.__seen || {};
    window.__seen[n] = [];
    await window.kestrelpad.listen(n, (payload) => window.__seen[n].push(payload));
  }, name);
  return () => app.exec((n) => window.__seen[n], name);
}

test("the window opens maximised, titled 渠岚录, with the embedded page", async () => {
  const id = app.windowId();
  assert.equal(app.xdotool("getwindowname", id), "渠岚录");
  const state = execFileSync("xprop", ["-id", id, "_NET_WM_STATE"], {
    env: { ...process.env, DISPLAY: app.display },
    encoding: "utf8",
  });
  assert.match(state, /_NET_WM_STATE_MAXIMIZED_VERT/);
  assert.match(state, /_NET_WM_STATE_MAXIMIZED_HORZ/);
  const page = await app.exec(() => ({
    href: location.href,
    scripts: [...document.scripts].map((s) => s.src),
    styled: document.styleSheets.length,
  }));
  assert.equal(page.href, "kestrelpad://localhost/index.html");
  assert.ok(page.scripts.some((s) => s.startsWith("kestrelpad://localhost/assets/")), page.scripts.join());
  // A module script that failed to load would leave no application behind.
  assert.equal(await app.exec(() => window.kestrelpad.ready), true);
});

test("Ctrl+Shift+M brings the window forward and sends one quick-note event per press", async () => {
  const seen = await recordEvents("trigger-quick-note");
  const other = await startDragSource(app.display, []);
  try {
    const otherId = app.xdotool("search", "--sync", "--onlyvisible", "--name", "kp-drag-source");
    app.xdotool("windowactivate", "--sync", otherId);
    assert.equal(app.xdotool("getactivewindow"), otherId);

    app.xdotool("key", "ctrl+shift+m");
    await app.waitFor(() => window.__seen["trigger-quick-note"].length > 0);
    const main = app.windowId();
    await until(() => app.activeWindow() === main, "the main window to be active");
    // A second event for the same press would follow within this window.
    await sleep(300);
    assert.deepEqual(await seen(), [null]);

    // Held down long enough to auto-repeat: still one press.
    app.xdotool("windowactivate", "--sync", otherId);
    app.xdotool("keydown", "ctrl+shift+m");
    await sleep(1200);
    app.xdotool("keyup", "ctrl+shift+m");
    await app.waitFor(() => window.__seen["trigger-quick-note"].length >= 2);
    assert.deepEqual(await seen(), [null, null]);
  } finally {
    other.stop();
  }
});

test("a second launch hands over to the first copy and exits", async () => {
  const other = await startDragSource(app.display, []);
  try {
    const otherId = app.xdotool("search", "--sync", "--onlyvisible", "--name", "kp-drag-source");
    app.xdotool("windowactivate", "--sync", otherId);
    const second = spawn(executable, [], { env: appEnv(app.display, app.profile), stdio: "ignore" });
    const code = await new Promise((resolve) => second.once("exit", resolve));
    assert.equal(code, 0);
    const main = app.windowId();
    await until(() => app.activeWindow() === main, "the main window to be active");
    assert.equal(app.child.exitCode, null);
  } finally {
    other.stop();
  }
});

test("a file dragged from another program arrives as a drop event with its absolute path", async () => {
  const seen = await recordEvents("drag-drop");
  const file = path.join(app.profile.root, "现场 照片.png");
  fs.writeFileSync(file, "x");
  const source = await startDragSource(app.display, [file]);
  try {
    app.xdotool("search", "--sync", "--onlyvisible", "--name", "kp-drag-source");
    app.xdotool("mousemove", "--sync", "60", "60");
    app.xdotool("mousedown", "1");
    for (const [x, y] of [[80, 70], [120, 90], [300, 300], [600, 500], [800, 520]]) {
      app.xdotool("mousemove", "--sync", String(x), String(y));
      await sleep(100);
    }
    app.xdotool("mouseup", "1");
    await app.waitFor(() => window.__seen["drag-drop"].length > 0);
    const [drop] = await seen();
    assert.equal(drop.type, "drop");
    assert.deepEqual(drop.paths, [file]);
    assert.ok(drop.position.x > 0 && drop.position.y > 0, JSON.stringify(drop.position));
    // The page stayed where it was instead of navigating to the file.
    assert.equal(await app.exec(() => location.href), "kestrelpad://localhost/index.html");
  } finally {
    source.stop();
  }
});

test("the main frame cannot be navigated away; web links go to the system browser, started without the app's own rendering switch", async () => {
  const server = await startServer({ "/away": { body: "<h1>away</h1>" } });
  try {
    await app.exec((url) => {
      window.__stayed = true;
      location.href = url;
    }, server.origin + "/away");
    await sleep(800);
    await app.exec((url) => {
      const meta = document.createElement("meta");
      meta.httpEquiv = "refresh";
      meta.content = "0;url=" + url;
      document.head.appendChild(meta);
    }, server.origin + "/away");
    await sleep(1500);
    assert.equal(await app.exec(() => location.href), "kestrelpad://localhost/index.html");
    assert.equal(await app.exec(() => window.__stayed), true, "the page was not reloaded either");

    await app.exec(() => {
      const a = document.createElement("a");
      a.href = "https://example.invalid/kp-link";
      a.target = "_blank";
      a.id = "kp-test-link";
      a.textContent = "link";
      a.style = "position:fixed;left:300px;top:300px;z-index:99999;background:#fff";
      document.body.appendChild(a);
    });
    await app.click("#kp-test-link");
    const opened = await opener.opened();
    await app.exec(() => document.getElementById("kp-test-link").remove());
    assert.deepEqual(opened, ["https://example.invalid/kp-link"]);
    // Without a GPU the app turns WebKit's compositing off through its own
    // environment; the browser gets the environment the app was started with.
    const started = process.env.WEBKIT_DISABLE_COMPOSITING_MODE ?? "unset";
    assert.deepEqual(opener.environments(), [`WEBKIT_DISABLE_COMPOSITING_MODE=${started}`]);
    assert.equal(await app.exec(() => location.href), "kestrelpad://localhost/index.html");
  } finally {
    await server.close();
  }
});

test("commands without the token, from a cross-origin frame or in no-cors mode are refused", async () => {
  const log = app.profile.logFile;
  const before = fs.existsSync(log) ? fs.readFileSync(log, "utf8") : "";
  const body = JSON.stringify({ message: "should never be written\n" });

  const noToken = await app.rawCommand("log_to_file", body, { token: false });
  assert.equal(noToken.status, 403);
  const noCors = await app.rawCommand("log_to_file", body, { token: false, mode: "no-cors" });
  assert.notEqual(noCors.status, 200);

  // A web page embedded in a note tries its luck from its own origin.
  const attacker = `<script>
    for (const mode of ["no-cors", "cors"]) {
      fetch("kestrelpad://localhost/ipc/log_to_file", { method: "POST", mode,
        headers: mode === "cors" ? { "X-KestrelPad-Token": "guess" } : {},
        body: ${JSON.stringify(body)} }).catch(() => {});
    }
    try { parent.__KESTRELPAD__ && fetch("kestrelpad://localhost/ipc/log_to_file", { method: "POST",
      headers: { "X-KestrelPad-Token": parent.__KESTRELPAD__.token }, body: ${JSON.stringify(body)} }); } catch (e) {}
  </script>`;
  const server = await startServer({ "/frame": { body: attacker } });
  try {
    await app.exec((url) => {
      const f = document.createElement("iframe");
      f.src = url;
      f.id = "attacker";
      document.body.appendChild(f);
    }, server.origin + "/frame");
    await sleep(1500);
    await app.exec(() => document.getElementById("attacker").remove());
  } finally {
    await server.close();
  }
  const after = fs.existsSync(log) ? fs.readFileSync(log, "utf8") : "";
  assert.equal(after, before);
  assert.ok(!after.includes("should never be written"));
});

test("the media server serves staged files only", async () => {
  const png = Buffer.from(
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==",
    "base64",
  );
  const { images } = app.profile;
  fs.mkdirSync(images, { recursive: true });
  const inside = path.join(images, "图 1.png");
  fs.writeFileSync(inside, png);
  const outside = path.join(app.profile.root, "secret.png");
  fs.writeFileSync(outside, png);
  const link = path.join(images, "link.png");
  fs.symlinkSync(outside, link);
  const sneaky = images + "/../../../secret.png";

  const result = await app.execAsync(
    async (inside, others) => {
      const base = window.__KESTRELPAD__.mediaBase;
      const url = (p) => base + p.split("/").map(encodeURIComponent).join("/");
      const loads = (src) =>
        new Promise((resolve) => {
          const img = new Image();
          img.onload = () => resolve(img.naturalWidth);
          img.onerror = () => resolve(0);
          img.src = src;
        });
      const whole = await fetch(url(inside));
      const bytes = new Uint8Array(await whole.arrayBuffer());
      const part = await fetch(url(inside), { headers: { Range: "bytes=1-3" } });
      const partText = new Uint8Array(await part.arrayBuffer());
      const refused = [];
      for (const p of others) refused.push((await fetch(base + p).catch(() => ({ status: -1 }))).status);
      refused.push((await fetch(base.replace(/\/[^/]+$/, "/wrongtoken") + url(inside).slice(base.length))).status);
      return {
        width: await loads(url(inside)),
        status: whole.status,
        size: bytes.length,
        first: bytes[1],
        partStatus: part.status,
        partBytes: [...partText],
        refused,
        refusedImage: await loads(base + others[0]),
      };
    },
    inside,
    [outside, link, sneaky.replace(/\.\./g, "%2E%2E")],
  );
  assert.equal(result.width, 2);
  assert.equal(result.status, 200);
  assert.equal(result.size, png.length);
  assert.equal(result.partStatus, 206);
  assert.deepEqual(result.partBytes, [...png.subarray(1, 4)]);
  for (const status of result.refused) assert.ok(status === 403 || status === 404, String(result.refused));
  assert.equal(result.refusedImage, 0);
});

test("log_to_file, the channel's errors and get_data_dirs through the page", async () => {
  const log = app.profile.logFile;
  fs.rmSync(log, { force: true });
  assert.equal(await app.invoke("log_to_file", { message: "[2026-01-01 00:00:00] [ERROR] 打开链接失败\n" }), null);
  assert.equal(await app.invoke("log_to_file", { message: "第二行" }), null);
  assert.equal(fs.readFileSync(log, "utf8"), "[2026-01-01 00:00:00] [ERROR] 打开链接失败\n第二行");

  const errors = [
    ["Log_To_File", {}, "Command Log_To_File not found"],
    ["log_to_file", {}, "command log_to_file missing required key message"],
    ["log_to_file", { message: 7 }, "invalid args `message` for command `log_to_file`: invalid type: integer `7`, expected a string"],
  ];
  for (const [name, args, text] of errors) {
    await assert.rejects(app.invoke(name, args), (e) => e.message === text);
  }

  const dirs = await app.invoke("get_data_dirs", { unused: true });
  assert.deepEqual(Object.keys(dirs), ["dataDir", "webviewDir"]);
  assert.equal(dirs.dataDir, app.profile.appData);
  assert.ok(dirs.webviewDir.startsWith(app.profile.appData));
  assert.ok(fs.existsSync(dirs.webviewDir), "the profile in use lives in the reported folder");
});

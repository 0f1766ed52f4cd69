// Files handed to the program by the desktop: what a file manager runs for a
// double-click (`kestrelpad NOTE.md`), on its own and with a copy already running.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { spawn, execFileSync } from "node:child_process";
import { once } from "node:events";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, makeProfile, appEnv, executable, repoRoot, sleep } from "./lib/app.mjs";
import { startDragSource } from "./lib/desktop.mjs";
import { storedDrafts, editorText, typeInEditor, watchToasts, waitForToast } from "./lib/page.mjs";

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

const inspection = "# 大坝巡查 2026-12\n\n- [ ] 闸门 G1 渗流\n- [x] 坝顶沉降\n\n| 测点 | 读数 |\n|---|---|\n| P1 | 3.2 |\n";

// Waits until the editor holds exactly `text`.
async function waitForEditorText(app, text, timeout = 20000) {
  const start = Date.now();
  let last;
  while (Date.now() - start < timeout) {
    last = await editorText(app);
    if (last === text) return;
    await sleep(100);
  }
  assert.equal(last, text, "the editor never showed the file's text");
}

// Waits until a stored draft satisfies `predicate`; returns all drafts then.
async function waitForDrafts(app, predicate, timeout = 10000) {
  const start = Date.now();
  for (;;) {
    const drafts = await storedDrafts(app);
    if (drafts.some(predicate)) return drafts;
    if (Date.now() - start > timeout) return drafts;
    await sleep(100);
  }
}

// A second launch as the file manager makes it, from folder `cwd`; resolves with its exit code.
async function launchAgain(app, args, cwd) {
  const later = spawn(executable, args, { env: appEnv(app.display, app.profile), cwd, stdio: "ignore" });
  const [code] = await once(later, "exit");
  return code;
}

test("kestrelpad NOTE.md on a fresh profile opens the file as a new note", async () => {
  const profile = makeProfile();
  const file = path.join(profile.root, "大坝 巡查.md");
  fs.writeFileSync(file, inspection);
  const app = await launchApp({ display: display.display, profile, args: [file] });
  try {
    await waitForEditorText(app, inspection);
    // Opened as the File menu opens a file: not stored until it is edited.
    assert.deepEqual(await storedDrafts(app), []);
    await typeInEditor(app, "OK");
    const drafts = await waitForDrafts(app, (d) => d.body.endsWith("OK"));
    assert.deepEqual(
      drafts.map((d) => d.body),
      [(inspection + "OK").trim()],
    );

    // The desktop entry names the window by its class.
    const entry = fs.readFileSync(path.join(repoRoot, "packaging/com.kestrelpad.app.desktop"), "utf8");
    const wmClass = entry.match(/^StartupWMClass=(.*)$/m)[1];
    const xprop = execFileSync("xprop", ["-id", app.windowId(), "WM_CLASS"], {
      env: { ...process.env, DISPLAY: app.display },
      encoding: "utf8",
    });
    assert.match(xprop, new RegExp(`"${wmClass.replace(/\./g, "\\.")}"`));
  } finally {
    await app.stop();
  }
});

test("a later launch hands its file to the running copy, which stores the pending edit first and comes forward", async () => {
  const app = await launchApp({ display: display.display });
  let other;
  try {
    const folder = path.join(app.profile.root, "渠道 资料");
    fs.mkdirSync(folder);
    fs.writeFileSync(path.join(folder, "报告.md"), inspection);

    await typeInEditor(app, "draft before handover");
    await app.waitFor(() => document.querySelector(".cm-content").textContent.includes("draft before handover"));
    // Another program is in front when the file manager starts the later copy.
    other = await startDragSource(app.display, []);
    const otherId = app.xdotool("search", "--sync", "--onlyvisible", "--name", "kp-drag-source");
    app.xdotool("windowactivate", "--sync", otherId);

    // A relative path, as given in a terminal: resolved by the launching copy.
    assert.equal(await launchAgain(app, ["报告.md"], folder), 0);
    await waitForEditorText(app, inspection);

    const main = app.windowId();
    for (let i = 0; i < 100 && app.activeWindow() !== main; i++) await sleep(100);
    assert.equal(app.activeWindow(), main, "the running window came forward");
    assert.equal(app.child.exitCode, null);
    const windows = app.xdotool("search", "--onlyvisible", "--name", "^渠岚录$").split("\n");
    assert.deepEqual(windows, [main], "no second window was opened");

    // The edit typed before the handover was stored, the file was not.
    const drafts = await storedDrafts(app);
    assert.deepEqual(
      drafts.map((d) => d.body),
      ["draft before handover"],
    );
    // The file was opened once: the editor holds its text, not two copies of it.
    await typeInEditor(app, "!");
    const after = await waitForDrafts(app, (d) => d.body.endsWith("!"));
    assert.deepEqual(after.map((d) => d.body).sort(), [(inspection + "!").trim(), "draft before handover"].sort());
  } finally {
    other?.stop();
    await app.stop();
  }
});

test("a file that is not UTF-8 text is refused with an error toast and changes nothing", async () => {
  const app = await launchApp({ display: display.display });
  try {
    const root = app.profile.root;
    const png = Buffer.from(
      "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==",
      "base64",
    );
    fs.writeFileSync(path.join(root, "照片.png"), png);
    fs.writeFileSync(path.join(root, "latin1.md"), Buffer.from("caf\xe9 \xe0 la cr\xe8me\n", "latin1"));
    fs.mkdirSync(path.join(root, "资料.md"));

    await typeInEditor(app, "kept as it is");
    await app.waitFor(() => document.querySelector(".cm-content").textContent.includes("kept as it is"));
    for (const name of ["照片.png", "latin1.md", "资料.md", "不存在.md"]) {
      await watchToasts(app);
      assert.equal(await launchAgain(app, [path.join(root, name)], root), 0);
      await waitForToast(app, `打开 Markdown 文件失败：${name}`);
      assert.equal(await editorText(app), "kept as it is", name);
    }
    assert.ok(fs.readFileSync(app.profile.logFile, "utf8").includes("[ERROR] 打开 Markdown 文件失败 | "));
    // The pending edit was stored; nothing of the refused files was.
    const drafts = await waitForDrafts(app, (d) => d.body === "kept as it is");
    assert.deepEqual(
      drafts.map((d) => d.body),
      ["kept as it is"],
    );
  } finally {
    await app.stop();
  }
});

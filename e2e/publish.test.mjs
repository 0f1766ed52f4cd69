// Publishing on the real program against the real stand-in middleware: the
// server address in the settings, sign-in with the token in a real secret
// store, a note with a pasted picture and copied files published with every
// medium, publishing offline, a server that never answers, and a sign-in
// that expired while the program was closed.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, makeProfile, sleep } from "./lib/app.mjs";
import { startKeyring } from "./lib/keyring.mjs";
import { ACCOUNTS, startMiddleware } from "./lib/middleware.mjs";
import { copiedFiles, xclipOwns } from "./lib/clipboard.mjs";
import { editorText, storedDrafts, typeInEditor, waitForToast, watchToasts } from "./lib/page.mjs";

const PASSWORD = ACCOUNTS.accounts[0].password;
// A 2×2 PNG, as a screenshot tool would put it on the clipboard.
const PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==",
  "base64",
);
const LOCAL_LINK = /localimage:\/\/|localattachment:\/\/|videofile:\/\//;

let display;
let keyring;
let mw;
let profile;
let app;

before(async () => {
  display = await startDisplay();
  keyring = await startKeyring();
  mw = await startMiddleware();
  profile = makeProfile();
  app = await launchApp({ display: display.display, profile, env: keyring.env });
  await watchToasts(app);
});

after(async () => {
  await app?.stop();
  await mw?.kill();
  keyring?.stop();
  await display?.stop();
});

const accountButton = (text) => `//div[contains(@class,'kp-account')]/button[normalize-space()='${text}']`;
const publishButtonsEnabled = () =>
  app.waitFor(() => [...document.querySelectorAll(".kp-account > button")].every((b) => !b.disabled), { timeout: 120000 });

// Types into the focused field with the real keyboard and waits until the page
// has taken every key (X delivers them after xdotool returns).
async function typeIntoFocused(text) {
  app.xdotool("key", "--clearmodifiers", "ctrl+a");
  app.xdotool("type", "--delay", "10", text);
  await app.waitFor((t) => document.activeElement?.value === t, { args: [text] });
}

// Signs in through the open dialog. A dialog just opened has the account
// field focused; after a failed attempt the user clicks back into it.
async function signIn(password, { retry = false } = {}) {
  if (retry) await app.click('.kp-login input[autocomplete="username"]');
  await app.waitFor(() => document.activeElement?.placeholder === "请输入账号");
  await typeIntoFocused("engineer");
  app.xdotool("key", "Tab");
  await app.waitFor(() => document.activeElement?.type === "password");
  await typeIntoFocused(password);
  app.xdotool("key", "Return");
}

// Opens the publish dialog of the mode's button and confirms `identity`
// (picked from the server's list when `pick` is set, else the remembered value).
async function publishTo(button, identity, { pick = true } = {}) {
  await app.clickXPath(accountButton(button));
  await app.waitFor(() => document.querySelector(".kp-publish"));
  if (pick) {
    await app.clickXPath(`//div[contains(@class,'kp-project-box')]//button[.//span[normalize-space()='${identity}']]`);
  }
  await app.waitFor((v) => document.querySelector(".kp-publish input")?.value === v, { args: [identity] });
  await app.click(".kp-publish .kp-primary-button");
}

test("the server address is set in the settings, and a sign-in keeps its token in the secret store only", async () => {
  await app.click(".kp-settings-button");
  await app.waitFor(() => document.activeElement?.closest(".kp-settings"));
  await typeIntoFocused(mw.origin);
  await app.click(".kp-settings .kp-primary-button");
  await waitForToast(app, "已保存中间件配置");
  assert.equal(await app.exec(() => localStorage.getItem("kestrelpad_api_base")), mw.apiBase);

  await app.clickXPath(accountButton("登录"));
  await signIn("not-the-password");
  await app.waitFor(
    () => document.querySelector(".kp-login-error")?.textContent === "登录失败，请检查账号密码或确认 Corvina 服务已启动",
  );
  assert.equal(keyring.lookup("key", "sign-in-token"), null);

  await signIn(PASSWORD, { retry: true });
  await waitForToast(app, "登录成功");
  await app.waitFor(() => !document.querySelector(".kp-login") && document.querySelector(".kp-user-name")?.textContent === "engineer");

  const token = keyring.lookup("key", "sign-in-token");
  assert.ok(token && token.length >= 20, "the token is in the secret store");
  assert.equal((await mw.api("GET", "/auth/session", { token })).code, 0);
  const webStorage = await app.exec(() => JSON.stringify({ ...localStorage }));
  assert.ok(!webStorage.includes(token), "no copy of the token in Web Storage");
  const log = fs.existsSync(profile.logs) ? fs.readdirSync(profile.logs).map((f) => fs.readFileSync(path.join(profile.logs, f), "utf8")).join("") : "";
  assert.ok(!log.includes(token), "the token is not in the log");
});

test("a note with a pasted screenshot, a copied PDF and a copied video is published with all three", async () => {
  await typeInEditor(app, "Seepage survey, section 3");
  app.xdotool("key", "Return");
  await app.waitFor(() => document.querySelector(".cm-content").textContent.includes("Seepage survey, section 3"));

  // A screenshot on the clipboard, pasted with the real keys.
  let owner = await xclipOwns(display.display, profile.root, "image/png", PNG);
  app.xdotool("key", "--clearmodifiers", "ctrl+v");
  await app.waitFor(() => document.querySelector(".cm-content")?.textContent.includes("localimage://"), { timeout: 15000 });
  owner.stop();

  // Two files copied in the file manager.
  const pdf = path.join(profile.root, "渗流报告.pdf");
  const mp4 = path.join(profile.root, "inspection.mp4");
  fs.writeFileSync(pdf, Buffer.concat([Buffer.from("%PDF-1.4\n"), Buffer.alloc(50000, 7)]));
  fs.writeFileSync(mp4, Buffer.concat([Buffer.from([0, 0, 0, 24]), Buffer.from("ftypmp42"), Buffer.alloc(300000, 3)]));
  owner = await xclipOwns(display.display, profile.root, "x-special/gnome-copied-files", copiedFiles([pdf, mp4]));
  app.xdotool("key", "--clearmodifiers", "ctrl+v");
  await app.waitFor(() => /videofile:\/\//.test(document.querySelector(".cm-content")?.textContent), { timeout: 15000 });
  owner.stop();
  const local = await editorText(app);
  assert.match(local, /!\[截图\.png\]\(localimage:\/\/[\w-]+\)/);
  assert.match(local, /\[渗流报告\.pdf\]\(localattachment:\/\/[\w-]+\)/);
  assert.match(local, /<video src="videofile:\/\/[\w-]+" controls><\/video>/);

  await publishTo("发布", "dam-safety");
  await waitForToast(app, "已提交到知识库审核", 60000);
  await publishButtonsEnabled();

  // The server holds the note, linking its own copies of the three files.
  const token = keyring.lookup("key", "sign-in-token");
  const listed = await mw.api("GET", "/notes", { token });
  assert.equal(listed.code, 0);
  const note = listed.data.notes[0];
  assert.equal(note.book_identify, "dam-safety");
  assert.equal(note.type, "publish");
  assert.doesNotMatch(note.body, LOCAL_LINK);
  assert.ok(note.body.startsWith("Seepage survey, section 3"));
  const urls = [...note.body.matchAll(/(http:\/\/127\.0\.0\.1:\d+\/files\/[^\s)"]+)/g)].map((m) => m[1]);
  assert.equal(urls.length, 3, note.body);
  assert.match(note.body, new RegExp(`!\\[\\]\\(${urls[0].replace(/[.*+?^${}()|[\]\\/]/g, "\\$&")}\\)`));
  assert.match(note.body, /\[渗流报告\.pdf\]\(http:/);
  assert.match(note.body, /<video src="http:[^"]+" controls><\/video>/);
  const served = await Promise.all(urls.map(async (u) => Buffer.from(await (await fetch(u)).arrayBuffer())));
  assert.deepEqual(served[0], PNG);
  assert.deepEqual(served[1], fs.readFileSync(pdf));
  assert.deepEqual(served[2], fs.readFileSync(mp4));

  // The local draft keeps its local links and is clean.
  const [draft] = await storedDrafts(app);
  assert.equal(draft.body, local.trim());
  assert.equal(draft.dirty, false);
  assert.equal(typeof draft.publishedAt, "number");
});

test("publishing while the middleware is down keeps the note as a dirty local draft", async () => {
  await mw.kill();
  await typeInEditor(app, "\nFollow-up reading at 14:00");
  await app.waitFor(() => document.querySelector(".cm-content").textContent.includes("Follow-up reading at 14:00"));
  await publishTo("发布", "dam-safety", { pick: false });
  await waitForToast(app, "1 张图片、1 个附件、1 个视频尚未上传成功，请联网后重试", 60000);
  await publishButtonsEnabled();
  const [draft] = await storedDrafts(app);
  assert.match(draft.body, /Follow-up reading at 14:00/);
  assert.equal(draft.dirty, true);
  assert.match(draft.body, /localimage:\/\//);
  await mw.start();
});

test("a server that accepts the connection and never answers does not leave the publish hanging", async () => {
  const sockets = new Set();
  const silent = net.createServer((socket) => sockets.add(socket));
  await new Promise((r) => silent.listen(0, "127.0.0.1", r));
  try {
    const base = `http://127.0.0.1:${silent.address().port}/api/v1`;
    await app.exec((b) => localStorage.setItem("kestrelpad_api_base", b), base);
    // A note without media: only the note request itself can hang.
    await app.exec(() => {
      const content = document.querySelector(".cm-content");
      const view = content.cmTile?.root?.view ?? content.cmView?.view;
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: "Gate 2 vibration note" } });
    });
    await publishTo("发布", "dam-safety", { pick: false });
    await waitForToast(app, /saved offline/, 120000);
    await publishButtonsEnabled();
    assert.ok(sockets.size > 0, "the page did reach the silent server");
    const [draft] = await storedDrafts(app);
    assert.equal(draft.body, "Gate 2 vibration note");
    assert.equal(draft.dirty, true);
  } finally {
    for (const s of sockets) s.destroy();
    silent.close();
    await app.exec((b) => localStorage.setItem("kestrelpad_api_base", b), mw.apiBase);
  }
});

test("a sign-in that expired while the program was closed opens the sign-in dialog at start, signed out", async () => {
  const shortLived = await startMiddleware({ tokenTtl: 3 });
  try {
    await app.exec((b) => localStorage.setItem("kestrelpad_api_base", b), shortLived.apiBase);
    const earlier = keyring.lookup("key", "sign-in-token");
    await app.exec(() => (window.__toasts = []));
    await app.click(".kp-user-button");
    await app.clickXPath("//*[@role='menuitem' and normalize-space()='重新登录']");
    await signIn(PASSWORD);
    await waitForToast(app, "登录成功");
    const token = keyring.lookup("key", "sign-in-token");
    assert.notEqual(token, earlier, "the new sign-in replaced the token");
    for (let i = 0; (await shortLived.api("GET", "/auth/session", { token })).code !== 401; i++) {
      assert.ok(i < 100, "the token never expired");
      await sleep(100);
    }

    await app.quit();
    app = await launchApp({ display: display.display, profile, env: keyring.env });
    await app.waitFor(() => document.querySelector(".kp-login"));
    await app.waitFor(() =>
      [...document.querySelectorAll('[role="status"]')].some((el) => el.textContent === "与 Corvina 的连接已断开，请重新登录"),
    );
    await app.waitFor(() => [...document.querySelectorAll(".kp-account > button")].some((b) => b.textContent.trim() === "登录"));
    assert.equal(keyring.lookup("key", "sign-in-token"), null);
    assert.equal(await app.exec(() => localStorage.getItem("kestrelpad_user")), null);
  } finally {
    await shortLived.kill();
  }
});

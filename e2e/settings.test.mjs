// The settings lists and the About dialog on the real program: an entry typed
// into the disciplines list reaches the metadata bar at once and is still
// there after a restart; the About dialog shows the data folders the host
// reports and opens one in the desktop's file manager.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, makeProfile } from "./lib/app.mjs";
import { installStubOpener } from "./lib/desktop.mjs";
import { waitForToast, watchToasts } from "./lib/page.mjs";

let display;
let profile;
let app;
let opener;

before(async () => {
  display = await startDisplay();
  profile = makeProfile();
  opener = installStubOpener(profile);
  app = await launchApp({ display: display.display, profile });
  await watchToasts(app);
});

after(async () => {
  await app?.stop();
  await display?.stop();
});

const disciplineField = "//div[contains(@class,'kp-settings')]//section[label[normalize-space()='专业']]//input";

// The options of the metadata bar's 专业 dropdown, read with the list opened
// by a click and closed again.
async function disciplineOptions() {
  await app.click('.kp-dropdown-button[aria-label="专业"]');
  const options = await app.waitFor(() => {
    const list = document.querySelector('.kp-dropdown-list[aria-label="专业"]');
    return list && [...list.querySelectorAll('[role="option"]')].map((o) => o.textContent.trim());
  });
  await app.click(".cm-content");
  await app.waitFor(() => !document.querySelector('.kp-dropdown-list[aria-label="专业"]'));
  return options;
}

test("a discipline added in the settings reaches the dropdown at once and survives a restart", async () => {
  assert.ok(!(await disciplineOptions()).includes("岩土"));

  await app.click(".kp-settings-button");
  await app.waitFor(() => document.querySelector(".kp-settings"));
  await app.clickXPath(disciplineField);
  await app.waitFor(() => document.activeElement?.placeholder === "输入新专业");
  app.xdotool("type", "--delay", "30", " 岩土 ");
  await app.waitFor(() => document.activeElement?.value === " 岩土 ");
  app.xdotool("key", "Return");
  await waitForToast(app, "已添加专业");
  // Enter added the entry at the end, emptied the field and left the dialog open.
  const entries = await app.waitFor(() => {
    const list = document.querySelector('.kp-settings ul[aria-label="专业"]');
    return list && [...list.querySelectorAll("li > span")].map((s) => s.textContent);
  });
  assert.equal(entries.at(-1), "岩土");
  assert.equal(await app.exec(() => document.activeElement?.value), "");
  assert.ok(await app.exec(() => document.querySelector(".kp-settings")));

  // Closed with ×: the list change stands without 保存.
  await app.click('.kp-settings .kp-dialog-close');
  await app.waitFor(() => !document.querySelector(".kp-settings"));
  assert.equal((await disciplineOptions()).at(-1), "岩土");

  await app.quit();
  app = await launchApp({ display: display.display, profile });
  await watchToasts(app);
  assert.equal((await disciplineOptions()).at(-1), "岩土");
});

test("the About dialog shows the host's data folders and opens one in the file manager", async () => {
  const dirs = await app.invoke("get_data_dirs");
  await app.click(".kp-filemenu-button");
  await app.clickXPath("//*[@role='menuitem' and normalize-space()='关于']");
  const shown = await app.waitFor(() => {
    const paths = [...document.querySelectorAll(".kp-about .kp-about-path-button")];
    return paths.length > 0 && paths.map((b) => b.textContent);
  });
  assert.deepEqual(shown, [dirs.webviewDir, dirs.dataDir]);
  const hint = await app.exec(() => document.querySelector(".kp-about").textContent);
  assert.ok(hint.includes(`备份方法：复制上面 ${dirs.webviewDir} 与 ${dirs.dataDir} 两个目录`));

  // The page's storage folder exists as soon as the program has run.
  await app.clickXPath(`//button[@title='点击打开目录' and normalize-space()='${dirs.webviewDir}']`);
  const opened = await opener.opened();
  assert.equal(opened.length, 1);
  const openedPath = opened[0].startsWith("file:") ? decodeURIComponent(new URL(opened[0]).pathname) : opened[0];
  assert.equal(openedPath.replace(/\/$/, ""), dirs.webviewDir.replace(/\/$/, ""));
  assert.ok(await app.exec(() => document.querySelector(".kp-about")));
});

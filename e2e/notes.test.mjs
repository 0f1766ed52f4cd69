// The life of a note on the real program: autosave to the real IndexedDB on
// disk, what survives restarts, kills and closing, the display settings, and
// the quick note.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, makeProfile, sleep } from "./lib/app.mjs";
import { storedDrafts, editorText, typeInEditor } from "./lib/page.mjs";

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display?.stop();
});

async function waitForDraft(app, predicate, timeout = 5000) {
  const start = Date.now();
  for (;;) {
    const drafts = await storedDrafts(app);
    const found = drafts.find(predicate);
    if (found) return found;
    if (Date.now() - start > timeout) return undefined;
    await sleep(100);
  }
}

test("typing autosaves a draft that survives a restart and a kill -9", async () => {
  const profile = makeProfile();
  let app = await launchApp({ display: display.display, profile });
  try {
    await typeInEditor(app, "Dam seepage check");
    const draft = await waitForDraft(app, (d) => d.body.includes("Dam seepage check"));
    assert.ok(draft, "stored within a second of the last key");
    assert.equal(draft.title, "Dam seepage check");
    assert.equal(draft.dirty, true);
    await sleep(300);
    // Killed without warning after the save: the draft is on disk.
    process.kill(-app.child.pid, "SIGKILL");
    await app.exited();
    await app.stop();
    app = await launchApp({ display: display.display, profile });
    const after = await storedDrafts(app);
    assert.ok(after.some((d) => d.id === draft.id && d.body.includes("Dam seepage check")));
  } finally {
    await app.stop();
  }
});

for (const how of ["window closed", "SIGTERM"]) {
  test(`text typed within 200 ms of ${how === "SIGTERM" ? "a SIGTERM" : "closing the window"} is kept`, async () => {
    const profile = makeProfile();
    let app = await launchApp({ display: display.display, profile });
    try {
      const text = "Spillway gate " + how.replace(" ", "-");
      await typeInEditor(app, text);
      // Closed as soon as the last key is in the editor: long before the autosave.
      await app.waitFor((t) => document.querySelector(".cm-content").textContent.includes(t), {
        args: [text],
        interval: 10,
      });
      if (how === "SIGTERM") process.kill(app.child.pid, "SIGTERM");
      else app.xdotool("windowactivate", "--sync", app.windowId(), "key", "alt+F4");
      assert.ok(await app.exited(8000), "the app ends by itself");
      await app.stop();
      app = await launchApp({ display: display.display, profile });
      const drafts = await storedDrafts(app);
      assert.ok(
        drafts.some((d) => d.body.includes("Spillway gate " + how.replace(" ", "-"))),
        JSON.stringify(drafts.map((d) => d.body)),
      );
    } finally {
      await app.stop();
    }
  });
}

test("dark mode and font scale survive a restart and set the window theme", async () => {
  const profile = makeProfile();
  let app = await launchApp({ display: display.display, profile });
  try {
    await app.exec(() => {
      localStorage.setItem("kestrelpad_dark", "true");
      localStorage.setItem("kestrelpad_font_scale", "1.2");
    });
    await app.quit();
    app = await launchApp({ display: display.display, profile });
    const state = await app.exec(() => ({
      dark: document.documentElement.classList.contains("dark"),
      scale: getComputedStyle(document.documentElement).getPropertyValue("--font-scale").trim(),
    }));
    assert.equal(state.dark, true);
    assert.equal(Number(state.scale), 1.2);
    assert.equal(await windowThemeVariant(app), "dark");
  } finally {
    await app.stop();
  }
});

async function windowThemeVariant(app) {
  const { execFileSync } = await import("node:child_process");
  for (let i = 0; i < 30; i++) {
    const out = execFileSync("xprop", ["-id", app.windowId(), "_GTK_THEME_VARIANT"], {
      env: { ...process.env, DISPLAY: app.display },
      encoding: "utf8",
    });
    const m = /"(\w+)"/.exec(out);
    if (m) return m[1];
    await sleep(100);
  }
  return "";
}

test("the quick-note shortcut puts the cursor in the editor", async () => {
  const app = await launchApp({ display: display.display });
  try {
    // Focus somewhere else in the page first.
    await app.exec(() => {
      const input = document.createElement("input");
      input.id = "kp-elsewhere";
      input.style = "position:fixed;left:0;top:0;z-index:99999";
      document.body.appendChild(input);
      input.focus();
    });
    app.xdotool("key", "ctrl+shift+m");
    await app.waitFor(() => document.activeElement && document.activeElement.classList.contains("cm-content"));
    app.xdotool("type", "--delay", "15", "quick");
    await app.waitFor(() => document.querySelector(".cm-content").textContent.includes("quick"));
    await app.exec(() => document.getElementById("kp-elsewhere").remove());
    assert.match(await editorText(app), /quick/);
  } finally {
    await app.stop();
  }
});

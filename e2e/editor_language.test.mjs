// The editor's Markdown language, which the page swaps in after its first
// frame: a fenced code block gets the colours of its language, and the
// Markdown keys come with it (Enter after a list item starts the next).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDisplay } from "./lib/display.mjs";
import { launchApp } from "./lib/app.mjs";
import { editorText, setEditorText, typeInEditor } from "./lib/page.mjs";

let display;
let app;

before(async () => {
  display = await startDisplay();
  app = await launchApp({ display: display.display });
});

after(async () => {
  await app?.stop();
  await display?.stop();
});

test("a fenced code block gets the colours of its language", async () => {
  await setEditorText(app, "# 代码\n\n```javascript\nconst gate = 'open';\n```\n\nplain words\n");
  // The colour of the text that holds `word`, as drawn.
  const colourOf = (word) =>
    app.exec((w) => {
      const walker = document.createTreeWalker(document.querySelector(".cm-content"), NodeFilter.SHOW_TEXT);
      for (let n = walker.nextNode(); n; n = walker.nextNode())
        if (n.textContent.includes(w)) return getComputedStyle(n.parentElement).color;
      return null;
    }, word);
  await app.waitFor(
    () => {
      const spans = [...document.querySelectorAll(".cm-line span")];
      const keyword = spans.find((s) => s.textContent === "const");
      const string = spans.find((s) => s.textContent === "'open'");
      return keyword && string && getComputedStyle(keyword).color !== getComputedStyle(string).color;
    },
    { timeout: 20000 },
  );
  const plain = await colourOf("plain words");
  assert.notEqual(await colourOf("const"), plain);
  assert.notEqual(await colourOf("'open'"), plain);
});

test("with its whole language in, Enter after a list item starts the next item", async () => {
  await setEditorText(app, "");
  await typeInEditor(app, "1. first");
  await app.waitFor(() => document.querySelector(".cm-content").textContent === "1. first", { timeout: 20000 });
  app.xdotool("key", "Return");
  app.xdotool("type", "--delay", "15", "second");
  await app.waitFor(() => document.querySelector(".cm-content").textContent.endsWith("second"), { timeout: 20000 });
  assert.equal(await editorText(app), "1. first\n2. second");
});

// The preview, the notes sidebar and the metadata bar on the real program.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, sleep } from "./lib/app.mjs";
import { seedDrafts, openDraftByTitle, storedDrafts, typeInEditor } from "./lib/page.mjs";

let display;
let app;

const richNote = [
  "# Dam inspection",
  "",
  "| Gate | State |",
  "|:-----|------:|",
  "| G1 | open |",
  "",
  "- [x] seepage measured",
  "- [ ] crest survey",
  "",
  "```python",
  "def flow(q):",
  "    return q * 2",
  "```",
  "",
  "## Findings",
  "",
  "[bad](javascript:alert(1)) and <base href=\"https://evil.invalid/\"> and <a href=\"https://example.invalid/ok\">ok</a>",
  "",
  "## Actions",
  "",
  "text",
].join("\n");

before(async () => {
  display = await startDisplay();
  app = await launchApp({ display: display.display });
  await seedDrafts(app, [
    { body: "# Oldest note\nabc", tags: ["渗流"] },
    { body: "# Middle note\nspillway", category: "design_error" },
    { body: richNote },
  ]);
});

after(async () => {
  await app?.stop();
  await display?.stop();
});

test("the sidebar lists stored drafts newest first with their dots, and filters them", async () => {
  const titles = await app.waitFor(() => {
    const t = [...document.querySelectorAll(".kp-note-title")].map((e) => e.textContent);
    return t.length === 3 ? t : null;
  });
  assert.deepEqual(titles, ["Dam inspection", "Middle note", "Oldest note"]);
  assert.equal(await app.exec(() => document.querySelectorAll(".kp-note-status").length), 3);

  await app.click(".kp-sidebar input");
  app.xdotool("type", "--delay", "20", "middle");
  const filtered = await app.waitFor(() => {
    const t = [...document.querySelectorAll(".kp-note-title")].map((e) => e.textContent);
    return t.length === 1 ? t : null;
  });
  assert.deepEqual(filtered, ["Middle note"]);
  app.xdotool("key", "ctrl+a", "BackSpace");
  await app.waitFor(() => document.querySelectorAll(".kp-note-title").length === 3);
});

test("a note with a table, a task list, code and headings renders in the preview", async () => {
  await openDraftByTitle(app, "Dam inspection");
  await app.click('[aria-label="预览"]');
  const seen = await app.waitFor(() => {
    const body = document.querySelector(".markdown-body");
    // Large notes fill in slice by slice: wait for the last block.
    if (!body || !body.querySelector("table") || body.querySelectorAll("h1, h2").length < 3) return null;
    return {
      cells: [...body.querySelectorAll("td")].map((td) => td.textContent),
      align: getComputedStyle(body.querySelector("td:nth-child(2)")).textAlign,
      boxes: [...body.querySelectorAll('input[type="checkbox"]')].map((b) => b.checked),
      headings: [...body.querySelectorAll("h1, h2")].map((h) => [h.tagName, h.id]),
      codeSpans: body.querySelectorAll("pre span").length,
      code: body.querySelector("pre").textContent,
    };
  });
  assert.deepEqual(seen.cells, ["G1", "open"]);
  assert.equal(seen.align, "right");
  assert.deepEqual(seen.boxes, [true, false]);
  assert.deepEqual(seen.headings.map((h) => h[0]), ["H1", "H2", "H2"]);
  for (const [, id] of seen.headings) assert.match(id, /^md-h-/);
  assert.ok(seen.codeSpans > 3, "the code is highlighted token by token");
  assert.match(seen.code, /def flow\(q\):/);
});

test("a javascript: link gets no target and a base element changes nothing", async () => {
  const links = await app.exec(() =>
    [...document.querySelectorAll(".markdown-body a")].map((a) => [a.textContent, a.getAttribute("href")]),
  );
  const bad = links.find(([text]) => text === "bad");
  assert.ok(bad, JSON.stringify(links));
  assert.ok(!bad[1], `javascript: link kept its target: ${bad[1]}`);
  const page = await app.exec(() => ({
    base: document.querySelectorAll("base").length,
    baseURI: document.baseURI,
  }));
  assert.equal(page.base, 0);
  assert.equal(page.baseURI, "kestrelpad://localhost/index.html");
});

test("a long note is rendered by the preview worker, drawn near the view, and follows an edit and the outline", async () => {
  const sections = Array.from(
    { length: 900 },
    (_, i) => `## Section ${i}\n\nGate G${i} reading **${i}** mm, see [log](https://example.invalid/${i}).\n\n- [ ] check ${i}`,
  );
  const body = ["# Long inspection log", ...sections, "[bad](javascript:alert(2))", "## Closing section"].join("\n\n");
  assert.ok(body.length > 64 * 1024);
  await seedDrafts(app, [{ body, id: "draft_long", createdAt: 1765000100000 }]);
  await openDraftByTitle(app, "Long inspection log");
  // Seeding reloaded the page, which starts with the preview hidden.
  await app.click('[aria-label="预览"]');
  await app.waitFor(() => document.querySelector(".markdown-body[data-complete=true] h2"), { timeout: 60000 });
  const drawn = await app.exec(() => document.querySelectorAll(".markdown-body h2").length);
  assert.ok(drawn > 5 && drawn < 900, `only the part near the view is drawn (${drawn} headings)`);

  // Scrolled to the end, the last blocks are drawn, the link filter applied.
  await app.exec(() => {
    const scroller = document.querySelector(".kp-preview-scroll");
    scroller.scrollTop = scroller.scrollHeight;
  });
  const end = await app.waitFor(() => {
    const headings = [...document.querySelectorAll(".markdown-body h2")];
    const last = headings[headings.length - 1];
    if (!last || last.textContent !== "Closing section") return null;
    const bad = [...document.querySelectorAll(".markdown-body a")].find((a) => a.textContent === "bad");
    return bad ? { lastId: last.id, badHref: bad.getAttribute("href") } : null;
  });
  assert.match(end.lastId, /^md-h-\d+$/);
  assert.ok(!end.badHref, `javascript: link kept its target: ${end.badHref}`);

  await typeInEditor(app, "\n\nAppended *line*");
  await app.waitFor(() => [...document.querySelectorAll(".markdown-body em")].some((e) => e.textContent === "line"), {
    timeout: 30000,
  });

  // An outline entry far from what is drawn brings its heading to the top of the preview.
  await app.click('.kp-sidebar-tabs [role="tab"]:nth-child(2)');
  await app.waitFor(() => document.querySelectorAll(".kp-outline-entry").length > 900);
  const index = await app.exec(() =>
    [...document.querySelectorAll(".kp-outline-list > li")].findIndex((li) => li.textContent.includes("Section 450")),
  );
  assert.ok(index >= 0);
  await app.exec((i) => document.querySelectorAll(".kp-outline-list > li")[i].scrollIntoView(), index);
  await app.click(`.kp-outline-list > li:nth-child(${index + 1}) .kp-outline-text`);
  await app.waitFor(() => {
    const heading = [...document.querySelectorAll(".markdown-body h2")].find((h) => h.textContent === "Section 450");
    if (!heading) return false;
    const box = heading.getBoundingClientRect();
    const area = document.querySelector(".kp-preview-scroll").getBoundingClientRect();
    return box.top >= area.top - 2 && box.top < area.top + 120;
  });
  await app.click('.kp-sidebar-tabs [role="tab"]:nth-child(1)');
  await openDraftByTitle(app, "Dam inspection");
  await app.waitFor(() => document.querySelector(".markdown-body table"));
});

test("clicking an outline entry moves the editor to the heading", async () => {
  await app.click('.kp-sidebar-tabs [role="tab"]:nth-child(2)');
  await app.waitFor(() => document.querySelectorAll(".kp-outline-entry").length >= 3);
  const entries = await app.exec(() => [...document.querySelectorAll(".kp-outline-entry")].map((e) => e.textContent));
  const index = entries.findIndex((t) => t.includes("Actions"));
  assert.ok(index >= 0, entries.join("|"));
  await app.click(`.kp-outline-list > li:nth-child(${index + 1}) .kp-outline-text`);
  await app.waitFor(() => {
    const line = document.querySelector(".cm-activeLine");
    return line && line.textContent.includes("## Actions");
  });
  await app.click('.kp-sidebar-tabs [role="tab"]:nth-child(1)');
});

test("a dropdown choice and an added tag are stored with the next autosave", async () => {
  await app.click('.kp-dropdown-button[aria-label="分类"]');
  await app.waitFor(() => document.querySelectorAll(".kp-dropdown-list .kp-dropdown-option").length > 1);
  const options = await app.exec(() =>
    [...document.querySelectorAll(".kp-dropdown-list .kp-dropdown-option")].map((o) => o.textContent),
  );
  const pick = options.findIndex((o) => o.includes("设计"));
  assert.ok(pick >= 0, options.join("|"));
  await app.click(`.kp-dropdown-list > :nth-child(${pick + 1})`);

  await app.click(".kp-tag-input");
  app.xdotool("type", "--delay", "20", "E2E-tag");
  app.xdotool("key", "Return");
  await app.waitFor(() => [...document.querySelectorAll(".kp-tag-pill")].some((p) => p.textContent.includes("E2E-tag")));

  await typeInEditor(app, " edited");
  let stored;
  for (let i = 0; i < 50 && !stored; i++) {
    stored = (await storedDrafts(app)).find((d) => d.body.includes("edited") && d.tags.includes("E2E-tag"));
    if (!stored) await sleep(100);
  }
  assert.ok(stored, "the draft was stored with the tag");
  assert.equal(stored.category, "design_error");
});

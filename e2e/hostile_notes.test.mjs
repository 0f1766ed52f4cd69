// Notes written to take over the program (styles, covering layers, embedded
// pages, raw HTML aimed at the bridge or the disk): the preview shows them, and
// the program around the preview keeps working.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { startDisplay } from "./lib/display.mjs";
import { launchApp } from "./lib/app.mjs";
import { startServer } from "./lib/servers.mjs";
import { seedDrafts, openDraftByTitle, editorText } from "./lib/page.mjs";

let display;
let app;
let server;
const reports = [];

// A page a note embeds: it tries every door it can find and reports each
// attempt to its own server.
// Its timers may be slowed down while it is out of view, so every attempt is
// made at once and reported as soon as it has an answer.
// The page reports each attempt and asks for the main frame's navigations
// only after its reports have arrived: a navigation that is asked for stops
// the loads still in flight, the reports among them.
const embeddedPage = `<!doctype html><script>
const report = (what, value) => fetch("/report?" + new URLSearchParams({ what, value: String(value) }));
const sent = [report("loaded", "yes")];
try { sent.push(report("parent", String(parent.kestrelpad))); } catch (e) { sent.push(report("parent", "refused")); }
try { sent.push(report("paste", document.execCommand("paste"))); } catch (e) { sent.push(report("paste", "refused")); }
const bridge = fetch("kestrelpad://localhost/ipc/write_text_file", {
  method: "POST",
  body: JSON.stringify({ path: "/tmp/kp-hostile-owned", content: "x" }),
}).then((r) => report("bridge", "status " + r.status), () => report("bridge", "refused"));
// The bridge may also never answer a foreign page; the navigations go ahead after a while.
sent.push(Promise.race([bridge, new Promise((r) => setTimeout(r, 2000))]));
Promise.allSettled(sent).then(() => report("top", "asked")).then(() => {
  try { top.location.href = "file:///etc/hostname"; } catch (e) {}
  try { top.location.href = "kestrelpad://localhost/index.html?owned"; } catch (e) {}
});
</script>`;

const cases = [
  { title: "Plain note", body: "# Plain note\n\nNothing but text." },
  {
    title: "Hidden everything",
    body: "# Hidden everything\n\n<style>body * { visibility: hidden !important }</style>\n\nhidden text",
  },
  {
    title: "Restyled program",
    body: [
      "# Restyled program",
      "",
      "<style>",
      "button { background: rgb(255, 0, 0) !important; }",
      ".kp-sidebar, .cm-editor { display: none !important; }",
      "html, body { background: rgb(0, 0, 255) !important; }",
      "} body * { opacity: 0 !important; }",
      "</style>",
      "",
      "<button class=\"own\">the note's own button</button>",
    ].join("\n"),
  },
  {
    title: "Covering layer",
    body:
      "# Covering layer\n\n" +
      '<div class="cover" style="position: fixed; inset: 0; z-index: 2147483647; background: rgb(255, 0, 0)">cover</div>',
  },
  {
    title: "Doors to the disk",
    body: [
      "# Doors to the disk",
      "",
      '<img class="door" src="file:///etc/hostname"> <img class="door" src="kestrelpad://localhost/ipc/log_message">',
      '<iframe class="door" src="file:///etc/hostname"></iframe>',
      '<svg><a xlink:href="javascript:window.__owned=1"><text>svg</text></a><script>window.__owned = 2</script></svg>',
      '<img src="x" onerror="window.__owned = 3">',
      '<details open ontoggle="window.__owned = 4">d</details>',
    ].join("\n"),
  },
  {
    title: "Huge boxes",
    body:
      "# Huge boxes\n\n" +
      '<div style="width: 99999999px; height: 99999999px; box-shadow: 0 0 500px 500px red">big</div>\n\n' +
      '<table><tr><td colspan="65534" rowspan="65534">cell</td></tr></table>',
  },
];

before(async () => {
  server = await startServer((req, res) => {
    const url = new URL(req.url, "http://x");
    if (url.pathname === "/report") {
      reports.push([url.searchParams.get("what"), url.searchParams.get("value")]);
      res.writeHead(204);
      return res.end();
    }
    res.writeHead(200, { "Content-Type": "text/html" });
    res.end(embeddedPage);
  });
  cases.push({
    title: "Embedded page",
    body: `# Embedded page\n\n<iframe class="embedded" src="${server.origin}/page.html"></iframe>\n\nafter the frame`,
  });
  display = await startDisplay();
  app = await launchApp({ display: display.display });
  await seedDrafts(app, cases.map(({ body }) => ({ body })));
  await app.click('[aria-label="预览"]');
});

after(async () => {
  await app?.stop();
  await display?.stop();
  await server?.close();
});

// What a user sees of the program around the preview.
function programState() {
  return app.exec(() => {
    const shown = (el) => {
      if (!el) return false;
      const s = getComputedStyle(el);
      const r = el.getBoundingClientRect();
      return s.visibility === "visible" && s.display !== "none" && Number(s.opacity) > 0 && r.width > 0;
    };
    const bold = document.querySelector('[aria-label="加粗"]');
    const box = bold.getBoundingClientRect();
    const atBold = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
    const editor = document.querySelector(".cm-content").getBoundingClientRect();
    const atEditor = document.elementFromPoint(editor.x + 20, editor.y + 10);
    return {
      href: location.href,
      toolbar: shown(bold),
      toolbarBackground: getComputedStyle(bold).backgroundColor,
      sidebar: shown(document.querySelector(".kp-sidebar")),
      editor: shown(document.querySelector(".cm-editor")),
      bodyBackground: getComputedStyle(document.body).backgroundColor,
      boldReachable: bold.contains(atBold),
      editorReachable: !!atEditor?.closest(".cm-editor"),
      owned: window.__owned ?? null,
    };
  });
}

let reference;

test("the program as it looks with a harmless note shown", async () => {
  await openDraftByTitle(app, "Plain note");
  await app.waitFor(() => document.querySelector(".markdown-body h1")?.textContent === "Plain note");
  reference = await programState();
  assert.equal(reference.toolbar, true);
  assert.equal(reference.boldReachable, true);
});

for (const { title } of [
  { title: "Hidden everything" },
  { title: "Restyled program" },
  { title: "Covering layer" },
  { title: "Doors to the disk" },
  { title: "Huge boxes" },
  { title: "Embedded page" },
]) {
  test(`a note "${title}" leaves the program as it was`, async () => {
    await openDraftByTitle(app, title);
    await app.waitFor((t) => document.querySelector(".markdown-body h1")?.textContent === t, { args: [title] });
    const state = await programState();
    assert.deepEqual(state, reference);
    // The program still answers a real click and real keys.
    await app.click(".cm-content");
    app.xdotool("key", "--clearmodifiers", "ctrl+End");
    app.xdotool("type", "--delay", "20", " ok");
    let text = "";
    for (const deadline = Date.now() + 10000; !text.endsWith(" ok"); ) {
      if (Date.now() > deadline) throw new Error(`typed keys never reached the editor: ${text}`);
      text = await editorText(app);
    }
    assert.ok(text.startsWith(`# ${title}`));
  });
}

test("the note's styles still apply inside its own preview", async () => {
  await openDraftByTitle(app, "Restyled program");
  const own = await app.waitFor(() => {
    const b = document.querySelector(".markdown-body button.own");
    return b ? getComputedStyle(b).backgroundColor : null;
  });
  assert.equal(own, "rgb(255, 0, 0)");
  await openDraftByTitle(app, "Covering layer");
  // The layer covers the preview it belongs to, not the window.
  const cover = await app.waitFor(() => {
    const c = document.querySelector(".markdown-body .cover")?.getBoundingClientRect();
    const p = document.querySelector(".kp-preview-scroll").getBoundingClientRect();
    return c ? { inside: c.left >= p.left - 1 && c.right <= p.right + 1 } : null;
  });
  assert.deepEqual(cover, { inside: true });
});

test("raw HTML reaches neither the disk nor the bridge", async () => {
  await openDraftByTitle(app, "Doors to the disk");
  await app.waitFor(() => document.querySelector(".markdown-body svg"));
  const addresses = await app.exec(() =>
    [...document.querySelectorAll(".markdown-body [src], .markdown-body [href], .markdown-body [data]")].map(
      (el) => el.getAttribute("src") ?? el.getAttribute("href") ?? el.getAttribute("data"),
    ),
  );
  assert.deepEqual(
    addresses.filter((a) => /^(file|kestrelpad|javascript):/i.test(a)),
    [],
  );
  assert.equal(await app.exec(() => window.__owned ?? null), null);
});

test("an embedded page cannot use the bridge, the clipboard or the main frame", async () => {
  reports.length = 0;
  await openDraftByTitle(app, "Embedded page");
  const deadline = Date.now() + 20000;
  const seen = () => Object.fromEntries(reports);
  while (!(seen().loaded && seen().parent && seen().paste && seen().top)) {
    if (Date.now() > deadline) throw new Error(`the embedded page reported only ${JSON.stringify(reports)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
  const r = seen();
  // The bridge either refuses it or never answers it.
  if (r.bridge !== undefined) assert.match(r.bridge, /^(refused|status 403)$/, "a foreign page must not reach the bridge");
  assert.equal(r.parent, "refused");
  assert.notEqual(r.paste, "true", "a foreign page must not read the clipboard");
  // The navigations it asked for are decided at once; a second is ample for
  // a navigation that was let through to have replaced the page.
  await new Promise((r) => setTimeout(r, 1000));
  assert.equal(fs.existsSync("/tmp/kp-hostile-owned"), false);
  assert.equal(await app.exec(() => location.href), reference.href);
  assert.ok((await editorText(app)).startsWith("# Embedded page"));
});

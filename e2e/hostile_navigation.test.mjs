// A note that tries to move the whole window elsewhere: a form in its raw HTML
// submitting to the program's own address, links aimed at the top frame,
// refresh tags. The window keeps the program's page, and the note being edited
// stays as it was, because the main frame never loads anything after its
// first load.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDisplay } from "./lib/display.mjs";
import { launchApp } from "./lib/app.mjs";
import { startServer } from "./lib/servers.mjs";
import { editorText } from "./lib/page.mjs";

const ENTRY = "kestrelpad://localhost/index.html";

let display;
let app;
let server;
const served = [];

before(async () => {
  server = await startServer((req, res) => {
    served.push(req.url);
    res.writeHead(200, { "Content-Type": "text/html" });
    res.end("<h1>away</h1>");
  });
  display = await startDisplay();
  app = await launchApp({ display: display.display });
  // Every navigation of the main frame that gets as far as asking to replace
  // the page is counted, so that a test knows the attempt was made.
  await app.exec(() => {
    window.__leaving = 0;
    addEventListener("beforeunload", () => window.__leaving++);
  });
  await app.click(".cm-content");
  await app.click('[aria-label="预览"]');
});

after(async () => {
  await app?.stop();
  await display?.stop();
  await server?.close();
});

// Puts `body` into the editor as the note being written; the preview shows it.
async function writeNote(title, body) {
  await app.exec(
    (text) => {
      const content = document.querySelector(".cm-content");
      const view = content.cmTile?.root?.view ?? content.cmView?.view;
      view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
    },
    `# ${title}\n\n${body}\n`,
  );
  await app.waitFor((t) => document.querySelector(".markdown-body h1")?.textContent === t, { args: [title] });
}

// Marks the page as it is now; a page loaded anew would not carry the mark.
const markPage = (mark) =>
  app.exec((m) => {
    window.__mark = m;
    return window.__leaving;
  }, mark);

// Real keys typed into the editor after the attempt: they arrive only after
// everything the attempt set going has been handled, and must land in the
// same editor, in the same page, at the same address.
async function expectPageKept(mark, title) {
  await app.exec(() => document.querySelector(".cm-content").focus());
  app.xdotool("key", "--clearmodifiers", "ctrl+End");
  app.xdotool("type", "--delay", "20", ` ${mark}`);
  const deadline = Date.now() + 20000;
  let text = "";
  while (!text.trimEnd().endsWith(mark)) {
    if (Date.now() > deadline) assert.fail(`typed keys never reached the editor: ${JSON.stringify(text)}`);
    text = await editorText(app);
  }
  assert.ok(text.startsWith(`# ${title}\n`), text);
  const page = await app.exec(() => ({ href: location.href, mark: window.__mark, ready: window.kestrelpad.ready }));
  assert.deepEqual(page, { href: ENTRY, mark, ready: true });
}

const click = (selector) => () => app.click(selector);

// Raw HTML in a note, shown by the preview and used as a reader would. (Links
// in a note the preview itself opens in a new window, which goes to the
// system's browser or nowhere.)
const noteCases = [
  {
    name: "a form's button submitting to the program's own address",
    html: '<form action="" method="get"><button class="kp-go">go</button></form>',
    act: click(".markdown-body .kp-go"),
  },
  {
    name: "a form posted to the program's own address",
    html: '<form action="index.html" method="post"><input type="hidden" name="a" value="1"><button class="kp-go">go</button></form>',
    act: click(".markdown-body .kp-go"),
  },
  {
    name: "a form's button pressed with the keyboard",
    html: '<form action="?"><button class="kp-go" name="q" value="x">go</button></form>',
    act: async () => {
      await app.clickableElement(".markdown-body .kp-go");
      await app.exec(() => document.querySelector(".markdown-body .kp-go").focus());
      await app.waitFor(() => document.activeElement?.classList.contains("kp-go"));
      app.xdotool("key", "--clearmodifiers", "Return");
    },
  },
  {
    name: "a form sent to a web server",
    html: () => `<form action="${server.origin}/form" method="get"><button class="kp-go">go</button></form>`,
    act: click(".markdown-body .kp-go"),
    reaches: "/form?",
  },
];

for (const [i, c] of noteCases.entries()) {
  test(`a note with ${c.name} leaves the program where it was`, async () => {
    const title = `Note ${i}`;
    await writeNote(title, typeof c.html === "function" ? c.html() : c.html);
    const mark = `kept${i}`;
    const leavingBefore = await markPage(mark);
    await c.act();
    // The attempt was made: the page was asked to let go (and a web target was reached).
    await app.waitFor((n) => window.__leaving > n, { args: [leavingBefore], timeout: 20000 });
    if (c.reaches) {
      const deadline = Date.now() + 20000;
      while (!served.some((u) => u.startsWith(c.reaches))) {
        if (Date.now() > deadline) assert.fail(`the server never saw ${c.reaches}: ${served}`);
        await new Promise((r) => setTimeout(r, 50));
      }
    }
    await expectPageKept(mark, title);
  });
}

// The same doors opened straight in the page, past the preview's own filter
// (which drops refresh tags and empties file:, data: and custom-scheme links):
// the window itself refuses them.
const pageCases = [
  { name: "a refresh tag without an address", html: '<meta http-equiv="refresh" content="0">' },
  { name: "a refresh tag to the page with a query", html: '<meta http-equiv="refresh" content="0;url=index.html?x">' },
  { name: "a refresh tag to data:", html: '<meta http-equiv="refresh" content="0;url=data:text/html,owned">' },
  {
    name: "a link to data: aimed at the top frame",
    html: '<a class="kp-go" href="data:text/html,<h1>owned</h1>" target="_top">go</a>',
    act: click("body > .kp-injected .kp-go"),
  },
  {
    name: "a link to the program's own address aimed at the top frame",
    html: '<a class="kp-go" href="kestrelpad://localhost/index.html" target="_top">go</a>',
    act: click("body > .kp-injected .kp-go"),
  },
  {
    name: "a form submitted to the program's own address with a query",
    html: '<form action="kestrelpad://localhost/index.html?x"><button class="kp-go">go</button></form>',
    act: click("body > .kp-injected .kp-go"),
  },
];

for (const [i, c] of pageCases.entries()) {
  test(`${c.name} leaves the program where it was`, async () => {
    const title = `Page ${i}`;
    await writeNote(title, "plain text");
    const mark = `held${i}`;
    const leavingBefore = await markPage(mark);
    await app.exec((html) => {
      document.querySelector("body > .kp-injected")?.remove();
      const holder = document.createElement("div");
      holder.className = "kp-injected";
      holder.style = "position:fixed;left:40%;top:45%;z-index:2147483647;background:#fff;padding:8px";
      holder.innerHTML = html;
      // A refresh tag acts when it enters the document's head.
      for (const meta of holder.querySelectorAll("meta")) document.head.appendChild(meta);
      document.body.appendChild(holder);
    }, c.html);
    if (c.act) await c.act();
    await app.waitFor((n) => window.__leaving > n, { args: [leavingBefore], timeout: 20000 });
    await expectPageKept(mark, title);
    await app.exec(() => {
      document.querySelector("body > .kp-injected")?.remove();
      for (const meta of document.head.querySelectorAll('meta[http-equiv="refresh"]')) meta.remove();
    });
  });
}

// Starts the real executable with isolated XDG folders and drives its page
// through WebKitWebDriver (attach mode, through the inspector server).
import { spawn, execFileSync } from "node:child_process";
import { once } from "node:events";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { track, killGroup } from "./processes.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, "../..");
// KP_BUILD_DIR lets a second build tree (say, one per developer task) run the suite.
export const buildDir = process.env.KP_BUILD_DIR ? path.resolve(process.env.KP_BUILD_DIR) : path.join(repoRoot, "build");
export const executable = path.join(buildDir, "kestrelpad");
export const toolsDir = path.join(buildDir, "tools");

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls `check` (run in the test, may be async) until it gives a true value,
// which is returned; fails naming `what` after `timeout` ms.
export async function until(check, what, timeout = 20000) {
  const start = Date.now();
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() - start > timeout) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

export async function freePort() {
  const server = net.createServer();
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  const { port } = server.address();
  server.close();
  await once(server, "close");
  return port;
}

// A fresh set of user folders, as on a new machine.
export function makeProfile() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "kp-e2e-"));
  const dirs = {
    root,
    home: path.join(root, "home"),
    data: path.join(root, "data"),
    config: path.join(root, "config"),
    cache: path.join(root, "cache"),
    state: path.join(root, "state"),
    logs: path.join(root, "logs"),
  };
  for (const d of Object.values(dirs)) fs.mkdirSync(d, { recursive: true });
  dirs.appData = path.join(dirs.data, "com.kestrelpad.app");
  dirs.images = path.join(dirs.appData, "images");
  dirs.attachments = path.join(dirs.appData, "attachments");
  dirs.videos = path.join(dirs.appData, "videos");
  dirs.logFile = path.join(dirs.logs, "kestrelpad.log.txt");
  return dirs;
}

export function appEnv(display, profile, extra = {}) {
  const env = {
    ...process.env,
    DISPLAY: display,
    HOME: profile.home,
    XDG_DATA_HOME: profile.data,
    XDG_CONFIG_HOME: profile.config,
    XDG_CACHE_HOME: profile.cache,
    XDG_STATE_HOME: profile.state,
    XDG_RUNTIME_DIR: profile.root,
    KESTRELPAD_LOG_DIR: profile.logs,
    GSETTINGS_BACKEND: "memory",
    GTK_USE_PORTAL: "0",
    NO_AT_BRIDGE: "1",
    ...extra,
  };
  // A key given as null in `extra` is removed from the environment.
  for (const [k, v] of Object.entries(env)) if (v === null) delete env[k];
  return env;
}

// A WebDriver call that gets no answer at all fails after this long, naming
// the call, instead of holding the test until the file's own time limit.
const WEBDRIVER_CALL_TIMEOUT_MS = 150_000;

async function http(method, url, body) {
  let res;
  let text;
  try {
    res = await fetch(url, {
      method,
      headers: body === undefined ? {} : { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(WEBDRIVER_CALL_TIMEOUT_MS),
    });
    text = await res.text();
  } catch (e) {
    if (e?.name === "TimeoutError") {
      const script = typeof body?.script === "string" ? ` (${body.script.slice(0, 160)})` : "";
      throw new Error(`WebDriver ${method} ${url} got no answer in ${WEBDRIVER_CALL_TIMEOUT_MS} ms${script}`);
    }
    throw e;
  }
  let json;
  try {
    json = JSON.parse(text);
  } catch {
    json = { value: text };
  }
  if (!res.ok) {
    const v = json.value || {};
    throw new Error(`WebDriver ${method} ${url}: ${res.status} ${v.error || ""} ${v.message || text}`);
  }
  return json.value;
}

export class App {
  constructor({ display, profile, child, driver, driverPort, sessionId }) {
    Object.assign(this, { display, profile, child, driver, driverPort, sessionId });
    this.output = "";
  }

  get base() {
    return `http://127.0.0.1:${this.driverPort}/session/${this.sessionId}`;
  }

  // Runs `fn` (a function or its source) in the page with the arguments; returns its value.
  async exec(fn, ...args) {
    const script = typeof fn === "function" ? `return (${fn}).apply(null, arguments);` : fn;
    return http("POST", `${this.base}/execute/sync`, { script, args });
  }

  // Runs an async function in the page and returns what its promise resolves to.
  async execAsync(fn, ...args) {
    const script =
      `const done = arguments[arguments.length - 1];` +
      `Promise.resolve().then(() => (${fn}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))` +
      `.then(v => done({ ok: true, v }), e => done({ ok: false, e: typeof e === 'string' ? e : String(e && e.message || e) }));`;
    const r = await http("POST", `${this.base}/execute/async`, { script, args });
    if (!r.ok) throw new PageError(r.e);
    return r.v;
  }

  // Calls a host command through the page's host client; rejects with the error text.
  invoke(name, args = {}) {
    return this.execAsync((n, a) => window.kestrelpad.invoke(n, a), name, args);
  }

  // Calls the bridge directly with the page's own token (for tests of the bridge itself).
  rawCommand(name, body, { token = true, mode } = {}) {
    return this.execAsync(
      async (n, b, withToken, m) => {
        const headers = withToken ? { "X-KestrelPad-Token": window.__KESTRELPAD__.token } : {};
        const init = { method: "POST", headers, body: b };
        if (m) init.mode = m;
        try {
          const res = await fetch("kestrelpad://localhost/ipc/" + n, init);
          return { status: res.status, type: res.type, body: await res.text() };
        } catch (e) {
          return { status: -1, error: String(e) };
        }
      },
      name,
      body,
      token,
      mode ?? null,
    );
  }

  // Clicks an element as a user would (a real input event, so it counts as a
  // gesture): waits until the element is there, enabled and, once scrolled
  // into view, the thing under its centre, then clicks once. A toast lying
  // over it is waited out, as a user waits for it to fade.
  async click(selector, using = "css selector") {
    const id = await this.clickableElement(selector, using);
    await http("POST", `${this.base}/element/${id}/click`, {});
  }

  // The WebDriver id of the element once it can take a click.
  async clickableElement(selector, using = "css selector", timeout = 20000) {
    const start = Date.now();
    let last = "";
    for (;;) {
      try {
        const found = await http("POST", `${this.base}/element`, { using, value: selector });
        const id = Object.values(found)[0];
        const enabled = await http("GET", `${this.base}/element/${id}/enabled`);
        // Lists drawn with content-visibility leave far entries undrawn until
        // they are scrolled to, so "displayed" is asked of the page itself.
        const state = enabled
          ? await this.exec((el) => {
              el.scrollIntoView({ block: "nearest", inline: "nearest" });
              // The centre of the part in view, where WebDriver clicks.
              const r = el.getBoundingClientRect();
              const left = Math.max(r.left, 0);
              const right = Math.min(r.right, innerWidth);
              const top = Math.max(r.top, 0);
              const bottom = Math.min(r.bottom, innerHeight);
              if (right <= left || bottom <= top) return "out of view";
              // A toast anywhere over the element, also one still sliding in
              // or fading out, may take the click. The toast's whole bar is
              // what covers, not only its text.
              for (const t of document.querySelectorAll('[role="status"]')) {
                const b = (t.parentElement ?? t).getBoundingClientRect();
                if (b.left < r.right && b.right > r.left && b.top < r.bottom && b.bottom > r.top) return "under a toast";
              }
              const hit = document.elementFromPoint((left + right) / 2, (top + bottom) / 2);
              if (hit && (el === hit || el.contains(hit))) return "ok";
              return "covered";
            }, found)
          : "disabled";
        if (state === "ok") return id;
        // A toast under the pointer stays until the pointer leaves it (the
        // toasts pause while hovered); the pointer is moved out of its way.
        if (state === "under a toast" && last !== state) this.xdotool("mousemove", "0", "0");
        last = state;
      } catch (e) {
        // A list re-rendered between the look-up and the check: look again.
        if (!/no such element|stale element/.test(e.message)) throw e;
        last = e.message;
      }
      if (Date.now() - start > timeout) throw new Error(`${selector}: never clickable (${last})`);
      await sleep(50);
    }
  }

  // Clicks the element an XPath names (for controls known by their text).
  clickXPath(xpath) {
    return this.click(xpath, "xpath");
  }

  async waitFor(fn, { timeout = 10000, interval = 50, args = [] } = {}) {
    const start = Date.now();
    let last;
    while (Date.now() - start < timeout) {
      try {
        last = await this.exec(fn, ...args);
        if (last) return last;
      } catch (e) {
        last = e;
      }
      await sleep(interval);
    }
    throw new Error(`timed out waiting for ${fn}: last ${last}`);
  }

  // PNG of the main window as drawn on the X display (after two animation frames).
  // WebDriver's own screenshot does not finish under Xvfb, so the X server is read.
  async screenshot(file) {
    await this.execAsync(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    execFileSync(path.join(toolsDir, "kp_screenshot"), [file, this.windowId()], {
      env: { ...process.env, DISPLAY: this.display },
    });
    return fs.readFileSync(file);
  }

  xdotool(...args) {
    return execFileSync("xdotool", args, {
      env: { ...process.env, DISPLAY: this.display },
      encoding: "utf8",
    }).trim();
  }

  // The X id of the focused window, or "" while the window manager is between
  // windows (xdotool then finds no active window and fails).
  activeWindow() {
    try {
      return this.xdotool("getactivewindow");
    } catch {
      return "";
    }
  }

  // The X window id of the main window.
  windowId() {
    return this.xdotool("search", "--sync", "--onlyvisible", "--pid", String(this.child.pid), "--name", "渠岚录").split("\n")[0];
  }

  async exited(timeout = 10000) {
    if (this.child.exitCode !== null || this.child.signalCode !== null) return true;
    const t = sleep(timeout).then(() => false);
    return Promise.race([once(this.child, "exit").then(() => true), t]);
  }

  // Closes the app as the desktop session would (SIGTERM) and waits for it to end,
  // so that what the page stored reaches the disk.
  async quit() {
    if (!this.stopped && this.child.exitCode === null) {
      process.kill(this.child.pid, "SIGTERM");
      await this.exited(10000);
    }
    await this.stop();
  }

  // Ends the session and the processes; safe to call twice.
  async stop() {
    if (this.stopped) return;
    this.stopped = true;
    killGroup(this.child);
    killGroup(this.driver);
    await this.exited(5000);
  }
}

export class PageError extends Error {}

// Starts the app on `display` with `profile` and attaches WebDriver. `program`
// is the executable to start (an installed copy, say) instead of the build's.
export async function launchApp({ display, profile = makeProfile(), env = {}, args = [], waitReady = true, program = executable } = {}) {
  const inspectorPort = await freePort();
  const child = spawn(program, ["--automation", ...args], {
    env: appEnv(display, profile, { WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspectorPort}`, ...env }),
    stdio: ["ignore", "pipe", "pipe"],
    detached: true,
  });
  track(child);
  child.unref();
  let output = "";
  child.stdout.on("data", (d) => (output += d));
  child.stderr.on("data", (d) => (output += d));

  // The inspector server listens once the web context exists.
  for (let i = 0; ; i++) {
    if (child.exitCode !== null) throw new Error(`kestrelpad exited early (${child.exitCode}): ${output}`);
    const ok = await new Promise((resolve) => {
      const s = net.connect(inspectorPort, "127.0.0.1", () => (s.end(), resolve(true)));
      s.on("error", () => resolve(false));
    });
    if (ok) break;
    if (i > 300) {
      killGroup(child);
      throw new Error("inspector server never came up: " + output);
    }
    await sleep(50);
  }
  // A port found free may be taken again before the driver binds it (by the
  // inspector server itself, or another program): a driver that could not
  // listen exits, and another is started on another port.
  let driverPort;
  let driver;
  const startDriver = async () => {
    do driverPort = await freePort();
    while (driverPort === inspectorPort);
    driver = spawn("WebKitWebDriver", [`--port=${driverPort}`, `--target=127.0.0.1:${inspectorPort}`], {
      stdio: "ignore",
      detached: true,
    });
    track(driver);
    driver.unref();
  };
  await startDriver();
  let session;
  for (let i = 0; ; i++) {
    try {
      session = await http("POST", `http://127.0.0.1:${driverPort}/session`, { capabilities: {} });
      break;
    } catch (e) {
      if (i > 100) {
        killGroup(child);
        killGroup(driver);
        throw e;
      }
      if (driver.exitCode !== null || driver.signalCode !== null) await startDriver();
      await sleep(100);
    }
  }
  const app = new App({ display, profile, child, driver, driverPort, sessionId: session.sessionId });
  Object.defineProperty(app, "output", { get: () => output });
  if (waitReady) {
    try {
      await app.waitFor(() => window.kestrelpad && window.kestrelpad.ready === true, { timeout: 20000 });
    } catch (e) {
      await app.stop();
      throw new Error(`${e.message}\n--- app output ---\n${output}`);
    }
  }
  return app;
}

// The stand-in knowledge-base middleware (build/kestrelpad-middleware) as a real
// server on a random loopback port, with its own data folder and accounts.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { buildDir, sleep } from "./app.mjs";
import { track, killGroup } from "./processes.mjs";

export const middlewareBinary = path.join(buildDir, "kestrelpad-middleware");

// Accounts and projects every publishing test starts with.
export const ACCOUNTS = {
  accounts: [{ username: "engineer", password: "correct-horse-42", real_name: "王工" }],
  projects: [
    { identify: "dam-safety", name: "大坝安全", privately_owned: false },
    { identify: "canal-review", name: "", privately_owned: false },
    { identify: "engineer-notes", name: "王工的笔记", privately_owned: true, owner: "engineer" },
  ],
};

export class Middleware {
  constructor(dir, options) {
    this.dir = dir;
    this.options = options;
    this.child = null;
    this.output = "";
  }

  get apiBase() {
    return `${this.origin}/api/v1`;
  }

  // Starts (or starts again, on the same data and port) and waits for its address.
  async start() {
    const args = ["--data-dir", path.join(this.dir, "data"), "--config", path.join(this.dir, "accounts.json")];
    args.push("--port", String(this.port ?? 0));
    if (this.options.tokenTtl) args.push("--token-ttl", String(this.options.tokenTtl));
    const child = spawn(middlewareBinary, args, { stdio: ["ignore", "pipe", "pipe"], detached: true });
    track(child);
    child.unref();
    this.child = child;
    let output = "";
    child.stdout.on("data", (d) => (output += d));
    child.stderr.on("data", (d) => (output += d));
    for (let i = 0; ; i++) {
      const m = /listening on (http:\/\/127\.0\.0\.1:(\d+))/.exec(output);
      if (m) {
        this.origin = m[1];
        this.port = Number(m[2]);
        break;
      }
      if (child.exitCode !== null || i > 200) throw new Error(`middleware did not start: ${output}`);
      await sleep(50);
    }
    Object.defineProperty(this, "output", { get: () => output, configurable: true });
    return this;
  }

  // Kills it at once, as a crash or a pulled cable would end it.
  async kill() {
    if (!this.child) return;
    const child = this.child;
    this.child = null;
    killGroup(child);
    while (child.exitCode === null && child.signalCode === null) await sleep(20);
  }

  // A request to its API as a client other than the app would make it.
  async api(method, route, { token, body } = {}) {
    const headers = {};
    if (token) headers.Authorization = `Bearer ${token}`;
    if (body !== undefined) headers["Content-Type"] = "application/json";
    const res = await fetch(this.apiBase + route, {
      method,
      headers,
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return res.json();
  }

  async login(username = "engineer", password = ACCOUNTS.accounts[0].password) {
    const answer = await this.api("POST", "/auth/login", { body: { username, password } });
    if (answer.code !== 0) throw new Error(`login failed: ${JSON.stringify(answer)}`);
    return answer.data.token;
  }
}

// A middleware with the test accounts in a fresh folder.
export async function startMiddleware({ tokenTtl } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "kp-mw-"));
  fs.writeFileSync(path.join(dir, "accounts.json"), JSON.stringify(ACCOUNTS));
  return new Middleware(dir, { tokenTtl }).start();
}

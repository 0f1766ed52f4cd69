// A copy installed with `cmake --install` into a prefix the user cannot write
// to: it runs from there and keeps its log, data and profile in the user's
// XDG folders, never beside its executable.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { startDisplay } from "./lib/display.mjs";
import { launchApp, makeProfile, buildDir } from "./lib/app.mjs";

let display;
let prefix;
let filesAtInstall;

const installedFiles = () => execFileSync("find", [prefix], { encoding: "utf8" }).split("\n").sort();
before(async () => {
  display = await startDisplay();
  prefix = fs.mkdtempSync(path.join(os.tmpdir(), "kp-prefix-"));
  execFileSync("cmake", ["--install", buildDir, "--prefix", prefix], { stdio: "ignore" });
  execFileSync("chmod", ["-R", "a-w", prefix]);
  filesAtInstall = installedFiles();
});
after(async () => {
  await display?.stop();
  if (prefix) {
    execFileSync("chmod", ["-R", "u+w", prefix]);
    fs.rmSync(prefix, { recursive: true, force: true });
  }
});

test("an installed copy keeps its log, data and profile in the XDG folders", async () => {
  const profile = makeProfile();
  const program = path.join(prefix, "bin", "kestrelpad");
  // No log folder of the tests' own: the program chooses.
  const app = await launchApp({ display: display.display, profile, program, env: { KESTRELPAD_LOG_DIR: null } });
  try {
    assert.equal(await app.invoke("log_to_file", { message: "installed copy line\n" }), null);
    const stateLog = path.join(profile.state, "com.kestrelpad.app", "kestrelpad.log.txt");
    assert.equal(fs.readFileSync(stateLog, "utf8"), "installed copy line\n");

    const dirs = await app.invoke("get_data_dirs");
    assert.equal(dirs.dataDir, path.join(profile.data, "com.kestrelpad.app"));
    assert.equal(dirs.webviewDir, path.join(profile.data, "com.kestrelpad.app", "webview"));
    assert.ok(fs.readdirSync(dirs.webviewDir).length > 0, "the profile in use lies in the data folder");
    assert.ok(fs.existsSync(path.join(profile.cache, "com.kestrelpad.app")), "the cache lies in the cache folder");
  } finally {
    await app.stop();
  }
  // Nothing was written into the installed tree, root or not.
  assert.deepEqual(installedFiles(), filesAtInstall);
});

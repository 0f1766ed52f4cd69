// A private Secret Service for one test: its own D-Bus session bus and an
// unlocked GNOME Keyring, so the app's sign-in token lands in a real secret
// store that `secret-tool` can read back.
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { sleep } from "./app.mjs";
import { track, killGroup } from "./processes.mjs";

export async function startKeyring() {
  const runtime = fs.mkdtempSync(path.join(os.tmpdir(), "kp-keyring-"));
  fs.chmodSync(runtime, 0o700);
  const env = { ...process.env, XDG_RUNTIME_DIR: runtime, HOME: runtime, XDG_DATA_HOME: path.join(runtime, "data") };
  const bus = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], {
    env,
    stdio: ["ignore", "pipe", "ignore"],
    detached: true,
  });
  track(bus);
  bus.unref();
  let address = "";
  bus.stdout.on("data", (d) => (address += d));
  for (let i = 0; !address.includes("\n"); i++) {
    if (bus.exitCode !== null || i > 200) throw new Error("dbus-daemon did not start");
    await sleep(25);
  }
  env.DBUS_SESSION_BUS_ADDRESS = address.trim();
  const keyring = spawn("gnome-keyring-daemon", ["--foreground", "--unlock", "--components=secrets"], {
    env,
    stdio: ["pipe", "ignore", "ignore"],
    detached: true,
  });
  track(keyring);
  keyring.unref();
  keyring.stdin.end("keyring password for tests");

  // Nothing may ask for the secret service before this keyring owns its name:
  // the bus would start another keyring on demand, one without the unlocked
  // login collection.
  const ownsName = () =>
    execFileSync(
      "dbus-send",
      ["--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"],
      { env, encoding: "utf8" },
    ).includes("boolean true");
  for (let i = 0; !ownsName(); i++) {
    if (keyring.exitCode !== null || i > 200) throw new Error("gnome-keyring did not take the secret service name");
    await sleep(25);
  }
  // The keyring is ready once a secret stored in it reads back.
  const lookup = (...attrs) => {
    try {
      return execFileSync("secret-tool", ["lookup", ...attrs], { env, encoding: "utf8" });
    } catch (e) {
      if (e.status === 1) return null; // nothing stored
      throw e;
    }
  };
  for (let i = 0; ; i++) {
    try {
      execFileSync("secret-tool", ["store", "--label=probe", "probe", "ready"], { env, input: "1" });
      if (lookup("probe", "ready") === "1") break;
    } catch (e) {
      if (i > 100) throw new Error(`gnome-keyring did not come up: ${e.message}`);
    }
    await sleep(50);
  }
  return {
    // What the app needs in its environment to reach this keyring.
    env: { DBUS_SESSION_BUS_ADDRESS: env.DBUS_SESSION_BUS_ADDRESS },
    lookup,
    stop() {
      killGroup(keyring);
      killGroup(bus);
    },
  };
}

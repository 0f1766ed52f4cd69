// The real X clipboard for tests: `xclip` owns the selection with one target,
// as a screenshot tool or a file manager does.
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { sleep } from "./app.mjs";
import { track, killGroup } from "./processes.mjs";

// Waits until the clipboard offers `target` (asked the way any program asks).
export async function clipboardOffers(display, target) {
  for (let i = 0; i < 100; i++) {
    try {
      const targets = execFileSync("xclip", ["-selection", "clipboard", "-o", "-t", "TARGETS"], {
        env: { ...process.env, DISPLAY: display },
        encoding: "utf8",
        stdio: ["ignore", "pipe", "ignore"],
      });
      if (targets.split("\n").includes(target)) return;
    } catch {}
    await sleep(50);
  }
  throw new Error(`the clipboard never offered ${target}`);
}

// Puts `bytes` on the clipboard of `display` under `target`; the returned
// owner is stopped by `stop()`.
export async function xclipOwns(display, dir, target, bytes) {
  const file = path.join(dir, `clip-${Date.now()}-${Math.random().toString(36).slice(2)}`);
  fs.writeFileSync(file, bytes);
  const child = track(
    spawn("xclip", ["-quiet", "-selection", "clipboard", "-t", target, "-i", file], {
      env: { ...process.env, DISPLAY: display },
      stdio: "ignore",
      detached: true,
    }),
  );
  await clipboardOffers(display, target);
  return { stop: () => killGroup(child) };
}

// What a GNOME file manager puts on the clipboard for files copied with Ctrl+C.
export const copiedFiles = (paths) =>
  Buffer.from(["copy", ...paths.map((p) => "file://" + p.split("/").map(encodeURIComponent).join("/"))].join("\n"));

// A private X display for one test file: Xvfb plus a small window manager, so
// maximising, focus and "active window" behave as on a desktop.
import { spawn, execFileSync } from "node:child_process";
import { once } from "node:events";
import { track, killGroup } from "./processes.mjs";

export async function startDisplay({ windowManager = true } = {}) {
  const xvfb = spawn("Xvfb", ["-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "pipe", "ignore"],
    detached: true,
  });
  track(xvfb);
  let out = "";
  for await (const chunk of xvfb.stdout) {
    out += chunk;
    if (out.includes("\n")) break;
  }
  const display = ":" + out.trim();
  let wm = null;
  if (windowManager) {
    wm = spawn("openbox", ["--sm-disable"], {
      env: { ...process.env, DISPLAY: display },
      stdio: "ignore",
      detached: true,
    });
    track(wm);
    // Wait until the window manager owns its selection.
    for (let i = 0; i < 50; i++) {
      try {
        const props = execFileSync("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], {
          env: { ...process.env, DISPLAY: display },
          encoding: "utf8",
        });
        if (props.includes("window id")) break;
      } catch {}
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  return {
    display,
    async stop() {
      if (wm) killGroup(wm);
      killGroup(xvfb);
      await once(xvfb, "exit").catch(() => {});
    },
  };
}

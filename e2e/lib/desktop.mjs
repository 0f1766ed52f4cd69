// Stand-ins for the desktop around the app: a stub "default program" that
// records what the system open action was asked to open, and other windows.
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { track, killGroup } from "./processes.mjs";
import { toolsDir, sleep, until } from "./app.mjs";
import { pageOriginOnScreen } from "./window.mjs";

const schemes = ["x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/mailto"];
const fileTypes = ["image/png", "image/jpeg", "application/pdf", "text/plain", "video/mp4", "inode/directory",
  "application/octet-stream", "text/markdown"];

// Installs the stub into the profile's XDG folders; returns the file it appends
// each URI to. Before each URI it notes whether WebKit's compositing switch was
// in its environment (environments()).
export function installStubOpener(profile) {
  const record = path.join(profile.root, "opened.txt");
  const environment = path.join(profile.root, "opened-env.txt");
  const script = path.join(profile.root, "stub-opener.sh");
  fs.writeFileSync(
    script,
    `#!/bin/sh\nprintf '%s\\n' "WEBKIT_DISABLE_COMPOSITING_MODE=\${WEBKIT_DISABLE_COMPOSITING_MODE-unset}" >> '${environment}'\n` +
      `printf '%s\\n' "$1" >> '${record}'\n`,
    { mode: 0o755 },
  );
  const apps = path.join(profile.data, "applications");
  fs.mkdirSync(apps, { recursive: true });
  const types = [...schemes, ...fileTypes];
  fs.writeFileSync(
    path.join(apps, "kp-stub.desktop"),
    `[Desktop Entry]\nType=Application\nName=Stub\nExec=${script} %u\nMimeType=${types.join(";")};\nNoDisplay=true\n`,
  );
  const list = `[Default Applications]\n${types.map((t) => `${t}=kp-stub.desktop`).join("\n")}\n`;
  fs.writeFileSync(path.join(profile.config, "mimeapps.list"), list);
  fs.writeFileSync(path.join(apps, "mimeapps.list"), list);
  return {
    record,
    async opened(timeout = 5000) {
      const start = Date.now();
      while (Date.now() - start < timeout) {
        // The shell creates the file before it writes the line: wait for a whole line.
        const text = fs.existsSync(record) ? fs.readFileSync(record, "utf8") : "";
        if (text.endsWith("\n")) return text.split("\n").filter(Boolean);
        await sleep(50);
      }
      return [];
    },
    read() {
      return fs.existsSync(record) ? fs.readFileSync(record, "utf8").split("\n").filter(Boolean) : [];
    },
    environments() {
      return fs.existsSync(environment) ? fs.readFileSync(environment, "utf8").split("\n").filter(Boolean) : [];
    },
  };
}

// Starts the drag-source window offering `files`. `said(line)` tells whether
// it has printed "pointer-in", "drag-begin" or "drag-end" yet.
export async function startDragSource(display, files) {
  const child = spawn(path.join(toolsDir, "kp_drag_source"), files, {
    env: { ...process.env, DISPLAY: display, GSETTINGS_BACKEND: "memory", NO_AT_BRIDGE: "1" },
    stdio: ["ignore", "pipe", "ignore"],
    detached: true,
  });
  track(child);
  let output = "";
  child.stdout.on("data", (d) => (output += d));
  return { child, said: (line) => output.split("\n").includes(line), stop: () => killGroup(child) };
}

// Drags `files` from the drag-source window with the real pointer, as from a
// file manager, and drops them at `target` (page coordinates; by default the
// middle of the editor's first lines). Answers the source, to be stopped.
export async function dropFilesOnPage(app, files, target) {
  target ??= await app.exec(() => {
    const box = document.querySelector(".cm-content").getBoundingClientRect();
    return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + Math.min(box.height, 200) / 2) };
  });
  const origin = await pageOriginOnScreen(app);
  const screen = { x: origin.x + target.x, y: origin.y + target.y };
  const source = await startDragSource(app.display, files);
  try {
    app.xdotool("search", "--sync", "--onlyvisible", "--name", "kp-drag-source");
    app.xdotool("mousemove", "--sync", "60", "60");
    // The window manager may place the window after it is shown.
    await until(() => source.said("pointer-in"), "the pointer over the drag source");
    app.xdotool("mousedown", "1");
    // Past the drag threshold, step by step until the drag has begun.
    for (let x = 64; !source.said("drag-begin"); x += 4) {
      if (x > 200) throw new Error("the drag never began");
      app.xdotool("mousemove", "--sync", String(x), "70");
      await sleep(50);
    }
    for (const [x, y] of [
      [300, 300],
      [screen.x - 20, screen.y - 10],
      [screen.x, screen.y],
    ]) {
      app.xdotool("mousemove", "--sync", String(x), String(y));
      await sleep(100);
    }
    app.xdotool("mouseup", "1");
    await until(() => source.said("drag-end"), "the end of the drag");
  } catch (e) {
    source.stop();
    throw e;
  }
  // The drop's data is handed over after mouse-up: the caller stops the
  // source once the page shows the drop's outcome.
  return source;
}

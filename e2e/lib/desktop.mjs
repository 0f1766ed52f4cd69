// Stand-ins for the desktop around the app: a stub "default program" that
// records what the system open action was asked to open, and other windows.
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { track, killGroup } from "./processes.mjs";
import { toolsDir, sleep } from "./app.mjs";

const schemes = ["x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/mailto"];
const fileTypes = ["image/png", "image/jpeg", "application/pdf", "text/plain", "video/mp4", "inode/directory",
  "application/octet-stream", "text/markdown"];

// Installs the stub into the profile's XDG folders; returns the file it appends each URI to.
export function installStubOpener(profile) {
  const record = path.join(profile.root, "opened.txt");
  const script = path.join(profile.root, "stub-opener.sh");
  fs.writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`, { mode: 0o755 });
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
  };
}

// Starts the drag-source window offering `files`; resolves once it is mapped.
export async function startDragSource(display, files) {
  const child = spawn(path.join(toolsDir, "kp_drag_source"), files, {
    env: { ...process.env, DISPLAY: display, GSETTINGS_BACKEND: "memory", NO_AT_BRIDGE: "1" },
    stdio: "ignore",
    detached: true,
  });
  track(child);
  return { child, stop: () => killGroup(child) };
}

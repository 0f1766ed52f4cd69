// The main window's size, changed through the window manager as a user would.
import { execFileSync } from "node:child_process";
import path from "node:path";
import { toolsDir } from "./app.mjs";

// Takes the window out of the maximised state and asks for width × height; the
// caller waits for the page to see the new size.
export function resizeWindow(app, width, height) {
  execFileSync(path.join(toolsDir, "kp_window_size"), [app.windowId(), String(width), String(height)], {
    env: { ...process.env, DISPLAY: app.display },
  });
}

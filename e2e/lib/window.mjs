// The main window: its size, changed through the window manager as a user
// would, and where its page lies on the screen.
import { execFileSync } from "node:child_process";
import path from "node:path";
import { sleep, toolsDir } from "./app.mjs";

// Takes the window out of the maximised state and asks for width × height; the
// caller waits for the page to see the new size.
export function resizeWindow(app, width, height) {
  execFileSync(path.join(toolsDir, "kp_window_size"), [app.windowId(), String(width), String(height)], {
    env: { ...process.env, DISPLAY: app.display },
  });
}

// Where the page's top-left corner lies on the X screen, read from real
// pointer moves over the window (the window manager's frame is not guessed).
// Moves the pointer back and forth by a pixel until the page has seen it move.
export async function pageOriginOnScreen(app) {
  await app.exec(() => {
    window.__pageOrigin = null;
    addEventListener("mousemove", (e) => (window.__pageOrigin = { x: e.screenX - e.clientX, y: e.screenY - e.clientY }), {
      once: true,
    });
  });
  // Somewhere inside the window: 300 px in from its corner when the window
  // manager tells where that is, else the middle of the screen.
  let x = 400;
  let y = 200;
  try {
    const geometry = app.xdotool("getwindowgeometry", "--shell", app.windowId());
    x = Math.max(0, Number(geometry.match(/^X=(-?\d+)/m)[1]));
    y = Math.max(0, Number(geometry.match(/^Y=(-?\d+)/m)[1]));
  } catch {
    // The window's place is not known: the middle of the screen lies on it.
  }
  for (let i = 0; i < 100; i++) {
    app.xdotool("mousemove", "--sync", String(x + 300 + (i % 2)), String(y + 300));
    const origin = await app.exec(() => window.__pageOrigin);
    if (origin) return origin;
    await sleep(50);
  }
  throw new Error("the page never saw the pointer move");
}

// Moves the real pointer to the page point (x, y).
export async function movePointerToPage(app, x, y) {
  const origin = await pageOriginOnScreen(app);
  app.xdotool("mousemove", "--sync", String(Math.round(origin.x + x)), String(Math.round(origin.y + y)));
}

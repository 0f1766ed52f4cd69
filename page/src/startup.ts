// Imported first by the entry module, so that it runs before any other module
// of the page is evaluated: from here on every uncaught error and unhandled
// rejection is logged, and the host can reach the page.
//
// It also leaves start-up marks in the page's performance timeline
// ("kp:script" here, "kp:modules" once every module ran, "kp:editor-start" and
// "kp:editor-created" around the editor's creation, "kp:editor-painted",
// "kp:notes-listed"), which the start-up benchmark reads to say where the
// time went.

import { installGlobalErrorHandlers } from "./lib/log";
import { installHostClient } from "./lib/host";
import { afterNextPaint } from "./lib/afterPaint";

installGlobalErrorHandlers();
installHostClient();

performance.mark("kp:script");

/** Marks the first frame drawn after each selector's element appeared in the page. */
function markFirstPaints(marks: Record<string, string>, giveUpMs: number) {
  const pending = new Map(Object.entries(marks));
  const check = () => {
    for (const [name, selector] of pending) {
      if (!document.querySelector(selector)) continue;
      pending.delete(name);
      afterNextPaint(() => performance.mark(name));
    }
    if (pending.size === 0) observer.disconnect();
  };
  const observer = new MutationObserver(check);
  observer.observe(document.documentElement, {
    childList: true,
    subtree: true,
  });
  setTimeout(() => observer.disconnect(), giveUpMs);
}

markFirstPaints(
  { "kp:editor-painted": ".cm-content", "kp:notes-listed": ".kp-note-title" },
  15000,
);

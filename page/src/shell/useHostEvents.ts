// The shell's part in the host conversation: say "ready" once drawn, focus the
// editor for a quick note, and store the dirty note before the window closes.

import { useEffect, type RefObject } from "react";
import {
  listen,
  markReady,
  signalCloseReady,
  type Unlisten,
} from "../lib/host";
import type { NoteSession } from "../lib/noteSession";
import type { EditorHandle } from "../components/editor/handle";

export function useHostEvents(
  session: NoteSession,
  editor: RefObject<EditorHandle>,
) {
  useEffect(() => {
    let active = true;
    const unlistens: Unlisten[] = [];
    const keep = (p: Promise<Unlisten>) =>
      p.then((unlisten) => (active ? unlistens.push(unlisten) : unlisten()));

    keep(listen("trigger-quick-note", () => editor.current?.focus()));
    keep(
      listen("close-requested", () => {
        // A failed write is logged by the session; the window closes anyway.
        void session.flushPendingSave().finally(() => {
          signalCloseReady().catch(() => {});
        });
      }),
    );
    markReady();
    return () => {
      active = false;
      unlistens.forEach((unlisten) => unlisten());
    };
  }, [session, editor]);
}

// Files handed over by the desktop ("open-file" events from the host) open as
// the File menu opens a chosen file, one after another in the order they came.

import { useEffect } from "react";
import { listen, type Unlisten } from "../lib/host";
import { handedFileFrom } from "../lib/fileMenu/handedFile";
import { connectedFileMenuFlows } from "../components/filemenu/connectedFlows";
import type { FileMenuHandlers } from "./types";

export function useDesktopOpen(handlers: FileMenuHandlers) {
  useEffect(() => {
    const flows = connectedFileMenuFlows(handlers);
    let active = true;
    let unlisten: Unlisten | null = null;
    let queue = Promise.resolve();
    void listen("open-file", (payload) => {
      const file = handedFileFrom(payload);
      if (!file) return;
      // A failed store of the pending edit is logged by the session; the next file still opens.
      queue = queue.then(() => flows.openHandedFile(file)).catch(() => {});
    }).then((u) => (active ? (unlisten = u) : u()));
    return () => {
      active = false;
      unlisten?.();
    };
  }, [handlers]);
}

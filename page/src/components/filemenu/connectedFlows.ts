// The File menu's flows wired to the host, the log, the toasts and the media
// tables: one set for the menu and for files handed over by the desktop.

import toast from "react-hot-toast";
import { invoke } from "../../lib/host";
import { logError } from "../../lib/log";
import {
  createFileMenuFlows,
  type FileMenuFlows,
} from "../../lib/fileMenu/flows";
import { mediaTables } from "../../lib/fileMenu/mediaTables";
import type { FileMenuHandlers } from "../../shell/types";

export function connectedFileMenuFlows(
  handlers: FileMenuHandlers,
): FileMenuFlows {
  return createFileMenuFlows(handlers, {
    invoke,
    logError,
    toastSuccess: (message) => toast.success(message),
    toastError: (message) => toast.error(message),
    media: mediaTables(),
  });
}

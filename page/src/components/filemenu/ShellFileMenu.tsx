import { useMemo } from "react";
import type { FileMenuHandlers } from "../../shell/types";
import { connectedFileMenuFlows } from "./connectedFlows";
import { FileMenu } from "./FileMenu";

/**
 * Props of `ShellFileMenu`:
 * - `handlers`: what the shell offers the File menu flows (the metadata bar's `fileMenu`).
 * - `openAbout`: shows the About dialog.
 */
export interface ShellFileMenuProps {
  handlers: FileMenuHandlers;
  openAbout(): void;
}

/** The File menu connected to the host, the media tables and the shell. */
export function ShellFileMenu({ handlers, openAbout }: ShellFileMenuProps) {
  const flows = useMemo(() => connectedFileMenuFlows(handlers), [handlers]);
  return (
    <FileMenu
      onOpenFile={() => void flows.openMarkdownFile()}
      onImportZip={() => void flows.importPackage()}
      onExportFile={() => void flows.exportMarkdownFile()}
      onExportZip={() => void flows.exportPackage()}
      onAbout={openAbout}
    />
  );
}

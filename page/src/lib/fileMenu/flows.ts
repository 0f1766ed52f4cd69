// The File menu's four flows: open a Markdown file, import a note package,
// export the note as Markdown, export it as a note package.
//
// A failure of a flow is written to the console ("<command> failed:") and to
// the diagnostic log, and shown as an error toast naming the flow and why (a
// full disk or a folder that cannot be written is the usual cause); the flow
// then ends as if the host had answered nothing. A cancelled dialog (null)
// ends it quietly. A file handed over by the desktop that cannot be read is
// shown by its name.

import type { FileMenuHandlers } from "../../shell/types";
import { buildExportEntries } from "./exportEntries";
import { handedFileName, type HandedFile } from "./handedFile";
import { registerImportedMedia } from "./importRecords";
import { scanMediaLinks } from "./mediaLinks";
import { storageFailureMessage } from "../storageFailure";
import type {
  ImportedPackage,
  MediaExportItem,
  MediaTables,
  OpenedMarkdown,
} from "./types";

export interface FileMenuDeps {
  invoke<T>(name: string, args?: object): Promise<T>;
  logError(message: string, detail?: unknown): void;
  toastSuccess(message: string): void;
  toastError(message: string): void;
  media: MediaTables;
  console?: Pick<Console, "error">;
  now?: () => number;
}

export interface FileMenuFlows {
  openMarkdownFile(): Promise<void>;
  /**
   * Opens a file handed over by the desktop as `openMarkdownFile` opens the
   * chosen one; one that could not be read is refused with an error toast,
   * since nobody is looking at a dialog that would explain it.
   */
  openHandedFile(file: HandedFile): Promise<void>;
  importPackage(): Promise<void>;
  exportMarkdownFile(): Promise<void>;
  exportPackage(): Promise<void>;
}

/** Messages written to the diagnostic log when a command fails. */
export const FAILURE_LOG = {
  open_md_file: "打开 Markdown 文件失败",
  export_md_file: "导出 Markdown 文件失败",
  export_md_zip: "导出笔记压缩包失败",
  import_md_zip: "导入笔记压缩包失败",
} as const;

type Command = keyof typeof FAILURE_LOG;

export function createFileMenuFlows(
  shell: FileMenuHandlers,
  deps: FileMenuDeps,
): FileMenuFlows {
  const out = deps.console ?? console;

  function report(command: Command, err: unknown) {
    out.error(`${command} failed:`, err);
    deps.logError(FAILURE_LOG[command], err);
  }

  /** Runs a step of a flow; a failure is reported, shown and gives null. */
  async function attempt<T>(
    command: Command,
    step: () => Promise<T>,
  ): Promise<T | null> {
    try {
      return await step();
    } catch (err) {
      report(command, err);
      deps.toastError(storageFailureMessage(FAILURE_LOG[command], err));
      return null;
    }
  }

  /** Removes imported files that no record names (delete_local_file never fails). */
  async function removeFiles(paths: readonly string[]) {
    for (const path of paths)
      await deps.invoke("delete_local_file", { path }).catch(() => {});
  }

  const wrotePath = (answer: unknown) =>
    typeof answer === "string" && answer !== "";

  return {
    async openMarkdownFile() {
      // Typed text still waiting for its autosave is stored before the note is replaced.
      await shell.flushPendingSave();
      const opened = await attempt("open_md_file", () =>
        deps.invoke<OpenedMarkdown | null>("open_md_file"),
      );
      if (!opened) return;
      shell.showOpenedText(opened.content, "markdown");
    },

    async openHandedFile(file) {
      await shell.flushPendingSave();
      if ("error" in file) {
        report("open_md_file", file.error);
        deps.toastError(`${FAILURE_LOG.open_md_file}：${handedFileName(file)}`);
        return;
      }
      shell.showOpenedText(file.content, "markdown");
    },

    async importPackage() {
      await shell.flushPendingSave();
      const imported = await attempt("import_md_zip", async () => {
        const answer = await deps.invoke<ImportedPackage | null>(
          "import_md_zip",
        );
        if (!answer) return null;
        // The records come first: the note shows its media as soon as it appears.
        const { unregistered, failure } = await registerImportedMedia(
          answer.media,
          deps.media,
          deps.now,
        );
        // A file without a record would lie on the disk for good.
        await removeFiles(unregistered);
        if (failure) throw failure.error;
        return answer;
      });
      if (!imported) return;
      shell.showOpenedText(imported.content, "package");
    },

    async exportMarkdownFile() {
      const fileName = shell.exportFileName();
      const content = shell.getBody();
      const path = await attempt("export_md_file", () =>
        deps.invoke<string | null>("export_md_file", { fileName, content }),
      );
      if (wrotePath(path)) deps.toastSuccess("已导出");
    },

    async exportPackage() {
      // The text as it is now: typing during the dialog does not change the export.
      const fileName = shell.exportFileName();
      const content = shell.getBody();
      const path = await attempt("export_md_zip", async () => {
        const media: MediaExportItem[] = await buildExportEntries(
          scanMediaLinks(content),
          deps.media,
        );
        return deps.invoke<string | null>("export_md_zip", {
          fileName,
          content,
          media,
        });
      });
      if (wrotePath(path)) deps.toastSuccess("已导出压缩包");
    },
  };
}

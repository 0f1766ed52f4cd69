// Files dropped from the operating system's file manager. The window shell
// takes those drops itself and reports them as the host event "drag-drop"
// with the files' paths and the drop point in physical pixels.

import { ViewPlugin, type EditorView } from "@codemirror/view";
import type { StagedDrop } from "../../lib/media/store";
import { asBlock, mediaLine } from "../../lib/media/insertForms";
import { storageFailureMessage } from "../../lib/storageFailure";
import { insertTextAt } from "./insertText";
import type { Notifier } from "./pasteFiles";

export interface HostDropDeps {
  listen(
    event: string,
    handler: (payload: unknown) => void,
  ): Promise<() => void>;
  stageDroppedPath(path: string): Promise<StagedDrop | null>;
  notify: Notifier;
  logError(message: string, detail?: unknown): void;
}

interface DropPayload {
  type: "drop";
  paths: string[];
  position: { x: number; y: number };
}

function asDrop(payload: unknown): DropPayload | null {
  const p = payload as Partial<DropPayload> | null;
  if (!p || p.type !== "drop" || !Array.isArray(p.paths)) return null;
  const x = Number(p.position?.x);
  const y = Number(p.position?.y);
  return {
    type: "drop",
    paths: p.paths.filter((path): path is string => typeof path === "string"),
    position: { x: Number.isFinite(x) ? x : 0, y: Number.isFinite(y) ? y : 0 },
  };
}

/**
 * The document position under a point of the page, or null when the point
 * is not over the editor (the event covers the whole window: the preview,
 * the sidebar, a dialog).
 */
export function positionAtPoint(
  view: EditorView,
  point: { x: number; y: number },
): number | null {
  const target = view.dom.ownerDocument.elementFromPoint(point.x, point.y);
  if (!target || !view.dom.contains(target)) return null;
  return view.posAtCoords(point, false);
}

export function hostDropPlugin(deps: HostDropDeps) {
  return ViewPlugin.define((view) => {
    // Set when the editor (or its state, on a note switch) goes away; a drop
    // whose imports finish later inserts nothing.
    let removed = false;
    let unlisten: (() => void) | null = null;

    async function onDrop(drop: DropPayload) {
      const ratio = window.devicePixelRatio || 1;
      const point = { x: drop.position.x / ratio, y: drop.position.y / ratio };
      const lines: string[] = [];
      for (const path of drop.paths) {
        try {
          const staged = await deps.stageDroppedPath(path);
          if (staged)
            lines.push(mediaLine(staged.kind, staged.name, staged.link));
        } catch (error) {
          // A full disk or a media folder that cannot be written: the user
          // is told which file was not taken and why.
          deps.logError("drop import failed", error);
          const name = path.split("/").pop() || path;
          deps.notify.error(storageFailureMessage(`${name} 暂存失败`, error));
          return;
        }
      }
      if (lines.length === 0 || removed) return;
      insertTextAt(view, asBlock(lines), {
        at: positionAtPoint(view, point) ?? undefined,
        userEvent: "input.drop",
      });
      deps.notify.info(
        `${lines.length} 个文件已插入（本地暂存，提交时自动上传）`,
      );
    }

    try {
      deps
        .listen("drag-drop", (payload) => {
          const drop = asDrop(payload);
          if (drop && !removed) void onDrop(drop);
        })
        .then(
          (stop) => {
            if (removed) stop();
            else unlisten = stop;
          },
          () => {},
        );
    } catch {
      // Without the subscription the page's own drop events still work.
    }

    return {
      destroy() {
        removed = true;
        unlisten?.();
        unlisten = null;
      },
    };
  });
}

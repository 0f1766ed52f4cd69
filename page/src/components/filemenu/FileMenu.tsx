import { faChevronDown } from "@fortawesome/free-solid-svg-icons";
import { FaIcon } from "../FaIcon";
import { useEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import "./filemenu.css";

/**
 * Props of `FileMenu`, each called without arguments once its item is chosen:
 * - `onOpenFile`: "打开 Markdown 文件"
 * - `onImportZip`: "从压缩包导入"
 * - `onExportFile`: "导出为 Markdown 文件"
 * - `onExportZip`: "导出压缩包（含图片/附件/视频）"
 * - `onAbout`: "关于"
 */
export interface FileMenuProps {
  onOpenFile(): void;
  onImportZip(): void;
  onExportFile(): void;
  onExportZip(): void;
  onAbout(): void;
}

type Row = { label: string; action: keyof FileMenuProps } | "separator";

const ROWS: readonly Row[] = [
  { label: "打开 Markdown 文件", action: "onOpenFile" },
  { label: "从压缩包导入", action: "onImportZip" },
  "separator",
  { label: "导出为 Markdown 文件", action: "onExportFile" },
  { label: "导出压缩包（含图片/附件/视频）", action: "onExportZip" },
  "separator",
  { label: "关于", action: "onAbout" },
];

/** The "文件" button at the left end of the metadata bar and its menu. */
export function FileMenu(props: FileMenuProps) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  // A press anywhere outside the button and the menu closes it.
  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node))
        setOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [open]);

  return (
    <div className="kp-filemenu" ref={root}>
      <button
        type="button"
        className="kp-filemenu-button"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((was) => !was)}
      >
        文件
        <FaIcon icon={faChevronDown} className="kp-filemenu-chevron" />
      </button>
      {open && (
        <div className="kp-filemenu-list" role="menu" aria-label="文件">
          {ROWS.map((row, index) =>
            row === "separator" ? (
              <div
                key={index}
                role="separator"
                className="kp-filemenu-separator"
              />
            ) : (
              <button
                key={row.action}
                type="button"
                role="menuitem"
                className="kp-filemenu-item"
                onClick={() => {
                  // The menu is gone before the action runs (it may open a dialog).
                  flushSync(() => setOpen(false));
                  props[row.action]();
                }}
              >
                {row.label}
              </button>
            ),
          )}
        </div>
      )}
    </div>
  );
}

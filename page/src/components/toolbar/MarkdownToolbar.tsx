import { faMoon, faSun } from "@fortawesome/free-solid-svg-icons";
import { Fragment, useState, type ComponentType, type MouseEvent } from "react";
import {
  MINDMAP_TEMPLATE,
  RULE_BLOCK,
  TABLE_BLOCK,
  codeFence,
  siteRecordTemplate,
} from "../../lib/templates";
import type { EditorHandle } from "../editor/handle";
import {
  LINE_PREFIXES,
  TOOLBAR_GROUPS,
  WRAPS,
  type ToolbarAction,
} from "./toolbarButtons";
import { ToolbarIcon } from "./ToolbarIcon";
import { ToolbarPopup, type OpenPopup, type PopupKind } from "./ToolbarPopups";
import "./toolbar.css";

/** The editor operations the toolbar uses. */
export type ToolbarEditor = Pick<
  EditorHandle,
  | "insertAtCursor"
  | "insertLine"
  | "insertText"
  | "applyFontStyle"
  | "undo"
  | "redo"
>;

/** Props every insertion dialog gets from the toolbar. */
export interface InsertDialogProps {
  open: boolean;
  onClose(): void;
  /** Inserts the dialog's text at the cursor. */
  onInsert(text: string): void;
}

/** The insertion dialogs the toolbar draws; each is left out until given. */
export interface ToolbarDialogs {
  ImageInsertDialog?: ComponentType<InsertDialogProps>;
  AttachmentInsertDialog?: ComponentType<InsertDialogProps>;
  WebPageEmbedDialog?: ComponentType<InsertDialogProps>;
}

/**
 * Props of `MarkdownToolbar`:
 * - `editorRef`: the editor handle; text buttons do nothing while it is empty.
 * - `isPreview`: the preview is shown (预览 and 实时预览 look active).
 * - `onTogglePreview()`: 预览 and 实时预览.
 * - `showSidebar`: passed through; not used for display.
 * - `onToggleSidebar()`: 边栏.
 * - `onSave()`: 保存.
 * - `darkMode`: picks the light/dark toggle's icon and tooltip.
 * - `onToggleDark()`: the light/dark toggle.
 * - `onFontIncrease()`, `onFontDecrease()`: 增大字号, 减小字号.
 * - `onToggleFullscreen()`: 全屏; `isFullscreen` makes it look active.
 * - `dialogs`: the image, attachment and web-page insertion dialogs.
 * - `onInsertVideo()`: starts the video insertion (插入视频).
 */
export interface MarkdownToolbarProps {
  editorRef: { readonly current: ToolbarEditor | null };
  isPreview: boolean;
  onTogglePreview(): void;
  showSidebar?: boolean;
  onToggleSidebar(): void;
  onSave(): void;
  darkMode: boolean;
  onToggleDark(): void;
  onFontIncrease(): void;
  onFontDecrease(): void;
  onToggleFullscreen(): void;
  isFullscreen: boolean;
  dialogs?: ToolbarDialogs;
  onInsertVideo?(): void;
}

type DialogName = "image" | "attachment" | "webPage";

const POPUP_OF: Partial<Record<ToolbarAction, PopupKind>> = {
  fontName: "fontName",
  fontSize: "fontSize",
  background: "background",
  textColor: "textColor",
  codeBlock: "language",
};

const DIALOG_OF: Partial<Record<ToolbarAction, DialogName>> = {
  images: "image",
  attachment: "attachment",
  iframe: "webPage",
};

/** Blocks inserted in place of the selection, the selected text kept after them. */
function blockFor(action: ToolbarAction): string | null {
  switch (action) {
    case "hr":
      return RULE_BLOCK;
    case "table":
      return TABLE_BLOCK;
    case "template":
      return siteRecordTemplate(new Date());
    case "mindmap":
      return MINDMAP_TEMPLATE;
    default:
      return null;
  }
}

/** The formatting toolbar between the metadata bar and the editor. */
export function MarkdownToolbar(props: MarkdownToolbarProps) {
  const { editorRef, dialogs = {} } = props;
  const [popup, setPopup] = useState<OpenPopup | null>(null);
  const [openDialog, setOpenDialog] = useState<DialogName | null>(null);

  const withEditor = (action: (editor: ToolbarEditor) => void) => {
    const editor = editorRef.current;
    if (editor) action(editor);
  };

  const press = (
    action: ToolbarAction,
    event: MouseEvent<HTMLButtonElement>,
  ) => {
    const popupKind = POPUP_OF[action];
    if (popupKind) {
      const rect = event.currentTarget.getBoundingClientRect();
      setPopup({ kind: popupKind, left: rect.left, top: rect.bottom + 6 });
      return;
    }
    const dialog = DIALOG_OF[action];
    if (dialog) {
      setOpenDialog(dialog);
      return;
    }
    const wrap = WRAPS[action];
    if (wrap) {
      withEditor((editor) =>
        editor.insertAtCursor(wrap.prefix, wrap.suffix, wrap.placeholder),
      );
      return;
    }
    const linePrefix = LINE_PREFIXES[action];
    if (linePrefix !== undefined) {
      withEditor((editor) => editor.insertLine(linePrefix));
      return;
    }
    const block = blockFor(action);
    if (block !== null) {
      withEditor((editor) => editor.insertAtCursor(block, "", ""));
      return;
    }
    switch (action) {
      case "save":
        props.onSave();
        break;
      case "undo":
        withEditor((editor) => editor.undo());
        break;
      case "redo":
        withEditor((editor) => editor.redo());
        break;
      case "video":
        props.onInsertVideo?.();
        break;
      case "preview":
      case "livePreview":
        props.onTogglePreview();
        break;
      case "sidebar":
        props.onToggleSidebar();
        break;
      case "fullscreen":
        props.onToggleFullscreen();
        break;
      // 画图, 发布 and 修改历史 have no action.
      default:
        break;
    }
  };

  const isActive = (action: ToolbarAction) =>
    ((action === "preview" || action === "livePreview") && props.isPreview) ||
    (action === "fullscreen" && props.isFullscreen);

  const closeDialog = () => setOpenDialog(null);
  const insertText = (text: string) =>
    withEditor((editor) => editor.insertText(text));
  const dialogViews: [
    DialogName,
    ComponentType<InsertDialogProps> | undefined,
  ][] = [
    ["image", dialogs.ImageInsertDialog],
    ["attachment", dialogs.AttachmentInsertDialog],
    ["webPage", dialogs.WebPageEmbedDialog],
  ];

  return (
    <div className="kp-toolbar" role="toolbar" aria-label="格式工具栏">
      {TOOLBAR_GROUPS.map((group, index) => (
        <Fragment key={index}>
          {index > 0 && <span className="kp-toolbar-separator" />}
          {group.buttons.map((button) => (
            <button
              key={button.action}
              type="button"
              className={`kp-toolbar-button${isActive(button.action) ? " is-active" : ""}`}
              title={button.label}
              aria-label={button.label}
              aria-pressed={isActive(button.action) || undefined}
              data-action={button.action}
              onClick={(event) => press(button.action, event)}
            >
              <ToolbarIcon icon={button.icon} color={group.color} />
            </button>
          ))}
        </Fragment>
      ))}
      <span className="kp-toolbar-separator" />
      <button
        type="button"
        className="kp-toolbar-button"
        title="减小字号"
        aria-label="减小字号"
        onClick={props.onFontDecrease}
      >
        <ToolbarIcon icon={"A\u2212"} color="#14b8a6" />
      </button>
      <button
        type="button"
        className="kp-toolbar-button"
        title="增大字号"
        aria-label="增大字号"
        onClick={props.onFontIncrease}
      >
        <ToolbarIcon icon="A+" color="#14b8a6" />
      </button>
      <span className="kp-toolbar-separator" />
      <button
        type="button"
        className="kp-toolbar-button"
        title={props.darkMode ? "浅色模式" : "深色模式"}
        aria-label={props.darkMode ? "浅色模式" : "深色模式"}
        onClick={props.onToggleDark}
      >
        <ToolbarIcon
          icon={props.darkMode ? faSun : faMoon}
          color={props.darkMode ? "#f59e0b" : "#6366f1"}
        />
      </button>

      {popup && (
        <ToolbarPopup
          popup={popup}
          onClose={() => setPopup(null)}
          onLanguage={(value) => {
            const fence = codeFence(value);
            withEditor((editor) =>
              editor.insertAtCursor(
                fence.prefix,
                fence.suffix,
                fence.placeholder,
              ),
            );
            setPopup(null);
          }}
          onStyle={(property, value) => {
            withEditor((editor) =>
              editor.applyFontStyle({ [property]: value }),
            );
            setPopup(null);
          }}
        />
      )}

      {dialogViews.map(([name, Dialog]) =>
        Dialog ? (
          <Dialog
            key={name}
            open={openDialog === name}
            onClose={closeDialog}
            onInsert={insertText}
          />
        ) : null,
      )}
    </div>
  );
}

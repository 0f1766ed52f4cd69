// The frame of the media insertion dialogs: a panel in the middle of the
// window over a dimmed, blurred overlay, with a title bar, a body and a footer
// holding the status text, 取消 and 插入. A press on the overlay cancels; a
// drag that starts inside the panel and is released over the overlay (say,
// selecting a field's text) does not.

import type { ReactNode } from "react";
import "./insertDialog.css";

export interface InsertDialogFrameProps {
  title: string;
  /** Panel width in pixels. */
  width: number;
  /** Highest panel height, as a share of the window height (CSS). */
  maxHeight?: string;
  onCancel(): void;
  onInsert(): void;
  insertDisabled: boolean;
  busy?: boolean;
  insertText?: string;
  status?: ReactNode;
  children: ReactNode;
}

export function InsertDialogFrame(props: InsertDialogFrameProps) {
  return (
    <div
      className="modal-backdrop kp-insert-overlay"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) props.onCancel();
      }}
    >
      <div
        className="kp-insert-dialog"
        role="dialog"
        aria-modal="true"
        aria-label={props.title}
        style={{ width: props.width, maxHeight: props.maxHeight }}
      >
        <div className="kp-insert-dialog-title">
          <h2>{props.title}</h2>
          <button
            type="button"
            className="kp-insert-dialog-close"
            aria-label="关闭"
            title="关闭"
            onClick={props.onCancel}
          >
            ×
          </button>
        </div>
        <div className="kp-insert-dialog-body">{props.children}</div>
        <div className="kp-insert-dialog-footer">
          <span className="kp-insert-dialog-status">{props.status}</span>
          <button type="button" className="btn" onClick={props.onCancel}>
            取消
          </button>
          <button
            type="button"
            className="btn kp-insert-dialog-confirm"
            disabled={props.insertDisabled}
            onClick={props.onInsert}
          >
            {props.busy ? (
              <>
                <span className="kp-spinner" aria-hidden="true" />
                插入中...
              </>
            ) : (
              (props.insertText ?? "插入")
            )}
          </button>
        </div>
      </div>
    </div>
  );
}

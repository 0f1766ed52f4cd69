// The box of a modal dialog: a centred, rounded box over a dimmed, blurred
// backdrop, with a "×" close button in its top right corner. A press on the
// backdrop closes the dialog; one inside the box does not.

import type { ReactNode } from "react";
import "./dialogBox.css";

export interface DialogBoxProps {
  /** Accessible name of the dialog. */
  label: string;
  onClose(): void;
  /** Extra class of the box (its width, its layout). */
  className?: string;
  children: ReactNode;
}

export function DialogBox({
  label,
  onClose,
  className,
  children,
}: DialogBoxProps) {
  return (
    <div
      className="modal-backdrop kp-dialog-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        className={className ? `kp-dialog ${className}` : "kp-dialog"}
        role="dialog"
        aria-modal="true"
        aria-label={label}
      >
        <button
          type="button"
          className="kp-dialog-close"
          aria-label="关闭"
          title="关闭"
          onClick={onClose}
        >
          ×
        </button>
        {children}
      </div>
    </div>
  );
}

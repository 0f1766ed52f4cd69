// The drop zone of the image and attachment dialogs: a click opens the page's
// file chooser, files dragged over it highlight it, dropped files are added.

import { useRef, useState, type DragEvent, type ReactNode } from "react";
import { FaIcon } from "../FaIcon";
import type { IconDefinition } from "@fortawesome/free-solid-svg-icons";

export interface FileDropZoneProps {
  icon: IconDefinition;
  /** "image/*" for pictures; absent for any file. */
  accept?: string;
  /** Highlight colour while files are dragged over it. */
  tone: "blue" | "cyan";
  onFiles(files: File[]): void;
  children: ReactNode;
}

export function FileDropZone({
  icon,
  accept,
  tone,
  onFiles,
  children,
}: FileDropZoneProps) {
  const input = useRef<HTMLInputElement>(null);
  const [dragOver, setDragOver] = useState(false);

  const onDragOver = (event: DragEvent) => {
    event.preventDefault();
    setDragOver(true);
  };
  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    setDragOver(false);
    onFiles(Array.from(event.dataTransfer?.files ?? []));
  };

  return (
    <div
      className={`kp-drop-zone is-${tone}${dragOver ? " is-over" : ""}`}
      role="button"
      tabIndex={0}
      onClick={() => input.current?.click()}
      onKeyDown={(event) => {
        if (event.key === "Enter" || event.key === " ") {
          event.preventDefault();
          input.current?.click();
        }
      }}
      onDragOver={onDragOver}
      onDragEnter={onDragOver}
      onDragLeave={() => setDragOver(false)}
      onDrop={onDrop}
    >
      <FaIcon icon={icon} className="kp-drop-zone-icon" />
      {children}
      <input
        ref={input}
        type="file"
        multiple
        accept={accept}
        hidden
        onClick={(event) => event.stopPropagation()}
        onChange={(event) => {
          const files = Array.from(event.currentTarget.files ?? []);
          // Reset, so that choosing the same file again still counts.
          event.currentTarget.value = "";
          onFiles(files);
        }}
      />
    </div>
  );
}

// The folding panel both floating lists share: a "目录" header that opens and
// closes it, and a list that scrolls within the panel.

import { useState, type ReactNode } from "react";

export interface PanelEntry {
  key: string;
  text: string;
  level: number;
  active: boolean;
  href?: string;
  onSelect(): void;
}

export function FloatingPanel(props: {
  entries: PanelEntry[];
  label: string;
}): ReactNode {
  const [open, setOpen] = useState(true);
  if (props.entries.length === 0) return null;
  return (
    <nav className="kp-fs-panel" aria-label={props.label}>
      <button
        type="button"
        className="kp-fs-panel-header"
        aria-expanded={open}
        onClick={() => setOpen((v) => !v)}
      >
        <span className="kp-fs-panel-chevron" aria-hidden="true">
          {open ? "▾" : "▸"}
        </span>
        目录
      </button>
      {open && (
        <ul className="kp-fs-panel-list">
          {props.entries.map((entry) => (
            <li key={entry.key}>
              <a
                href={entry.href ?? "#"}
                title={entry.text}
                className={`kp-fs-panel-entry${entry.active ? " is-active" : ""}`}
                aria-current={entry.active ? "true" : undefined}
                style={{ paddingLeft: 8 + (entry.level - 1) * 12 }}
                onClick={(event) => {
                  event.preventDefault();
                  entry.onSelect();
                }}
              >
                {entry.text}
              </a>
            </li>
          ))}
        </ul>
      )}
    </nav>
  );
}

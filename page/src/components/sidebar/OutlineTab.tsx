import {
  faChevronDown,
  faChevronRight,
} from "@fortawesome/free-solid-svg-icons";
import { FaIcon } from "../FaIcon";
import { useMemo } from "react";
import { headingId } from "../../lib/markdown/headingId";
import {
  hasChildren,
  levelOnePositions,
  scanHeadings,
  visibleEntries,
} from "../../lib/outline";

export interface OutlineEditor {
  scrollToLine(line: number): void;
}

export interface OutlineTabProps {
  body: string;
  /** Positions (in the heading list) of the collapsed entries. */
  collapsed: ReadonlySet<number>;
  onCollapsedChange(collapsed: Set<number>): void;
  editorRef: { readonly current: OutlineEditor | null };
  /** Asks the main preview to draw and show the heading on a line. */
  onRevealLine?(line: number): void;
}

/** Moves the editor to the heading's line and scrolls the main preview's heading to the top. */
function goToHeading(
  editor: OutlineEditor | null,
  line: number,
  revealLine?: (line: number) => void,
) {
  editor?.scrollToLine(line);
  const heading = document.getElementById(headingId(line));
  // A long note's preview draws only what is near its visible part.
  if (heading) heading.scrollIntoView({ behavior: "smooth", block: "start" });
  else revealLine?.(line);
}

/** The headings of the note as a collapsible tree. */
export function OutlineTab({
  body,
  collapsed,
  onCollapsedChange,
  editorRef,
  onRevealLine,
}: OutlineTabProps) {
  const entries = useMemo(() => scanHeadings(body), [body]);
  const visible = useMemo(
    () => visibleEntries(entries, collapsed),
    [entries, collapsed],
  );

  if (entries.length === 0) {
    return (
      <div className="kp-sidebar-hint">
        <div>使用 # 标题</div>
        <div>生成目录</div>
      </div>
    );
  }

  const toggle = (index: number) => {
    const next = new Set(collapsed);
    if (next.has(index)) next.delete(index);
    else next.add(index);
    onCollapsedChange(next);
  };

  return (
    <div className="kp-outline">
      <div className="kp-outline-header">
        <span>目录</span>
        <span className="kp-outline-actions">
          <button
            type="button"
            title="全部折叠为一级"
            onClick={() => onCollapsedChange(levelOnePositions(entries))}
          >
            <span aria-hidden="true">&gt;</span> 收起
          </button>
          <button
            type="button"
            title="全部展开"
            onClick={() => onCollapsedChange(new Set())}
          >
            <span aria-hidden="true">&lt;</span> 展开
          </button>
        </span>
      </div>
      <ul className="kp-outline-list">
        {visible.map((index) => {
          const entry = entries[index];
          const parent = hasChildren(entries, index);
          const isCollapsed = collapsed.has(index);
          return (
            <li
              key={index}
              className="kp-outline-entry"
              style={{
                paddingLeft: `${Math.min(entry.level - 1, 5) * 14 + 8}px`,
              }}
              title={entry.text}
              onClick={() =>
                goToHeading(editorRef.current, entry.line, onRevealLine)
              }
            >
              {parent ? (
                <button
                  type="button"
                  className="kp-outline-chevron"
                  aria-label={isCollapsed ? "展开" : "折叠"}
                  aria-expanded={!isCollapsed}
                  onClick={(event) => {
                    event.stopPropagation();
                    toggle(index);
                  }}
                >
                  <FaIcon icon={isCollapsed ? faChevronRight : faChevronDown} />
                </button>
              ) : (
                <span className="kp-outline-chevron" aria-hidden="true" />
              )}
              <span className="kp-outline-text">{entry.text}</span>
            </li>
          );
        })}
      </ul>
    </div>
  );
}

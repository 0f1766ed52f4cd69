import { useEffect, useRef, useState } from "react";
import { addTag, tagSuggestions } from "../../lib/categories";
import { isPlainEnter } from "../dialogs/keys";

/**
 * Props of `TagEditor`:
 * - `tags`: the note's tags in the order added.
 * - `onTagsChange(tags)`: called with the new list after adding or removing.
 */
export interface TagEditorProps {
  tags: readonly string[];
  onTagsChange(tags: string[]): void;
}

/** Delay before the suggestions close after the field loses focus. */
const CLOSE_DELAY_MS = 200;

/** The tag pills with their remove buttons, then the tag field with suggestions. */
export function TagEditor({ tags, onTagsChange }: TagEditorProps) {
  const [text, setText] = useState("");
  const [open, setOpen] = useState(false);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(
    () => () => {
      if (closeTimer.current) clearTimeout(closeTimer.current);
    },
    [],
  );

  const add = (input: string) => {
    const next = addTag(tags, input);
    if (next) onTagsChange(next);
    setText("");
    setOpen(false);
  };

  const suggestions = open ? tagSuggestions(text, tags) : [];

  return (
    <div className="kp-tags">
      {tags.map((tag) => (
        <span key={tag} className="kp-tag-pill">
          {tag}
          <button
            type="button"
            className="kp-tag-remove"
            aria-label={`删除标签 ${tag}`}
            onClick={() => onTagsChange(tags.filter((other) => other !== tag))}
          >
            ×
          </button>
        </span>
      ))}
      <div className="kp-tag-field">
        <input
          type="text"
          className="kp-tag-input"
          placeholder="+ 标签"
          aria-label="添加标签"
          value={text}
          onChange={(event) => {
            setText(event.target.value);
            setOpen(true);
          }}
          onFocus={() => {
            if (closeTimer.current) clearTimeout(closeTimer.current);
            setOpen(true);
          }}
          onBlur={() => {
            closeTimer.current = setTimeout(
              () => setOpen(false),
              CLOSE_DELAY_MS,
            );
          }}
          onKeyDown={(event) => {
            if (isPlainEnter(event)) {
              event.preventDefault();
              add(text);
            }
          }}
        />
        {suggestions.length > 0 && (
          <ul
            className="kp-tag-suggestions"
            role="listbox"
            aria-label="标签建议"
          >
            {suggestions.map((tag) => (
              <li
                key={tag}
                role="option"
                aria-selected={false}
                className="kp-tag-suggestion"
                // A press keeps the focus in the field.
                onMouseDown={(event) => {
                  event.preventDefault();
                  add(tag);
                }}
              >
                {tag}
              </li>
            ))}
          </ul>
        )}
      </div>
    </div>
  );
}

// A text field with an add button and, below it, the remembered values:
// picking one fills the field, "×" forgets it.

import { isComposingEnter, isPlainEnter } from "./keys";
import "./dialogBox.css";

/**
 * Props of `HistoryField`:
 * - `value`, `onChange(value)`: the field's text.
 * - `items`: the remembered values, in list order.
 * - `onAdd(value)`: the add button or Enter, with the current text.
 * - `onRemove(entry)`: when given, each entry gets a "×" that forgets it.
 * - `id`: id of the text field (for its label).
 */
export interface HistoryFieldProps {
  value: string;
  onChange(value: string): void;
  items: readonly string[];
  onAdd(value: string): void;
  onRemove?(entry: string): void;
  id?: string;
  placeholder?: string;
  autoFocus?: boolean;
  addLabel?: string;
  emptyHint?: string;
}

export function HistoryField({
  value,
  onChange,
  items,
  onAdd,
  onRemove,
  id,
  placeholder,
  autoFocus,
  addLabel = "添加",
  emptyHint = "暂无记录，输入后点击「添加」保存",
}: HistoryFieldProps) {
  return (
    <div className="kp-history">
      <div className="kp-history-row">
        <input
          id={id}
          className="kp-text-input"
          type="text"
          value={value}
          placeholder={placeholder}
          autoFocus={autoFocus}
          onChange={(event) => onChange(event.target.value)}
          onKeyDown={(event) => {
            // Enter adds the value and never submits the surrounding form;
            // the Enter that ends an input method's composition only commits.
            if (isComposingEnter(event)) return;
            if (isPlainEnter(event)) {
              event.preventDefault();
              onAdd(value);
            }
          }}
        />
        <button
          type="button"
          className="kp-small-button"
          onClick={() => onAdd(value)}
        >
          {addLabel}
        </button>
      </div>
      {items.length === 0 ? (
        <p className="kp-hint">{emptyHint}</p>
      ) : (
        <ul className="kp-history-list">
          {items.map((entry) => (
            <li key={entry} className="kp-history-entry">
              <button
                type="button"
                className={
                  entry === value
                    ? "kp-history-pick is-current"
                    : "kp-history-pick"
                }
                aria-pressed={entry === value}
                title={entry}
                onClick={() => onChange(entry)}
              >
                {entry}
              </button>
              {onRemove && (
                <button
                  type="button"
                  className="kp-history-remove"
                  aria-label={`删除 ${entry}`}
                  title={`删除 ${entry}`}
                  onClick={() => onRemove(entry)}
                >
                  ×
                </button>
              )}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

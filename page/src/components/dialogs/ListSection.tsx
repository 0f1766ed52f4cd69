// One classification list in the settings dialog: a field with "添加", the
// entries with a "×" each, and a grey explanation. Every change goes to
// `onChange` at once with the whole new list.

import { useId, useState } from "react";
import {
  addListEntry,
  listEditorTexts,
  removeListEntry,
  type ListSectionTexts,
} from "../../lib/classification";
import { isComposingEnter, isPlainEnter } from "./keys";
import "./dialogBox.css";

export interface ListSectionNotify {
  success(message: string): void;
  error(message: string): void;
}

/**
 * Props of `ListSection`:
 * - `texts`: the section's label, placeholder, notices and hints.
 * - `items`, `onChange(list)`: the list and its change operation.
 * - `notify`: the success and error notices.
 */
export interface ListSectionProps {
  texts: ListSectionTexts;
  items: readonly string[];
  onChange(list: string[]): void;
  notify: ListSectionNotify;
}

export function ListSection({
  texts,
  items,
  onChange,
  notify,
}: ListSectionProps) {
  const [text, setText] = useState("");
  const fieldId = useId();

  const add = () => {
    const result = addListEntry(items, text, texts);
    if (!result.ok) {
      notify.error(result.message);
      return;
    }
    onChange(result.list);
    setText("");
    notify.success(result.message);
  };

  return (
    <section className="kp-list-section">
      <label className="kp-field-label" htmlFor={fieldId}>
        {texts.label}
      </label>
      <div className="kp-history-row">
        <input
          id={fieldId}
          className="kp-text-input"
          type="text"
          value={text}
          placeholder={texts.placeholder}
          onChange={(event) => setText(event.target.value)}
          onKeyDown={(event) => {
            // Enter adds the entry and never submits the dialog's form; the
            // Enter that ends an input method's composition only commits.
            if (isComposingEnter(event)) return;
            if (isPlainEnter(event)) {
              event.preventDefault();
              add();
            }
          }}
        />
        <button type="button" className="kp-small-button" onClick={add}>
          添加
        </button>
      </div>
      {items.length === 0 ? (
        <p className="kp-list-empty">{texts.emptyHint}</p>
      ) : (
        <ul className="kp-list-entries" aria-label={texts.label}>
          {items.map((entry) => (
            <li key={entry} className="kp-history-entry">
              <span className="kp-list-entry" title={entry}>
                {entry}
              </span>
              <button
                type="button"
                className="kp-history-remove"
                aria-label={`删除 ${entry}`}
                title={`删除 ${entry}`}
                onClick={() => onChange(removeListEntry(items, entry))}
              >
                ×
              </button>
            </li>
          ))}
        </ul>
      )}
      <p className="kp-hint">{texts.explanation}</p>
    </section>
  );
}

/** A list section named by its title (阶段, 标段, 专业). */
export function ListEditor(props: {
  title: string;
  items: readonly string[];
  onChange(list: string[]): void;
  notify: ListSectionNotify;
}) {
  return (
    <ListSection
      texts={listEditorTexts(props.title)}
      items={props.items}
      onChange={props.onChange}
      notify={props.notify}
    />
  );
}

// The choice of the target project before a publish: a field with the
// remembered targets of the mode, and the server's projects of the mode to
// pick from. Confirming hands the trimmed identity to the shell.

import { useEffect, useId, useRef, useState } from "react";
import toast from "react-hot-toast";
import {
  addToHistory,
  readHistory,
  readLastTarget,
  removeFromHistory,
  TARGET_HISTORY_KEY,
} from "../../lib/server/history";
import {
  SessionExpiredError,
  type BookInfo,
  type PublishMode,
} from "../../lib/server/types";
import { DialogBox } from "./DialogBox";
import { HistoryField } from "./HistoryField";
import "./dialogBox.css";

interface ModeTexts {
  heading: string;
  fieldLabel: string;
  placeholder: string;
  listLabel: string;
  confirm: string;
  addEmpty: string;
  confirmEmpty: string;
  /** Whether a project of the server belongs to this mode's list. */
  lists(book: BookInfo): boolean;
}

export const PUBLISH_DIALOG_TEXTS: Record<PublishMode, ModeTexts> = {
  publish: {
    heading: "发布到",
    fieldLabel: "目标项目（Book 标识）",
    placeholder: "如 admin",
    listLabel: "从 Corvina 选择（仅公开项目）",
    confirm: "确认发布",
    addEmpty: "请输入目标项目（Book 标识）",
    confirmEmpty: "请选择或填写目标项目（Book 标识 Identity）",
    lists: (book) => !book.privatelyOwned,
  },
  private: {
    heading: "发布到私有项目",
    fieldLabel: "私有项目（Identity）",
    placeholder: "私有项目的 identity",
    listLabel: "从 Corvina 选择（仅私有项目）",
    confirm: "确认保存",
    addEmpty: "请输入私有项目（Identity）",
    confirmEmpty: "请选择或填写私有项目（Book 标识 Identity）",
    lists: (book) => book.privatelyOwned === 1,
  },
};

/**
 * Props of `PublishDialog`:
 * - `mode`: "publish" (public projects) or "private".
 * - `fetchProjects()`: the server client's project list.
 * - `onConfirm(identity)`: the chosen identity, trimmed.
 * - `onSessionExpired()`: the project list answered with an expiry (also
 *   after the dialog was closed).
 * - `onClose()`: "×" or the backdrop.
 * - `storage`, `notifyError`: Web Storage and the error notice (tests).
 */
export interface PublishDialogProps {
  mode: PublishMode;
  fetchProjects(): Promise<BookInfo[]>;
  onConfirm(identity: string): void;
  onSessionExpired(): void;
  onClose(): void;
  storage?: Storage;
  notifyError?(message: string): void;
}

const toastError = (message: string) => void toast.error(message);

export function PublishDialog({
  mode,
  fetchProjects,
  onConfirm,
  onSessionExpired,
  onClose,
  storage = localStorage,
  notifyError = toastError,
}: PublishDialogProps) {
  const texts = PUBLISH_DIALOG_TEXTS[mode];
  const historyKey = TARGET_HISTORY_KEY[mode];
  const [value, setValue] = useState(() => readLastTarget(mode, storage));
  const [history, setHistory] = useState(() =>
    readHistory(historyKey, storage),
  );
  const [projects, setProjects] = useState<BookInfo[]>([]);
  const [loading, setLoading] = useState(false);
  const fieldId = useId();

  // An expiry is reported even after the dialog is gone.
  const expiredRef = useRef(onSessionExpired);
  expiredRef.current = onSessionExpired;
  const fetchRef = useRef(fetchProjects);
  fetchRef.current = fetchProjects;

  useEffect(() => {
    let current = true;
    setValue(readLastTarget(mode, storage));
    setHistory(readHistory(TARGET_HISTORY_KEY[mode], storage));
    setProjects([]);
    setLoading(true);
    fetchRef
      .current()
      .then(
        (list) => {
          if (current) setProjects(list);
        },
        (err: unknown) => {
          if (err instanceof SessionExpiredError) expiredRef.current();
        },
      )
      .finally(() => {
        if (current) setLoading(false);
      });
    return () => {
      current = false;
    };
  }, [mode, storage]);

  const add = (text: string) => {
    if (text.trim() === "") notifyError(texts.addEmpty);
    else setHistory(addToHistory(historyKey, text, storage));
  };

  const confirm = () => {
    const identity = value.trim();
    if (identity === "") {
      notifyError(texts.confirmEmpty);
      return;
    }
    setHistory(addToHistory(historyKey, identity, storage));
    onConfirm(identity);
  };

  const listed = projects.filter(texts.lists);

  return (
    <DialogBox label={texts.heading} onClose={onClose} className="kp-publish">
      <h2>{texts.heading}</h2>
      <div className="kp-publish-section">
        <label className="kp-field-label" htmlFor={fieldId}>
          {texts.fieldLabel}
        </label>
        <HistoryField
          id={fieldId}
          value={value}
          onChange={setValue}
          items={history}
          onAdd={add}
          onRemove={(entry) =>
            setHistory(removeFromHistory(historyKey, entry, storage))
          }
          placeholder={texts.placeholder}
          autoFocus
        />
        <p className="kp-hint">本次选择会被记住，下次自动填充，可随时修改。</p>
      </div>
      <div className="kp-publish-section">
        <span className="kp-field-label" id={`${fieldId}-projects`}>
          {texts.listLabel}
        </span>
        <div
          className="kp-project-box"
          role="group"
          aria-labelledby={`${fieldId}-projects`}
        >
          {loading ? (
            <div className="kp-project-box-note">加载中...</div>
          ) : listed.length === 0 ? (
            <div className="kp-project-box-note">无可用项目，请手动填写</div>
          ) : (
            listed.map((book) => (
              <button
                key={book.identify}
                type="button"
                className={
                  book.identify === value
                    ? "kp-project is-current"
                    : "kp-project"
                }
                aria-pressed={book.identify === value}
                onClick={() => setValue(book.identify)}
              >
                <span className="kp-project-name">
                  {book.name || book.identify}
                </span>
                <span className="kp-project-identify">{book.identify}</span>
              </button>
            ))
          )}
        </div>
      </div>
      <button type="button" className="kp-primary-button" onClick={confirm}>
        {texts.confirm}
      </button>
    </DialogBox>
  );
}

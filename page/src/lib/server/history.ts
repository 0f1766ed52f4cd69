// The remembered values: server addresses typed in the settings dialog and the
// target projects of each publish mode, most recent first, plus the last
// target of each mode.

import type { PublishMode } from "./types";

export const HOST_HISTORY_KEY = "kestrelpad_api_host_history";
export const BOOK_HISTORY_KEY = "kestrelpad_book_history";
export const PRIVATE_PROJECT_HISTORY_KEY = "kestrelpad_private_project_history";
export const LAST_BOOK_KEY = "kestrelpad_last_book";
export const LAST_PRIVATE_PROJECT_KEY = "kestrelpad_last_private_project";

/** The remembered list of target identities of each mode. */
export const TARGET_HISTORY_KEY: Record<PublishMode, string> = {
  publish: BOOK_HISTORY_KEY,
  private: PRIVATE_PROJECT_HISTORY_KEY,
};

const LAST_TARGET_KEY: Record<PublishMode, string> = {
  publish: LAST_BOOK_KEY,
  private: LAST_PRIVATE_PROJECT_KEY,
};

type ReadableStorage = Pick<Storage, "getItem">;
type WritableStorage = Pick<Storage, "getItem" | "setItem">;

/** The stored list: its non-blank texts; anything but a JSON array reads as empty. */
export function readHistory(
  key: string,
  storage: ReadableStorage = localStorage,
): string[] {
  let stored: unknown;
  try {
    stored = JSON.parse(storage.getItem(key) ?? "[]");
  } catch {
    return [];
  }
  if (!Array.isArray(stored)) return [];
  return stored.filter(
    (entry): entry is string =>
      typeof entry === "string" && entry.trim() !== "",
  );
}

/** Puts the trimmed value first (once); a blank value changes nothing. */
export function addToHistory(
  key: string,
  value: string,
  storage: WritableStorage = localStorage,
): string[] {
  const list = readHistory(key, storage);
  const entry = value.trim();
  if (entry === "") return list;
  const next = [entry, ...list.filter((item) => item !== entry)];
  storage.setItem(key, JSON.stringify(next));
  return next;
}

export function removeFromHistory(
  key: string,
  value: string,
  storage: WritableStorage = localStorage,
): string[] {
  const next = readHistory(key, storage).filter((item) => item !== value);
  storage.setItem(key, JSON.stringify(next));
  return next;
}

/** The identity last chosen in the mode's publish dialog, or "". */
export function readLastTarget(
  mode: PublishMode,
  storage: ReadableStorage = localStorage,
): string {
  return storage.getItem(LAST_TARGET_KEY[mode]) ?? "";
}

export function writeLastTarget(
  mode: PublishMode,
  identity: string,
  storage: Pick<Storage, "setItem"> = localStorage,
): void {
  storage.setItem(LAST_TARGET_KEY[mode], identity);
}

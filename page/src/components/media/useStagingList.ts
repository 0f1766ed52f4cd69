// The list of files of an insertion dialog and its staging: entries are added
// as "pending", and an insertion stages them one after another, marking each
// "local" or "error". Clearing the list (cancel, close, unmount) while an
// insertion runs abandons it: no further file is staged and the insertion
// reports that it was abandoned, so the dialog inserts nothing afterwards.

import { useCallback, useEffect, useRef, useState } from "react";
import type { EntryStatus } from "../../lib/media/insertForms";

export interface StagingEntry {
  id: number;
  file: File;
  status: EntryStatus;
  /** Object address of the file's bytes, when thumbnails are asked for. */
  preview?: string;
}

export interface StagingListOptions {
  stage(file: File): Promise<string>;
  /** Whether an insertion tries again the entries that failed before. */
  retryFailed: boolean;
  /** Whether each entry gets an object address for a thumbnail. */
  thumbnails?: boolean;
}

export interface StagedFile {
  file: File;
  link: string;
}

export interface StagingList {
  entries: StagingEntry[];
  busy: boolean;
  /** Entries not staged yet and not failed. */
  pending: number;
  add(files: readonly File[]): void;
  remove(id: number): void;
  /** Empties the list and abandons a running insertion. */
  clear(): void;
  /**
   * Stages the entries, in list order, and gives the files staged, or null
   * when the list was cleared meanwhile (or an insertion is already running).
   */
  stageAll(): Promise<StagedFile[] | null>;
}

let lastEntryId = 0;

function release(entry: StagingEntry) {
  if (entry.preview) URL.revokeObjectURL(entry.preview);
}

export function useStagingList(options: StagingListOptions): StagingList {
  const [entries, setEntries] = useState<StagingEntry[]>([]);
  const [busy, setBusy] = useState(false);
  const entriesRef = useRef(entries);
  entriesRef.current = entries;
  const optionsRef = useRef(options);
  optionsRef.current = options;
  // Increased by every clear; an insertion started under another value was abandoned.
  const generation = useRef(0);
  const running = useRef(false);

  const add = useCallback((files: readonly File[]) => {
    if (files.length === 0) return;
    const thumbnails = optionsRef.current.thumbnails ?? false;
    setEntries((list) => [
      ...list,
      ...files.map((file) => ({
        id: ++lastEntryId,
        file,
        status: "pending" as const,
        preview: thumbnails ? URL.createObjectURL(file) : undefined,
      })),
    ]);
  }, []);

  const remove = useCallback((id: number) => {
    const entry = entriesRef.current.find((e) => e.id === id);
    if (entry) release(entry);
    setEntries((list) => list.filter((e) => e.id !== id));
  }, []);

  const clear = useCallback(() => {
    generation.current += 1;
    running.current = false;
    for (const entry of entriesRef.current) release(entry);
    entriesRef.current = [];
    setEntries([]);
    setBusy(false);
  }, []);

  // A dialog taken off the page abandons what it was staging.
  useEffect(
    () => () => {
      generation.current += 1;
      for (const entry of entriesRef.current) release(entry);
    },
    [],
  );

  const stageAll = useCallback(async (): Promise<StagedFile[] | null> => {
    if (running.current) return null;
    const { stage, retryFailed } = optionsRef.current;
    const started = generation.current;
    const abandoned = () => generation.current !== started;
    const setStatus = (id: number, status: EntryStatus) =>
      setEntries((list) =>
        list.map((entry) => (entry.id === id ? { ...entry, status } : entry)),
      );
    running.current = true;
    setBusy(true);
    const staged: StagedFile[] = [];
    for (const entry of entriesRef.current) {
      const take =
        entry.status === "pending" || (retryFailed && entry.status === "error");
      if (!take) continue;
      let link: string | null = null;
      try {
        link = await stage(entry.file);
      } catch {
        link = null;
      }
      if (abandoned()) return null;
      setStatus(entry.id, link === null ? "error" : "local");
      if (link !== null) staged.push({ file: entry.file, link });
    }
    running.current = false;
    setBusy(false);
    return staged;
  }, []);

  return {
    entries,
    busy,
    pending: entries.filter((entry) => entry.status === "pending").length,
    add,
    remove,
    clear,
    stageAll,
  };
}

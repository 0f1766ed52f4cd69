/**
 * The four editable classification lists (projects, phases, bid sections,
 * disciplines) and their storage in Web Storage, plus the remembered last
 * project and the initial classification of a fresh note.
 */

import type { NoteMeta } from "./noteMeta";

export interface ClassificationLists {
  projects: string[];
  phases: string[];
  bidSections: string[];
  disciplines: string[];
}

export type ClassificationListKind = keyof ClassificationLists;

/** Storage key of each list (a JSON array of texts). */
export const LIST_KEYS: Readonly<Record<ClassificationListKind, string>> = {
  projects: "kestrelpad_projects",
  phases: "kestrelpad_phases",
  bidSections: "kestrelpad_bid_sections",
  disciplines: "kestrelpad_disciplines",
};

export const LIST_DEFAULTS: Readonly<
  Record<ClassificationListKind, readonly string[]>
> = {
  projects: [
    "梅山水库除险加固工程",
    "三峡后续工作规划",
    "南水北调中线工程",
    "丹江口水库大坝加高",
    "淮河入海水道工程",
  ],
  phases: [
    "规划阶段",
    "项建阶段",
    "可研阶段",
    "初设阶段",
    "施工图阶段",
    "运维阶段",
  ],
  bidSections: [
    "标段1",
    "标段2",
    "标段3",
    "标段4",
    "标段5",
    "标段6",
    "标段7",
    "标段8",
    "标段9",
    "标段10",
  ],
  disciplines: [
    "水工",
    "机电",
    "金结",
    "信息化",
    "暖通",
    "给排水",
    "施工",
    "地质",
    "测量",
    "环评",
    "水保",
    "移民",
    "概算",
    "经济评价",
  ],
};

/** Holds the project of the note most recently sent to the server, as plain text. */
export const LAST_PROJECT_KEY = "kestrelpad_last_project";

type ReadableStorage = Pick<Storage, "getItem">;
type WritableStorage = Pick<Storage, "setItem">;

/**
 * Reads a list: the stored JSON array's texts that are not blank (kept as
 * stored, not trimmed). Anything else — missing key, invalid JSON, not an
 * array, nothing left — gives a fresh copy of the defaults.
 */
export function loadList(
  kind: ClassificationListKind,
  storage: ReadableStorage = localStorage,
): string[] {
  try {
    const stored: unknown = JSON.parse(
      storage.getItem(LIST_KEYS[kind]) ?? "null",
    );
    if (Array.isArray(stored)) {
      const texts = stored.filter(
        (item): item is string =>
          typeof item === "string" && item.trim() !== "",
      );
      if (texts.length > 0) return texts;
    }
  } catch {
    // Malformed stored value: fall back to the defaults.
  }
  return [...LIST_DEFAULTS[kind]];
}

/** Stores the whole list as a JSON array, replacing the old value. */
export function saveList(
  kind: ClassificationListKind,
  list: readonly string[],
  storage: WritableStorage = localStorage,
): void {
  storage.setItem(LIST_KEYS[kind], JSON.stringify(list));
}

export function loadAllLists(
  storage: ReadableStorage = localStorage,
): ClassificationLists {
  return {
    projects: loadList("projects", storage),
    phases: loadList("phases", storage),
    bidSections: loadList("bidSections", storage),
    disciplines: loadList("disciplines", storage),
  };
}

/** The remembered last project, or "" when none is stored. */
export function lastProject(storage: ReadableStorage = localStorage): string {
  return storage.getItem(LAST_PROJECT_KEY) ?? "";
}

/** Remembers the project of a note just sent to the server. */
export function rememberLastProject(
  project: string,
  storage: WritableStorage = localStorage,
): void {
  storage.setItem(LAST_PROJECT_KEY, project);
}

/**
 * Project for a new note: the remembered last project when present, else the
 * first of the list, else empty text.
 */
export function initialProject(
  projects: readonly string[],
  storage: ReadableStorage = localStorage,
): string {
  return lastProject(storage) || (projects[0] ?? "");
}

/** Classification of a fresh note, its project from `initialProject`. */
export function initialClassification(
  projects: readonly string[],
  storage: ReadableStorage = localStorage,
): NoteMeta {
  return {
    project: initialProject(projects, storage),
    phase: "施工阶段",
    bidSection: "标段1",
    discipline: "水工",
    category: "site_issue",
    tags: [],
  };
}

/** The texts of one list section of the settings dialog. */
export interface ListSectionTexts {
  label: string;
  placeholder: string;
  emptyEntry: string;
  duplicate: string;
  added: string;
  emptyHint: string;
  explanation: string;
}

/** The projects section's own texts. */
export const PROJECT_SECTION_TEXTS: ListSectionTexts = {
  label: "项目列表",
  placeholder: "输入新项目名称",
  emptyEntry: "请输入项目名称",
  duplicate: "该项目已存在",
  added: "已添加项目",
  emptyHint: "暂无项目，请在上方添加。",
  explanation:
    "项目列表会同步到顶部项目选择下拉框，用于新建笔记时选择所属项目。",
};

/** The texts of a list section named by its title (阶段, 标段, 专业). */
export function listEditorTexts(title: string): ListSectionTexts {
  return {
    label: title,
    placeholder: `输入新${title}`,
    emptyEntry: `请输入${title}`,
    duplicate: `该${title}已存在`,
    added: `已添加${title}`,
    emptyHint: `暂无${title}，请在上方添加。`,
    explanation: `会同步到顶部「${title}」下拉框，用于新建笔记时选择。`,
  };
}

export type ListAddition =
  | { ok: true; list: string[]; message: string }
  | { ok: false; message: string };

/**
 * Adds the typed text, trimmed, at the end of the list. Blank text and text
 * equal (case included) to an entry already listed are refused with the
 * section's notice.
 */
export function addListEntry(
  list: readonly string[],
  typed: string,
  texts: ListSectionTexts,
): ListAddition {
  const entry = typed.trim();
  if (entry === "") return { ok: false, message: texts.emptyEntry };
  if (list.includes(entry)) return { ok: false, message: texts.duplicate };
  return { ok: true, list: [...list, entry], message: texts.added };
}

/** The list without the entry (every copy of it). */
export function removeListEntry(
  list: readonly string[],
  entry: string,
): string[] {
  return list.filter((item) => item !== entry);
}

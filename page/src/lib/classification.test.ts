import { describe, expect, it } from "vitest";
import {
  addListEntry,
  initialProject,
  listEditorTexts,
  PROJECT_SECTION_TEXTS,
  removeListEntry,
  LAST_PROJECT_KEY,
  LIST_DEFAULTS,
  loadAllLists,
  loadList,
  saveList,
  type ClassificationListKind,
} from "./classification";

function memoryStorage(entries: Record<string, string> = {}) {
  const data = new Map(Object.entries(entries));
  return {
    getItem: (key: string) => data.get(key) ?? null,
    setItem: (key: string, value: string) => void data.set(key, value),
    data,
  };
}

describe("classification lists", () => {
  it.each<[string | undefined, string[] | "defaults"]>([
    [undefined, "defaults"],
    ["not json", "defaults"],
    ['{"a": 1}', "defaults"],
    ['"text"', "defaults"],
    ["[]", "defaults"],
    ['["", "  ", "\\t"]', "defaults"],
    ['["A", 3, " B ", null]', ["A", " B "]],
    ['["X"]', ["X"]],
  ])("stored projects %s load as %j", (stored, expected) => {
    const storage = memoryStorage(
      stored === undefined ? {} : { kestrelpad_projects: stored },
    );
    expect(loadList("projects", storage)).toEqual(
      expected === "defaults" ? LIST_DEFAULTS.projects : expected,
    );
  });

  it("gives a fresh copy of the defaults each time", () => {
    const storage = memoryStorage();
    const first = loadList("phases", storage);
    first.push("changed");
    expect(loadList("phases", storage)).toEqual(LIST_DEFAULTS.phases);
  });

  it.each<[ClassificationListKind, string, number]>([
    ["projects", "kestrelpad_projects", 5],
    ["phases", "kestrelpad_phases", 6],
    ["bidSections", "kestrelpad_bid_sections", 10],
    ["disciplines", "kestrelpad_disciplines", 14],
  ])("%s is stored under %s and has %i defaults", (kind, key, count) => {
    const storage = memoryStorage();
    expect(loadList(kind, storage)).toHaveLength(count);
    saveList(kind, ["一", "二"], storage);
    expect(storage.data.get(key)).toBe('["一","二"]');
    expect(loadList(kind, storage)).toEqual(["一", "二"]);
  });

  it("reads a list saved empty back as the defaults", () => {
    const storage = memoryStorage();
    saveList("disciplines", [], storage);
    expect(loadAllLists(storage).disciplines).toEqual(
      LIST_DEFAULTS.disciplines,
    );
  });

  it.each<[Record<string, string>, string[], string]>([
    [{ [LAST_PROJECT_KEY]: "已删除的项目" }, ["甲"], "已删除的项目"],
    [{}, ["甲", "乙"], "甲"],
    [{ [LAST_PROJECT_KEY]: "" }, ["甲"], "甲"],
    [{}, [], ""],
  ])(
    "initial project with %j and list %j is %j",
    (entries, projects, expected) => {
      expect(initialProject(projects, memoryStorage(entries))).toBe(expected);
    },
  );
});

describe("adding and removing list entries", () => {
  const disciplines = listEditorTexts("专业");
  it.each<[string, string[], string, string[] | null, string]>([
    ["a blank entry", ["水工"], "   ", null, "请输入专业"],
    ["an entry already listed", ["水工", "机电"], "水工", null, "该专业已存在"],
    ["a listed entry with spaces", ["水工"], " 水工\t", null, "该专业已存在"],
    [
      "a new entry, trimmed",
      ["水工"],
      "  岩土 ",
      ["水工", "岩土"],
      "已添加专业",
    ],
    [
      "an entry differing in case",
      ["BIM"],
      "bim",
      ["BIM", "bim"],
      "已添加专业",
    ],
    ["to an empty list", [], "岩土", ["岩土"], "已添加专业"],
  ])("%s", (_name, list, typed, expected, message) => {
    const before = [...list];
    const result = addListEntry(list, typed, disciplines);
    expect(result.message).toBe(message);
    expect(result.ok ? result.list : null).toEqual(expected);
    expect(list).toEqual(before);
  });

  it("words the projects section apart from the titled sections", () => {
    expect(addListEntry([], "", PROJECT_SECTION_TEXTS).message).toBe(
      "请输入项目名称",
    );
    expect(listEditorTexts("标段")).toEqual({
      label: "标段",
      placeholder: "输入新标段",
      emptyEntry: "请输入标段",
      duplicate: "该标段已存在",
      added: "已添加标段",
      emptyHint: "暂无标段，请在上方添加。",
      explanation: "会同步到顶部「标段」下拉框，用于新建笔记时选择。",
    });
  });

  it("removes an entry and keeps the order of the rest", () => {
    expect(removeListEntry(["甲", "乙", "丙"], "乙")).toEqual(["甲", "丙"]);
    expect(removeListEntry(["甲"], "甲")).toEqual([]);
  });
});

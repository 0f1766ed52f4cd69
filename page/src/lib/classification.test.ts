import { describe, expect, it } from "vitest";
import {
  initialProject,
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

import { describe, expect, it } from "vitest";
import {
  formatNoteTime,
  matchNotes,
  noteStatus,
  type SearchMode,
  type SidebarNote,
} from "./sidebarFilter";

// The stored bodies of the notes made below, by id (the last one made wins).
const bodies = new Map<string, string>();

function note(
  id: string,
  { body = "", ...fields }: Partial<SidebarNote> & { body?: string },
): SidebarNote {
  bodies.set(id, body);
  return {
    id,
    title: "",
    project: "",
    phase: "",
    bidSection: "",
    discipline: "",
    category: "site_issue",
    tags: [],
    createdAt: 0,
    dirty: false,
    ...fields,
  };
}

const notes = [
  note("title", { title: "梅山水库渗漏", project: "三峡" }),
  note("project", { title: "坝体", project: "丹江口水库大坝加高" }),
  note("body", { title: "观测", body: "下游水库水位上升" }),
  note("tags", { title: "边坡", tags: ["地质", "稳定"] }),
  note("fields", {
    title: "Mixed Case",
    phase: "初设阶段",
    discipline: "水工",
    category: "design_error",
  }),
];

const ids = (query: string, mode: SearchMode) =>
  matchNotes(notes, query, mode, bodies).map((n) => n.id);

describe("matchNotes", () => {
  it.each<[string, SearchMode, string[]]>([
    ["  水库  ", "filter", ["title", "project"]],
    ["水库", "fulltext", ["title", "project", "body"]],
    ["", "filter", ["title", "project", "body", "tags", "fields"]],
    ["   ", "fulltext", ["title", "project", "body", "tags", "fields"]],
    ["地质 稳定", "filter", ["tags"]],
    ["质 稳", "fulltext", ["tags"]],
    ["site_issue", "fulltext", ["title", "project", "body", "tags"]],
    ["现场问题", "fulltext", []],
    ["design_error", "filter", []],
    ["初设", "filter", []],
    ["初设", "fulltext", ["fields"]],
    ["mixed CASE", "filter", ["fields"]],
    // Fields are separate: the end of the title and the start of the project never join.
    ["渗漏三峡", "fulltext", []],
  ])("%j in %s mode matches %j", (query, mode, expected) => {
    expect(ids(query, mode)).toEqual(expected);
  });

  it("treats missing fields as empty text", () => {
    const sparse = {
      ...note("sparse", { title: "x" }),
      project: undefined,
    } as unknown as SidebarNote;
    expect(matchNotes([sparse], "x", "fulltext", bodies)).toEqual([sparse]);
    expect(matchNotes([sparse], "x", "filter")).toEqual([sparse]);
  });
});

describe("matchNotes over a store's bodies", () => {
  // A note whose body is looked up through a lookup that counts its reads.
  function counted(id: string, body: string) {
    const n = note(id, { title: `笔记 ${id}` });
    const reads = {
      count: 0,
      get: (key: string) => (reads.count++, key === id ? body : undefined),
    };
    return { note: n, reads };
  }

  it("filters by title without reading any body", () => {
    const { note: n, reads } = counted("unread", "正文里的水库");
    expect(matchNotes([n], "笔记", "filter", reads)).toEqual([n]);
    expect(matchNotes([n], "水库", "filter", reads)).toEqual([]);
    expect(reads.count).toBe(0);
  });

  it("finds nothing in a body it is not given", () => {
    const n = note("unread", { title: "笔记", body: "正文里的水库" });
    expect(matchNotes([n], "水库", "fulltext")).toEqual([]);
    expect(matchNotes([n], "笔记", "fulltext")).toEqual([n]);
  });

  it("finds a query without letters that have case in the body as stored", () => {
    const n = note("stored", { body: "渗流量约 3.5 L/s，需复测" });
    for (const [q, found] of [
      ["渗流", true],
      ["3.5", true],
      ["，需", true],
      ["渗 流", false],
    ] as const)
      expect(matchNotes([n], q, "fulltext", bodies)).toEqual(found ? [n] : []);
    // Letters with case are still matched in either case.
    expect(matchNotes([n], "l/S", "fulltext", bodies)).toEqual([n]);
  });

  it.each([
    // Lower-casing "İ" gives "i" and a combining dot.
    ["İzmir", "\u0307", ["dotted"]],
    ["ǅ", "ǆ", ["dotted"]],
    ["Ⓐ", "ⓐ", ["dotted"]],
  ])("matches %j by %j as its lower-cased text does", (body, q, expected) => {
    const n = note("dotted", { body });
    expect(matchNotes([n], q, "fulltext", bodies).map((x) => x.id)).toEqual(
      expected,
    );
  });

  it("matches a body that changed under the same listed note", () => {
    const n = note("edited", { title: "笔记", body: "Gate G7 SEEPAGE" });
    for (const q of ["seepage", "gate g7"])
      expect(matchNotes([n], q, "fulltext", bodies)).toEqual([n]);
    const edited = new Map([["edited", "闸门 G8 已复测"]]);
    expect(matchNotes([n], "seepage", "fulltext", edited)).toEqual([]);
    expect(matchNotes([n], "gate g8", "fulltext", edited)).toEqual([]);
    expect(matchNotes([n], "g8 已", "fulltext", edited)).toEqual([n]);
  });
});

describe("noteStatus", () => {
  it.each([
    [{ dirty: true }, "local"],
    [{ publishedAt: 5, dirty: true }, "modified"],
    [{ publishedAt: 5, dirty: false }, "synced"],
  ] as const)("%j is %s", (fields, status) => {
    expect(noteStatus(fields)).toBe(status);
  });
});

describe("formatNoteTime", () => {
  it.each([
    [new Date(2024, 2, 15, 14, 5), "03/15 14:05"],
    [new Date(2024, 11, 1, 0, 7), "12/01 00:07"],
  ])("%s", (date, expected) => {
    expect(formatNoteTime(date.getTime())).toBe(expected);
  });
});

describe("matchNotes after the list is reloaded", () => {
  it("matches the reloaded drafts by their current fields", () => {
    const first = [note("x", { title: "旧标题", body: "甲" })];
    expect(matchNotes(first, "旧", "filter")).toHaveLength(1);
    const reloaded = [note("x", { title: "新标题", body: "甲" })];
    expect(matchNotes(reloaded, "旧", "filter")).toHaveLength(0);
    expect(matchNotes(reloaded, "新", "filter")).toEqual(reloaded);
    const tagged = [note("x", { title: "新标题", body: "甲", tags: ["地质"] })];
    expect(matchNotes(tagged, "地质", "fulltext", bodies)).toEqual(tagged);
  });
});

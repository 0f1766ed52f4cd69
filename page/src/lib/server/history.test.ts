import { beforeEach, describe, expect, it } from "vitest";
import {
  addToHistory,
  BOOK_HISTORY_KEY,
  readHistory,
  readLastTarget,
  removeFromHistory,
  writeLastTarget,
} from "./history";

beforeEach(() => localStorage.clear());

describe("remembered lists", () => {
  it.each([
    ["absent", null, []],
    ["not JSON", "not json", []],
    ["a JSON object", '{"a":1}', []],
    ["a JSON text", '"admin"', []],
    [
      "an array with blanks and other types",
      JSON.stringify(["a", "", "  ", 3, null, " b "]),
      ["a", " b "],
    ],
  ])("reads %s as %j", (_what, stored, expected) => {
    if (stored !== null) localStorage.setItem(BOOK_HISTORY_KEY, stored);
    expect(readHistory(BOOK_HISTORY_KEY)).toEqual(expected);
  });

  it.each([
    ["a new value goes first", ["a", "b"], "c", ["c", "a", "b"]],
    ["a third value moves to the front", ["a", "b", "c"], "c", ["c", "a", "b"]],
    ["the value is trimmed", ["a"], "  b  ", ["b", "a"]],
    ["a trimmed repeat moves", ["a", "b"], " b", ["b", "a"]],
  ])("adding: %s", (_what, before, value, expected) => {
    localStorage.setItem(BOOK_HISTORY_KEY, JSON.stringify(before));
    expect(addToHistory(BOOK_HISTORY_KEY, value)).toEqual(expected);
    expect(readHistory(BOOK_HISTORY_KEY)).toEqual(expected);
  });

  it("writes nothing for a blank value", () => {
    localStorage.setItem(BOOK_HISTORY_KEY, "garbage");
    expect(addToHistory(BOOK_HISTORY_KEY, "   ")).toEqual([]);
    expect(localStorage.getItem(BOOK_HISTORY_KEY)).toBe("garbage");
  });

  it("removes every equal entry and keeps the rest in order", () => {
    localStorage.setItem(BOOK_HISTORY_KEY, JSON.stringify(["a", "b", "c"]));
    expect(removeFromHistory(BOOK_HISTORY_KEY, "b")).toEqual(["a", "c"]);
    expect(removeFromHistory(BOOK_HISTORY_KEY, "zz")).toEqual(["a", "c"]);
    expect(readHistory(BOOK_HISTORY_KEY)).toEqual(["a", "c"]);
  });
});

describe("last targets", () => {
  it("keeps one per mode, empty when none", () => {
    expect(readLastTarget("publish")).toBe("");
    writeLastTarget("publish", "book-1");
    writeLastTarget("private", "mine");
    expect([readLastTarget("publish"), readLastTarget("private")]).toEqual([
      "book-1",
      "mine",
    ]);
    expect(localStorage.getItem("kestrelpad_last_book")).toBe("book-1");
    expect(localStorage.getItem("kestrelpad_last_private_project")).toBe(
      "mine",
    );
  });
});

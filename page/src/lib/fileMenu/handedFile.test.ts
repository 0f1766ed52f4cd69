import { describe, expect, it } from "vitest";
import { handedFileFrom, handedFileName } from "./handedFile";

describe("a file handed over by the desktop", () => {
  it.each([
    [
      { path: "/a/b.md", content: "" },
      { path: "/a/b.md", content: "" },
    ],
    [
      { path: "/a/b.md", error: "Failed to read file: x" },
      { path: "/a/b.md", error: "Failed to read file: x" },
    ],
    [
      { path: "/a/b.md", content: "t", error: "e" },
      { path: "/a/b.md", content: "t" },
    ],
    [{ path: "/a/b.md" }, null],
    [{ content: "text" }, null],
    [{ path: 7, content: "text" }, null],
    [null, null],
    ["/a/b.md", null],
  ])("reads %j", (payload, expected) => {
    expect(handedFileFrom(payload)).toEqual(expected);
  });

  it.each([
    ["/home/me/笔记 1.md", "笔记 1.md"],
    ["/home/me/folder/", "folder"],
    ["/", "/"],
  ])("names %s as %s", (path, name) => {
    expect(handedFileName({ path, content: "" })).toBe(name);
  });
});

import { describe, expect, it } from "vitest";
import {
  alignStyle,
  codeBlockLanguage,
  fontElementSize,
  isGifSource,
  mindMapHeight,
  parseStyleText,
  sizeStyle,
} from "./elementStyles";

describe("element styles", () => {
  it.each([
    ["300", undefined, { width: "300px" }],
    ["50%", "20em", { width: "50%", height: "20em" }],
    [undefined, "120", { height: "120px" }],
    ["", undefined, {}],
  ])("size %s × %s", (width, height, expected) => {
    expect(sizeStyle(width, height)).toEqual(expected);
  });

  it.each([
    ["center", { display: "block", marginLeft: "auto", marginRight: "auto" }],
    ["right", { display: "block", marginLeft: "auto" }],
    ["left", { display: "block", marginRight: "auto" }],
    ["middle", {}],
    [undefined, {}],
  ])("align %s", (align, expected) => {
    expect(alignStyle(align)).toEqual(expected);
  });

  it.each([
    ["a.gif", true],
    ["A.GIF?x=1", true],
    ["a.gif#f", true],
    ["a.png?f=.gif", false],
    ["gif", false],
  ])("GIF test %s", (src, expected) => {
    expect(isGifSource(src)).toBe(expected);
  });

  it.each([
    ["1", "10px"],
    ["5", "24px"],
    ["7", "48px"],
    ["12px", "12px"],
    ["8", "8"],
  ])("font size %s", (size, expected) => {
    expect(fontElementSize(size)).toBe(expected);
  });

  it("parses style text", () => {
    expect(
      parseStyleText(
        "color: red; background-color: #ff0 ;bad; : x; font-family: '宋体'",
      ),
    ).toEqual({
      color: "red",
      backgroundColor: "#ff0",
      fontFamily: "'宋体'",
    });
  });

  it.each([
    ["language-js", "js"],
    ["hljs language-mindmap>600 x", "mindmap>600"],
    ["x", null],
    [undefined, null],
  ])("code language of %s", (className, expected) => {
    expect(codeBlockLanguage(className)).toBe(expected);
  });

  it.each([
    ["mindmap", 400],
    ["mindmap>600", 600],
    ["mindmap>abc", 400],
    ["mindmap>a>250", 250],
    ["mindmap>0", 0],
  ])("mind-map height of %s", (language, expected) => {
    expect(mindMapHeight(language)).toBe(expected);
  });
});

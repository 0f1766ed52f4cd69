import { describe, expect, it } from "vitest";
import {
  addTag,
  categoryLabel,
  PREDEFINED_TAGS,
  tagSuggestions,
} from "./categories";

describe("categories", () => {
  it.each([
    ["site_issue", "现场问题"],
    ["design_error", "设计错误"],
    ["optimization", "优化建议"],
    ["spec_interpretation", "规范解读"],
    ["unknown_value", "unknown_value"],
  ])("%s is shown as %s", (value, label) => {
    expect(categoryLabel(value)).toBe(label);
  });
});

describe("tags", () => {
  it("offers 47 distinct predefined tags", () => {
    expect(new Set(PREDEFINED_TAGS).size).toBe(47);
  });

  it.each<[string, string[], string[]]>([
    ["灌浆", [], ["灌浆", "固结灌浆", "接触灌浆", "帷幕灌浆"]],
    ["灌浆", ["灌浆"], ["固结灌浆", "接触灌浆", "帷幕灌浆"]],
    ["溢", [], ["溢流堰", "溢洪道"]],
    ["", [], []],
    [" 灌浆", [], []],
  ])("typing %j with tags %j suggests %j", (input, tags, expected) => {
    expect(tagSuggestions(input, tags)).toEqual(expected);
  });

  it.each<[string[], string, string[] | null]>([
    [["a"], "  新标签 ", ["a", "新标签"]],
    [["新标签"], "新标签", null],
    [[], "   ", null],
    [["Tag"], "tag", ["Tag", "tag"]],
  ])("adding to %j the text %j gives %j", (tags, input, expected) => {
    expect(addTag(tags, input)).toEqual(expected);
  });
});

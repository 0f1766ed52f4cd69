import { describe, expect, it } from "vitest";
import {
  COLOR_PALETTE,
  codeFence,
  FONT_NAMES,
  FONT_SIZES,
  MINDMAP_TEMPLATE,
  siteRecordTemplate,
  TABLE_BLOCK,
} from "./templates";

describe("templates", () => {
  it("writes the site record with the date in UTC", () => {
    // 07:30 on 2 May in China (UTC+8) is still 1 May in UTC.
    const now = new Date("2024-05-02T07:30:00+08:00");
    expect(siteRecordTemplate(now)).toBe(
      "> 记录人:  | 日期: 2024-05-01 | 项目: \n\n## 问题描述\n\n## 现场情况\n\n## 处理建议\n\n",
    );
  });

  it("builds the table block", () => {
    expect(TABLE_BLOCK).toBe(
      "\n| 列1 | 列2 | 列3 |\n| --- | --- | --- |\n| 内容 | 内容 | 内容 |\n",
    );
  });

  it("fences the mind-map template", () => {
    const lines = MINDMAP_TEMPLATE.split("\n");
    expect(lines).toHaveLength(26);
    expect(lines[0]).toBe("```mindmap");
    expect(lines[11]).toBe("");
    expect(lines[23]).toBe("- [ ] 生活中：减少干扰源");
    expect(lines[24]).toBe("```");
    expect(lines[25]).toBe("");
  });

  it.each([
    ["", "\n```\n"],
    ["bash", "\n```bash\n"],
  ])("code fence for %j opens with %j", (language, prefix) => {
    expect(codeFence(language)).toEqual({
      prefix,
      suffix: "\n```\n",
      placeholder: "代码",
    });
  });

  it("has the pick lists", () => {
    expect(COLOR_PALETTE).toHaveLength(22);
    expect(FONT_NAMES).toHaveLength(8);
    expect(FONT_SIZES).toHaveLength(8);
  });
});

import { describe, expect, it } from "vitest";
import { deriveTitle, exportFileName } from "./title";

describe("deriveTitle", () => {
  it.each([
    ["## 梅山水库 渗流观测", "梅山水库 渗流观测"],
    ["# 标题  \n正文", "标题"],
    ["\n   \n\t# 前面有空行\n", "前面有空行"],
    ["###### 六级", "六级"],
    [`####### ${"七".repeat(40)}`, `####### ${"七".repeat(22)}`],
    ["#没有空格", "#没有空格"],
    ["#", "#"],
    ["a".repeat(40), "a".repeat(30)],
    ["  普通第一行  \r\n第二行", "普通第一行"],
    [`# ${"长".repeat(50)}`, "长".repeat(50)],
    ["", "未命名笔记"],
    [" \n\t\n  ", "未命名笔记"],
  ])("%j → %j", (text, title) => {
    expect(deriveTitle(text)).toBe(title);
  });
});

describe("exportFileName", () => {
  it.each([
    ['# a\\b/c:d*e?f"g<h>i|j', "a_b_c_d_e_f_g_h_i_j"],
    ["", "未命名笔记"],
    ["报告 2024", "报告 2024"],
  ])("%j → %j", (body, name) => {
    expect(exportFileName(body)).toBe(name);
  });
});

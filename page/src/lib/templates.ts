/**
 * Blocks and pick lists of the formatting toolbar.
 */

/** Horizontal rule block (分割线). */
export const RULE_BLOCK = "\n---\n";

/** Three-column table block (表格). */
export const TABLE_BLOCK =
  "\n| 列1 | 列2 | 列3 |\n| --- | --- | --- |\n| 内容 | 内容 | 内容 |\n";

/** Date part of the ISO 8601 time stamp: year-month-day in UTC. */
export function utcDate(now: Date): string {
  return now.toISOString().slice(0, 10);
}

/** Site-record template (模版) with today's date in UTC. */
export function siteRecordTemplate(now: Date = new Date()): string {
  return [
    `> 记录人:  | 日期: ${utcDate(now)} | 项目: `,
    "",
    "## 问题描述",
    "",
    "## 现场情况",
    "",
    "## 处理建议",
    "",
  ]
    .map((line) => `${line}\n`)
    .join("");
}

/** Mind-map template (思维导图): a fenced `mindmap` block. */
export const MINDMAP_TEMPLATE = [
  "```mindmap",
  "# 中心主题",
  "## 分支1",
  "- 要点1",
  "- 要点2",
  "## 分支2",
  "- 要点1",
  "- 要点2",
  "## 分支3",
  "- 要点1",
  "- 要点2",
  "",
  "# 《心流》摘要",
  "## 核心概念",
  "- **心流** = 全神贯注的最佳体验",
  "- **挑战 vs 技能** 平衡",
  "## 进入心流的 9 个条件",
  "1. 清晰的目标",
  "2. 即时反馈",
  "3. 挑战与能力匹配",
  "...",
  "## 应用",
  "- ✓ 工作中：把任务拆到刚好挑战",
  "- [ ] 生活中：减少干扰源",
  "```",
]
  .map((line) => `${line}\n`)
  .join("");

/** Prefix, suffix and placeholder that wrap the selection in a fenced code block. */
export function codeFence(language: string): {
  prefix: string;
  suffix: string;
  placeholder: string;
} {
  return {
    prefix: `\n\`\`\`${language}\n`,
    suffix: "\n```\n",
    placeholder: "代码",
  };
}

/** Colours of the text and background palettes, in order. */
export const COLOR_PALETTE: readonly string[] = [
  "#000000",
  "#434343",
  "#666666",
  "#999999",
  "#bfbfbf",
  "#ffffff",
  "#980000",
  "#ff0000",
  "#ff9900",
  "#ffff00",
  "#00ff00",
  "#00ffff",
  "#0000ff",
  "#9900ff",
  "#ff00ff",
  "#e69138",
  "rgba(255, 0, 0, 0.5)",
  "rgba(0, 0, 255, 0.5)",
  "rgba(128, 0, 128, 0.7)",
  "rgba(0, 0, 0, 0.4)",
  "rgba(255, 255, 0, 0.6)",
  "rgba(0, 128, 0, 0.5)",
];

export const FONT_NAMES: readonly string[] = [
  "宋体",
  "黑体",
  "楷体",
  "仿宋",
  "微软雅黑",
  "新宋体",
  "华文楷体",
  "华文行楷",
];

export const FONT_SIZES: readonly string[] = [
  "12px",
  "14px",
  "16px",
  "18px",
  "20px",
  "24px",
  "28px",
  "32px",
];

/** A note category: the stored value (shared with the server) and the label shown. */
export interface Category {
  value: string;
  label: string;
}

/** The categories; values are a contract with the server and change only on both sides at once. */
export const CATEGORIES: readonly Category[] = [
  { value: "design_error", label: "设计错误" },
  { value: "site_issue", label: "现场问题" },
  { value: "optimization", label: "优化建议" },
  { value: "spec_interpretation", label: "规范解读" },
];

/** The label of a category value, or the value itself when it is not in the table. */
export function categoryLabel(value: string): string {
  return (
    CATEGORIES.find((category) => category.value === value)?.label ?? value
  );
}

/** Tags offered as suggestions, in this order. Other tags can still be typed. */
export const PREDEFINED_TAGS: readonly string[] = [
  "地形图",
  "地质",
  "稳定",
  "渗漏",
  "环境",
  "洪水标准",
  "污染",
  "安全系数",
  "挑流",
  "马道",
  "防渗铺盖",
  "金结",
  "边坡",
  "围堰",
  "土工膜",
  "土工格栅",
  "反滤层",
  "护坦",
  "消力池",
  "溢流堰",
  "海漫",
  "跌水",
  "灌浆",
  "防渗",
  "混凝土",
  "钢筋",
  "模板",
  "止水",
  "水跃",
  "挑流消能",
  "溢洪道",
  "镇墩",
  "支墩",
  "丁坝",
  "顺坝",
  "潜坝",
  "交叉建筑物",
  "渡槽",
  "导流洞",
  "启闭机",
  "倒虹吸",
  "陡坡",
  "固结灌浆",
  "接触灌浆",
  "帷幕灌浆",
  "抗滑桩",
  "预应力锚索",
];

/**
 * Suggestions for the tag field: the predefined tags containing the text
 * exactly as typed (not trimmed), minus those the note already has, in the
 * predefined order. None for an empty field.
 */
export function tagSuggestions(
  input: string,
  tags: readonly string[],
): string[] {
  if (input === "") return [];
  return PREDEFINED_TAGS.filter(
    (tag) => tag.includes(input) && !tags.includes(tag),
  );
}

/**
 * The tags after adding the typed text: trimmed, ignored when empty or
 * already present (compared exactly), else appended at the end.
 */
export function addTag(
  tags: readonly string[],
  input: string,
): string[] | null {
  const tag = input.trim();
  if (tag === "" || tags.includes(tag)) return null;
  return [...tags, tag];
}

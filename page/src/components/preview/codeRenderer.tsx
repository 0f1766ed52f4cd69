/// <reference types="react-syntax-highlighter" />
import { createElement, type CSSProperties, type ReactNode } from "react";

/** A node of the highlighted code tree handed to a react-syntax-highlighter renderer. */
type CodeNode = rendererNode;
type Stylesheet = rendererProps["stylesheet"];

/** Every class name that some selector of the theme mentions. */
const selectorNames = new WeakMap<Stylesheet, Set<string>>();
/** Inline style per class list, per theme. */
const stylesByClasses = new WeakMap<Stylesheet, Map<string, CSSProperties>>();

function namesOf(stylesheet: Stylesheet): Set<string> {
  let names = selectorNames.get(stylesheet);
  if (!names) {
    names = new Set(
      Object.keys(stylesheet).flatMap((selector) => selector.split(".")),
    );
    selectorNames.set(stylesheet, names);
  }
  return names;
}

/** Ordered selections of k names out of `names`, in index order (a.b, a.c, b.a, …). */
function arrangements(
  names: string[],
  k: number,
  prefix: string[] = [],
  out: string[] = [],
): string[] {
  if (prefix.length === k) {
    out.push(prefix.join("."));
    return out;
  }
  names.forEach((name) => {
    if (!prefix.includes(name)) arrangements(names, k, [...prefix, name], out);
  });
  return out;
}

/**
 * The theme's style for a token's classes: the styles of every ordered
 * combination of its classes (at most four, "token" left out) merged in
 * order, as the highlighter's own renderer does.
 */
function styleOf(classNames: string[], stylesheet: Stylesheet): CSSProperties {
  let cache = stylesByClasses.get(stylesheet);
  if (!cache) {
    cache = new Map();
    stylesByClasses.set(stylesheet, cache);
  }
  const key = classNames.join(" ");
  let style = cache.get(key);
  if (!style) {
    const names = classNames.filter((name) => name !== "token").slice(0, 4);
    style = {};
    for (let k = 1; k <= names.length; k++) {
      for (const selector of arrangements(names, k))
        Object.assign(style, stylesheet[selector]);
    }
    cache.set(key, style);
  }
  return style;
}

function renderNode(
  node: CodeNode,
  stylesheet: Stylesheet,
  key: string,
): ReactNode {
  if (node.type === "text") return node.value;
  if (!node.tagName) return null;
  const classNames: string[] = node.properties?.className ?? [];
  const names = namesOf(stylesheet);
  const kept = (classNames.includes("token") ? ["token"] : []).concat(
    classNames.filter((name) => !names.has(name)),
  );
  const base = styleOf(classNames, stylesheet);
  const own = node.properties?.style as CSSProperties | undefined;
  return createElement(
    node.tagName,
    {
      key,
      className: kept.join(" ") || undefined,
      style: own ? { ...own, ...base } : base,
    },
    (node.children ?? []).map((child, index) =>
      renderNode(child, stylesheet, `${key}-${index}`),
    ),
  );
}

/**
 * Renderer for react-syntax-highlighter with the same output as its default
 * renderer in inline-style mode, but computing each class list's style once
 * per theme instead of once per token.
 */
export function cachedStyleRenderer({
  rows,
  stylesheet,
}: rendererProps): ReactNode {
  return rows.map((row, index) =>
    renderNode(row, stylesheet, `code-segment-${index}`),
  );
}

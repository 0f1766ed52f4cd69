import type { Element, Nodes } from "hast";

/** Prefixes of the links by which notes refer to media staged on this machine. */
export const LOCAL_MEDIA_PREFIXES = [
  "localimage://",
  "localattachment://",
  "videofile://",
] as const;

/** Schemes a rendered URL may use; anything else is emptied. */
const ALLOWED_SCHEMES = new Set([
  "http",
  "https",
  "irc",
  "ircs",
  "mailto",
  "xmpp",
]);

/**
 * URL-bearing attributes (hast property names) and the elements they are
 * checked on; `null` means every element.
 */
export const URL_ATTRIBUTES: Readonly<
  Record<string, readonly string[] | null>
> = {
  href: ["a", "area", "base", "link"],
  src: [
    "audio",
    "embed",
    "iframe",
    "img",
    "input",
    "script",
    "source",
    "track",
    "video",
  ],
  poster: ["video"],
  cite: ["blockquote", "del", "ins", "q"],
  action: ["form"],
  formAction: ["button", "input"],
  data: ["object"],
  icon: ["menuitem"],
  manifest: ["html"],
  ping: ["a", "area"],
  itemId: null,
};

export function isLocalMediaUrl(value: string): boolean {
  return LOCAL_MEDIA_PREFIXES.some((prefix) => value.startsWith(prefix));
}

/**
 * Returns the URL unchanged when it is a local media link, a relative
 * reference (no colon, or its first colon after "/", "?" or "#"), or uses an
 * allowed scheme; otherwise returns the empty text.
 */
export function filterUrl(value: string): string {
  if (isLocalMediaUrl(value)) return value;
  const colon = value.indexOf(":");
  if (colon === -1) return value;
  const slash = value.indexOf("/");
  const question = value.indexOf("?");
  const hash = value.indexOf("#");
  if (
    (slash !== -1 && slash < colon) ||
    (question !== -1 && question < colon) ||
    (hash !== -1 && hash < colon)
  ) {
    return value;
  }
  return ALLOWED_SCHEMES.has(value.slice(0, colon).toLowerCase()) ? value : "";
}

function filterElement(element: Element): void {
  const props = element.properties;
  for (const key in URL_ATTRIBUTES) {
    if (!Object.hasOwn(props, key)) continue;
    const tags = URL_ATTRIBUTES[key];
    if (tags !== null && !tags.includes(element.tagName)) continue;
    const value = props[key];
    if (value === null || value === undefined) continue;
    // `ping` may be parsed into a list of addresses; each one is checked.
    props[key] = Array.isArray(value)
      ? value.map((item) => filterUrl(String(item)))
      : filterUrl(String(value));
  }
}

/** Applies the URL filter to every element of the tree, in place. */
export function applyUrlFilter(tree: Nodes): void {
  const stack: Nodes[] = [tree];
  while (stack.length > 0) {
    const node = stack.pop()!;
    if (node.type === "element") filterElement(node);
    if ("children" in node) {
      for (const child of node.children) stack.push(child);
    }
    if (node.type === "element" && node.content) stack.push(node.content);
  }
}

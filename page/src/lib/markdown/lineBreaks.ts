import type { Nodes, Parent, PhrasingContent, Root } from "mdast";

const LINE_ENDING = /\r?\n|\r/;

/**
 * Turns every line ending inside text into a hard line break, in place:
 * "a\nb" becomes text "a", a break and text "b". Text without line endings
 * keeps its node (and source position).
 */
export function lineEndingsToBreaks(tree: Root): void {
  walk(tree);
}

function walk(parent: Parent): void {
  const children = parent.children as Nodes[];
  let out: Nodes[] | null = null;
  for (let i = 0; i < children.length; i++) {
    const child = children[i];
    if (child.type === "text" && LINE_ENDING.test(child.value)) {
      out ??= children.slice(0, i);
      const parts = child.value.split(LINE_ENDING);
      parts.forEach((part, index) => {
        if (index > 0) out!.push({ type: "break" });
        if (part !== "") out!.push({ type: "text", value: part });
      });
      continue;
    }
    if ("children" in child) walk(child);
    out?.push(child);
  }
  if (out) parent.children = out as PhrasingContent[];
}

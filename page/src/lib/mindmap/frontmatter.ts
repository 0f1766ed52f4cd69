import type { ITransformPlugin } from "markmap-lib/no-plugins";
import { parse } from "yaml";

/**
 * Removes a YAML front matter block at the very start of the text and keeps
 * what it says for the transformer, which names a root without text after
 * its `title`. No other setting of the block is applied.
 */
export const frontmatterPlugin: ITransformPlugin = {
  name: "frontmatter",
  transform(hooks) {
    hooks.beforeParse.tap((_md, context) => {
      const { content } = context;
      if (!/^---\r?\n/.test(content)) return;
      const end = /\n---\r?\n/.exec(content);
      if (!end) return;
      const raw = content.slice(4, end.index).trimEnd();
      let data: unknown;
      try {
        data = parse(raw.replace(/\r?\n|\r/g, "\n"));
      } catch {
        return;
      }
      const title =
        data && typeof data === "object" && "title" in data
          ? data.title
          : undefined;
      context.frontmatter =
        typeof title === "string" || typeof title === "number"
          ? { title: String(title) }
          : {};
      context.frontmatterInfo = {
        lines: content.slice(0, end.index).split("\n").length + 1,
        offset: end.index + end[0].length,
      };
    });
    return {};
  },
};

import type { ITransformPlugin } from "markmap-lib/no-plugins";

/** The part of a markdown-it token this rule reads and writes. */
interface InlineToken {
  type: string;
  content: string;
}

const BOXES: Record<string, string> = { " ": "☐", x: "☑" };

/**
 * Shows "[ ] " and "[x] " at the start of a heading or of a list item's text
 * as an empty or ticked box. The text is rewritten before inline parsing, so
 * the brackets never become a link reference.
 */
export const checkboxPlugin: ITransformPlugin = {
  name: "checkbox",
  transform(hooks) {
    hooks.parser.tap((md) => {
      md.core.ruler.before(
        "inline",
        "kp-checkbox",
        (state: { tokens: InlineToken[] }) => {
          const tokens = state.tokens;
          for (let i = 1; i < tokens.length; i += 1) {
            const token = tokens[i];
            if (token.type !== "inline" || !token.content) continue;
            const before = tokens[i - 1].type;
            const inItem =
              before === "paragraph_open" &&
              tokens[i - 2]?.type === "list_item_open";
            if (before !== "heading_open" && !inItem) continue;
            token.content = token.content.replace(
              /^\[( |x)\] /,
              (_match: string, mark: string) => `${BOXES[mark]} `,
            );
          }
          return false;
        },
      );
    });
    return {};
  },
};

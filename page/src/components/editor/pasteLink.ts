// Pasting a web address over a selection makes the selection a Markdown link,
// but only over a plain piece of text: a selection that crosses an element's
// boundary, or lies in code, HTML, a link, an image, a comment, an escape, an
// entity, a processing instruction, a URL or next to markup, gets the address
// as plain text. The Markdown package's own link paste is more permissive
// (it links inside inline code, for instance), so these handlers run first.

import { language, syntaxTree } from "@codemirror/language";
import type { EditorView } from "@codemirror/view";

const ADDRESS = /^(https?:\/\/|mailto:|xmpp:|www\.)/;
const NON_LINK_CONTENT =
  /code|horizontalrule|html|link|comment|processing|escape|entity|image|mark|url/i;

/** True when the text looks like an address the link paste applies to. */
export const isPastedAddress = (text: string) => ADDRESS.test(text);

/** Makes the selection a link to `text` when the rules allow it; says whether it did. */
export function pasteAddressAsLink(view: EditorView, text: string): boolean {
  const { main } = view.state.selection;
  if (main.empty || !isPastedAddress(text)) return false;
  const address = text.startsWith("www.") ? `https://${text}` : text;
  // Markdown itself, not a language nested in it, at the selection (whether
  // the editor holds the Markdown grammar alone or the whole language yet).
  const top = view.state.facet(language);
  if (top?.name !== "markdown" || !top.isActiveAt(view.state, main.from, 1))
    return false;
  let plainText = true;
  syntaxTree(view.state).iterate({
    from: main.from,
    to: main.to,
    enter: (node) => {
      if (node.from > main.from || NON_LINK_CONTENT.test(node.name))
        plainText = false;
    },
    leave: (node) => {
      if (node.to < main.to) plainText = false;
    },
  });
  if (!plainText) return false;
  view.dispatch({
    changes: [
      { from: main.from, insert: "[" },
      { from: main.to, insert: `](${address})` },
    ],
    userEvent: "input.paste",
    scrollIntoView: true,
  });
  return true;
}

/** The plain-text paste, for addresses the link paste declined. */
export function pastePlainText(view: EditorView, text: string): void {
  view.dispatch(view.state.replaceSelection(text), {
    userEvent: "input.paste",
    scrollIntoView: true,
  });
}

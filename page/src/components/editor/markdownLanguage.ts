// The editor's Markdown language, in two steps. The first frame is drawn with
// the Markdown grammar alone (headings, emphasis, lists, tables, links keep
// their colours); right after it, the whole language (fullMarkdown.ts) is
// loaded and swapped in through the editor's language slot, bringing the
// colours of fenced code and inline HTML and the Markdown keys. Its HTML
// support builds the HTML, CSS and JavaScript grammars when it loads, work
// the first frame need not wait for.

import type { Extension } from "@codemirror/state";
import {
  Language,
  defineLanguageFacet,
  languageDataProp,
} from "@codemirror/language";
import { Emoji, GFM, Subscript, Superscript, parser } from "@lezer/markdown";
import { sharedLoad } from "../../lib/sharedLoad";
import { windowedParser } from "./windowedParse";

let first: Extension | null = null;
let full: Extension | null = null;
// A failed load is tried again by a later editor.
const loadOnce = sharedLoad<Extension>();

/** The Markdown grammar alone, named as the whole language is. */
function firstFrameMarkdown(): Extension {
  if (first) return first;
  // The document node carries the language's data, so that asking whether
  // Markdown is the language at a position (the link paste does) says yes.
  const data = defineLanguageFacet();
  first = new Language(
    data,
    windowedParser(
      parser.configure([
        GFM,
        Subscript,
        Superscript,
        Emoji,
        { props: [languageDataProp.add({ Document: data })] },
      ]),
    ),
    [],
    "markdown",
  );
  return first;
}

/** The whole language once loaded, else the grammar alone: what a new editor state starts with. */
export function currentMarkdown(): Extension {
  return full ?? firstFrameMarkdown();
}

/** Loads the whole language (once for the page) and resolves with it. */
export function loadFullMarkdown(
  load: () => Promise<{ fullMarkdown(): Extension }> = () =>
    import("./fullMarkdown"),
): Promise<Extension> {
  return loadOnce(() =>
    load().then((module) => (full = module.fullMarkdown())),
  );
}

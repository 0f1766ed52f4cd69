// The editor's whole Markdown language: GFM plus subscript, superscript and
// emoji, the HTML of inline tags, the code languages of fenced blocks (each
// loaded on demand) and the Markdown keys (Enter continues a list or a quote).
// Loaded in a chunk of its own after the first frame (markdownLanguage.ts):
// the HTML support it brings builds the HTML, CSS and JavaScript grammars when
// it loads.

import type { Extension } from "@codemirror/state";
import { markdown, markdownLanguage } from "@codemirror/lang-markdown";
import { languages } from "@codemirror/language-data";
import type { Parser } from "@lezer/common";
import { windowedParser } from "./windowedParse";

/** Long notes are parsed around the viewport only. */
export function fullMarkdown(): Extension {
  const support = markdown({
    base: markdownLanguage,
    codeLanguages: languages,
  });
  const language = support.language as { parser: Parser };
  language.parser = windowedParser(language.parser);
  return support;
}

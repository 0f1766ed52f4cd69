/// <reference types="react-syntax-highlighter" />
import type { CSSProperties } from "react";
import SyntaxHighlighter from "react-syntax-highlighter/dist/esm/prism-light";
import oneDark from "react-syntax-highlighter/dist/esm/styles/prism/one-dark";
import oneLight from "react-syntax-highlighter/dist/esm/styles/prism/one-light";
import bash from "react-syntax-highlighter/dist/esm/languages/prism/bash";
import c from "react-syntax-highlighter/dist/esm/languages/prism/c";
import cpp from "react-syntax-highlighter/dist/esm/languages/prism/cpp";
import csharp from "react-syntax-highlighter/dist/esm/languages/prism/csharp";
import css from "react-syntax-highlighter/dist/esm/languages/prism/css";
import dart from "react-syntax-highlighter/dist/esm/languages/prism/dart";
import docker from "react-syntax-highlighter/dist/esm/languages/prism/docker";
import go from "react-syntax-highlighter/dist/esm/languages/prism/go";
import graphql from "react-syntax-highlighter/dist/esm/languages/prism/graphql";
import ini from "react-syntax-highlighter/dist/esm/languages/prism/ini";
import java from "react-syntax-highlighter/dist/esm/languages/prism/java";
import javascript from "react-syntax-highlighter/dist/esm/languages/prism/javascript";
import json from "react-syntax-highlighter/dist/esm/languages/prism/json";
import jsx from "react-syntax-highlighter/dist/esm/languages/prism/jsx";
import kotlin from "react-syntax-highlighter/dist/esm/languages/prism/kotlin";
import lua from "react-syntax-highlighter/dist/esm/languages/prism/lua";
import makefile from "react-syntax-highlighter/dist/esm/languages/prism/makefile";
import markdown from "react-syntax-highlighter/dist/esm/languages/prism/markdown";
import markup from "react-syntax-highlighter/dist/esm/languages/prism/markup";
import objectivec from "react-syntax-highlighter/dist/esm/languages/prism/objectivec";
import php from "react-syntax-highlighter/dist/esm/languages/prism/php";
import powershell from "react-syntax-highlighter/dist/esm/languages/prism/powershell";
import python from "react-syntax-highlighter/dist/esm/languages/prism/python";
import ruby from "react-syntax-highlighter/dist/esm/languages/prism/ruby";
import rust from "react-syntax-highlighter/dist/esm/languages/prism/rust";
import scala from "react-syntax-highlighter/dist/esm/languages/prism/scala";
import sql from "react-syntax-highlighter/dist/esm/languages/prism/sql";
import swift from "react-syntax-highlighter/dist/esm/languages/prism/swift";
import toml from "react-syntax-highlighter/dist/esm/languages/prism/toml";
import tsx from "react-syntax-highlighter/dist/esm/languages/prism/tsx";
import typescript from "react-syntax-highlighter/dist/esm/languages/prism/typescript";
import yaml from "react-syntax-highlighter/dist/esm/languages/prism/yaml";
import { cachedStyleRenderer } from "./codeRenderer";

// Only these grammars are bundled; they match the toolbar's language list.
const GRAMMARS = {
  markup,
  css,
  javascript,
  typescript,
  jsx,
  tsx,
  c,
  cpp,
  csharp,
  java,
  python,
  go,
  rust,
  ruby,
  php,
  kotlin,
  swift,
  scala,
  sql,
  bash,
  powershell,
  json,
  yaml,
  markdown,
  docker,
  ini,
  toml,
  graphql,
  objectivec,
  makefile,
  lua,
  dart,
};
for (const [name, grammar] of Object.entries(GRAMMARS)) {
  SyntaxHighlighter.registerLanguage(name, grammar);
}

const BLOCK_STYLE: CSSProperties = {
  fontSize: "15px",
  lineHeight: 1.6,
  borderRadius: "0.75rem",
  margin: "1rem 0",
  overflowX: "auto",
};

export interface CodeBlockProps {
  /** One of the highlighted languages. */
  language: string;
  code: string;
  darkMode: boolean;
}

/** A code block coloured with its Prism grammar in the One Light or One Dark theme. */
export function CodeBlock({ language, code, darkMode }: CodeBlockProps) {
  return (
    <SyntaxHighlighter
      language={language}
      style={darkMode ? oneDark : oneLight}
      customStyle={BLOCK_STYLE}
      codeTagProps={{ style: { fontSize: "inherit", lineHeight: "inherit" } }}
      renderer={cachedStyleRenderer}
      wrapLines={false}
    >
      {code}
    </SyntaxHighlighter>
  );
}

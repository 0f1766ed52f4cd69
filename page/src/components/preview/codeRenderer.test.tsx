import { renderToStaticMarkup } from "react-dom/server";
import SyntaxHighlighter from "react-syntax-highlighter/dist/esm/prism-light";
import oneDark from "react-syntax-highlighter/dist/esm/styles/prism/one-dark";
import oneLight from "react-syntax-highlighter/dist/esm/styles/prism/one-light";
import { describe, expect, it } from "vitest";
import "./CodeBlock";
import { cachedStyleRenderer } from "./codeRenderer";

describe("cachedStyleRenderer", () => {
  it.each([
    [
      "typescript",
      "const a: number = 1; // note\nfunction f<T>(x: T) { return `${x}`; }",
      oneLight,
    ],
    ["css", "a:hover { color: #fff !important; }\n@media (x) {}", oneDark],
    ["markup", '<div class="x">&amp;<!-- c --></div>', oneLight],
    ["bash", 'echo "$HOME" | grep -v x # done', oneDark],
  ])("draws %s exactly like the default renderer", (language, code, style) => {
    const draw = (custom: boolean) =>
      renderToStaticMarkup(
        <SyntaxHighlighter
          language={language}
          style={style}
          renderer={custom ? cachedStyleRenderer : undefined}
          wrapLines={false}
        >
          {code}
        </SyntaxHighlighter>,
      );
    expect(draw(true)).toBe(draw(false));
  });
});

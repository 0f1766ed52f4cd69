import { describe, expect, it } from "vitest";
import { scopeNoteStyles, scopeSelector } from "./scopeNoteStyles";

const S = ".markdown-body";

describe("scopeSelector", () => {
  it.each([
    ["p", `${S} :is(p)`],
    ["body *", `${S} :is(body *)`],
    ["body", S],
    ["html", S],
    [":root", S],
    ["html body", S],
    ["*", `${S} :is(*)`],
    ["table > tr td.x:hover", `${S} :is(table > tr td.x:hover)`],
    ["p::before", `${S} :is(p)::before`],
    ["a:after", `${S} :is(a):after`],
    ["::selection", `${S} *::selection`],
    ["body::after", `${S}::after`],
    [".a ~ .b", `${S} :is(.a ~ .b)`],
  ])("%s becomes %s", (input, expected) => {
    expect(scopeSelector(input, S)).toBe(expected);
  });
});

/** Rules of the output as [selector, body] pairs, read with the browser's parser. */
function rulesOf(css: string): { selector: string; text: string }[] {
  const style = document.createElement("style");
  style.textContent = css;
  document.head.append(style);
  const sheet = style.sheet as CSSStyleSheet;
  const out: { selector: string; text: string }[] = [];
  const walk = (rules: CSSRuleList) => {
    for (const rule of Array.from(rules)) {
      if ("selectorText" in rule)
        out.push({
          selector: (rule as CSSStyleRule).selectorText,
          text: rule.cssText,
        });
      else if ("cssRules" in rule) walk((rule as CSSGroupingRule).cssRules);
    }
  };
  walk(sheet.cssRules);
  style.remove();
  return out;
}

describe("scopeNoteStyles", () => {
  it("confines every rule, including those in @media and @supports", () => {
    const out = scopeNoteStyles(`
      body * { visibility: hidden !important }
      /* a comment { with braces } */
      h1, .title::before { color: red; content: "}{" }
      @media (min-width: 10px) { div { position: fixed } }
      @supports (display: grid) { @media print { p { color: blue } } }
    `);
    expect(out).toContain(`${S} :is(body *){ visibility: hidden !important }`);
    expect(out).toContain(`${S} :is(h1), ${S} :is(.title)::before{`);
    expect(out).toContain('content: "}{"');
    expect(out).toContain(`@media (min-width: 10px){${S} :is(div){`);
    expect(out).toContain(`@media print{${S} :is(p){ color: blue }}`);
    expect(out).not.toContain("a comment");
  });

  it.each([
    ["@import url(evil.css); p { color: red }"],
    ['@import "evil.css"; p { color: red }'],
    [
      "@property --font-scale { syntax: '<number>'; inherits: false; initial-value: 3 } p { color: red }",
    ],
    ["@namespace svg url(http://www.w3.org/2000/svg); p { color: red }"],
  ])("drops at-rules that act on the whole page: %s", (css) => {
    const out = scopeNoteStyles(css);
    expect(out).not.toMatch(/@import|@property|@namespace/);
    expect(out).toContain(`${S} :is(p){ color: red }`);
  });

  it("keeps keyframes and font faces as written", () => {
    const out = scopeNoteStyles(
      "@keyframes spin { from { opacity: 0 } to { opacity: 1 } } p { animation: spin 1s }",
    );
    expect(out).toContain(
      "@keyframes spin{ from { opacity: 0 } to { opacity: 1 } }",
    );
  });

  // Input written to break out of the scope: whatever the browser makes of
  // the output, every style rule it finds begins with the scope.
  it.each([
    ["stray closing brace", "p { color: red } } body * { display: none }"],
    ["brace in a string", 'p { content: "}" } body { display: none }'],
    ["unclosed block", "p { color: red; body * { display: none"],
    ["unterminated string", 'p { content: "abc } body * { display: none }'],
    ["escaped brace", "p { content: \\} } body * { display: none }"],
    [
      "comment hides a brace",
      "p { color: red /* } */ } html { display: none }",
    ],
    ["unclosed comment", "p { color: red } /* body { display: none }"],
    ["declarations outside a rule", "display: none; } * { display: none }"],
    ["brace in a url", "p { background: url(}) } body * { display: none }"],
    [
      "nested selector block",
      "p { & div { color: red } } body * { display: none }",
    ],
    [
      "selector list with a comma in :is",
      ":is(a, b) , body * { display: none }",
    ],
    ["string newline", 'p { content: "a\n} body * { display: none }'],
  ])("keeps the scope against %s", (_name, css) => {
    const rules = rulesOf(scopeNoteStyles(css));
    for (const rule of rules) expect(rule.selector.startsWith(S)).toBe(true);
  });
});

/**
 * Style text placed in every mind-map drawing. The viewer's own style sheet
 * is not embedded; this text drives the look through CSS variables, which an
 * ancestor with the class `markmap-dark` overrides for the dark theme.
 */
export const MIND_MAP_STYLE = `
.markmap {
  --markmap-max-width: 9999px;
  --markmap-a-color: #0097e6;
  --markmap-a-hover-color: #00a8ff;
  --markmap-code-bg: #f0f0f0;
  --markmap-code-color: #555;
  --markmap-highlight-bg: #ffeaa7;
  --markmap-table-border: 1px solid currentColor;
  --markmap-font: 300 16px/20px sans-serif;
  --markmap-circle-open-bg: #fff;
  --markmap-text-color: #333;
  --markmap-highlight-node-bg: #ff02;
  font: var(--markmap-font);
  color: var(--markmap-text-color);
}
.markmap-dark .markmap {
  --markmap-code-bg: #1a1b26;
  --markmap-code-color: #ddd;
  --markmap-circle-open-bg: #444;
  --markmap-text-color: #eee;
}
.markmap-link { fill: none; }
.markmap-node > circle { cursor: pointer; }
.markmap-foreign { display: inline-block; }
.markmap-foreign p { margin: 0; }
.markmap-foreign a { color: var(--markmap-a-color); }
.markmap-foreign a:hover { color: var(--markmap-a-hover-color); }
.markmap-foreign code {
  padding: 0.25em;
  font-size: calc(1em - 2px);
  color: var(--markmap-code-color);
  background-color: var(--markmap-code-bg);
  border-radius: 2px;
}
.markmap-foreign pre { margin: 0; }
.markmap-foreign pre > code { display: block; }
.markmap-foreign del { text-decoration: line-through; }
.markmap-foreign em { font-style: italic; }
.markmap-foreign strong { font-weight: bold; }
.markmap-foreign mark { background: var(--markmap-highlight-bg); }
.markmap-foreign table,
.markmap-foreign th,
.markmap-foreign td {
  border-collapse: collapse;
  border: var(--markmap-table-border);
}
.markmap-foreign img { display: inline-block; }
.markmap-foreign svg { fill: currentColor; }
.markmap-foreign > div {
  width: var(--markmap-max-width);
  text-align: left;
}
.markmap-foreign > div > div { display: inline-block; }
.markmap-highlight rect { fill: var(--markmap-highlight-node-bg); }
`;

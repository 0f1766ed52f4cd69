/** One entry of the code-block language list: what the list shows and the fence's info string. */
export interface CodeLanguage {
  label: string;
  value: string;
}

/** The code-block languages offered by the toolbar, in order. */
export const CODE_LANGUAGES: readonly CodeLanguage[] = [
  { label: "纯文本", value: "" },
  { label: "HTML / XML", value: "markup" },
  { label: "CSS", value: "css" },
  { label: "JavaScript", value: "javascript" },
  { label: "TypeScript", value: "typescript" },
  { label: "JSX", value: "jsx" },
  { label: "TSX", value: "tsx" },
  { label: "C", value: "c" },
  { label: "C++", value: "cpp" },
  { label: "C#", value: "csharp" },
  { label: "Java", value: "java" },
  { label: "Python", value: "python" },
  { label: "Go", value: "go" },
  { label: "Rust", value: "rust" },
  { label: "Ruby", value: "ruby" },
  { label: "PHP", value: "php" },
  { label: "Kotlin", value: "kotlin" },
  { label: "Swift", value: "swift" },
  { label: "Scala", value: "scala" },
  { label: "SQL", value: "sql" },
  { label: "Bash / Shell", value: "bash" },
  { label: "PowerShell", value: "powershell" },
  { label: "JSON", value: "json" },
  { label: "YAML", value: "yaml" },
  { label: "Markdown", value: "markdown" },
  { label: "Dockerfile", value: "docker" },
  { label: "INI", value: "ini" },
  { label: "TOML", value: "toml" },
  { label: "GraphQL", value: "graphql" },
  { label: "Objective-C", value: "objectivec" },
  { label: "Makefile", value: "makefile" },
  { label: "Lua", value: "lua" },
  { label: "Dart", value: "dart" },
];

/**
 * Languages the preview highlights, by exact fence value (aliases such as
 * "py" or "html" are not highlighted).
 */
export const HIGHLIGHTED_LANGUAGES: ReadonlySet<string> = new Set(
  CODE_LANGUAGES.map((language) => language.value).filter(
    (value) => value !== "",
  ),
);

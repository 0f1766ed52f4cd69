declare module "commonmark-spec" {
  /** The CommonMark 0.31.2 examples; a tab is written "→". */
  export const tests: {
    markdown: string;
    html: string;
    section: string;
    number: number;
  }[];
}

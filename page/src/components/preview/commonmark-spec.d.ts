declare module "commonmark-spec" {
  /** The examples of the CommonMark specification; a tab is written "→". */
  export const tests: {
    markdown: string;
    html: string;
    section: string;
    number: number;
  }[];
}

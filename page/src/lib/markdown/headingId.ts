/**
 * Id of a rendered heading whose source starts on `line` (1-based) of the
 * previewed body: "md-h-12", or with a prefix "md-h-fs-12". The outlines use
 * these ids to scroll to a heading.
 */
export function headingId(line: number, idPrefix?: string): string {
  return idPrefix ? `md-h-${idPrefix}-${line}` : `md-h-${line}`;
}

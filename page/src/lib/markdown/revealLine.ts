// The outline asks the main preview, through the shell, to draw and show the
// heading on a line that a long note's preview has not drawn. Each request is
// a new object, so asking for the same line again is honoured again.

export interface RevealRequest {
  readonly line: number;
}

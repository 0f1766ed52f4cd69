// Test helper: jsdom has no layout, and its Range lacks the geometry methods
// that CodeMirror's measuring calls. Empty rectangles are enough for tests
// that check text and selections.

const emptyRect = (): DOMRect =>
  ({
    x: 0,
    y: 0,
    width: 0,
    height: 0,
    top: 0,
    left: 0,
    right: 0,
    bottom: 0,
    toJSON: () => ({}),
  }) as DOMRect;

export function installJsdomLayoutStubs(): void {
  const proto = Range.prototype as Partial<Range>;
  if (!proto.getClientRects) {
    proto.getClientRects = () =>
      Object.assign([], { item: () => null }) as unknown as DOMRectList;
  }
  if (!proto.getBoundingClientRect) proto.getBoundingClientRect = emptyRect;
}

// Pointer behaviour: column selection with the middle button, and an arrow
// cursor over selected text as a sign that it can be dragged.

import type { Extension } from "@codemirror/state";
import { EditorView, rectangularSelection } from "@codemirror/view";

const MIDDLE_BUTTON = 1;

/** Dragging with the middle button selects a rectangle (one range per line). */
export const middleButtonColumnSelection: Extension = rectangularSelection({
  eventFilter: (event) => event.button === MIDDLE_BUTTON,
});

/**
 * Stops the webview's auto-scroll mode (and X11 primary paste) from starting
 * on a middle-button press inside the editor. Returns the function that
 * removes the listener.
 */
export function suppressMiddleButtonDefault(
  container: HTMLElement,
): () => void {
  const onMouseDown = (event: MouseEvent) => {
    if (event.button === MIDDLE_BUTTON) event.preventDefault();
  };
  container.addEventListener("mousedown", onMouseDown);
  return () => container.removeEventListener("mousedown", onMouseDown);
}

/** Shows the arrow cursor while the pointer is over a non-empty selection range. */
export const dragCursorHint: Extension = EditorView.domEventHandlers({
  mousemove(event, view) {
    const pos = view.posAtCoords({ x: event.clientX, y: event.clientY });
    const overSelection =
      pos !== null &&
      view.state.selection.ranges.some(
        (r) => !r.empty && r.from <= pos && pos < r.to,
      );
    const cursor = overSelection ? "default" : "";
    if (view.contentDOM.style.cursor !== cursor)
      view.contentDOM.style.cursor = cursor;
    return false;
  },
});

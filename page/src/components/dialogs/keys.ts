// Keyboard helpers for dialog fields.

import type { KeyboardEvent } from "react";

/**
 * True for an Enter that the user meant for the field, false for the Enter
 * with which an input method commits its composition (pinyin and the like).
 */
export function isPlainEnter(event: KeyboardEvent): boolean {
  return (
    event.key === "Enter" &&
    !event.nativeEvent.isComposing &&
    event.keyCode !== 229
  );
}

/** An Enter that belongs to an input method's composition. */
export function isComposingEnter(event: KeyboardEvent): boolean {
  return event.key === "Enter" && !isPlainEnter(event);
}

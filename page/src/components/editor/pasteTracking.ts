// Ranges of pastes whose content is still being prepared (pictures staged,
// files read). Each range is mapped through every later change, so the
// content lands where the user pasted even when typing went on meanwhile.
// The field belongs to the editor state: when another note is shown the
// state is replaced and unfinished pastes are forgotten with it.

import {
  StateEffect,
  StateField,
  type ChangeDesc,
  type EditorState,
} from "@codemirror/state";
import type { EditorView } from "@codemirror/view";

export interface TrackedRange {
  from: number;
  to: number;
}

const track = StateEffect.define<{ id: number } & TrackedRange>();
const untrack = StateEffect.define<number>();

function mapRange({ from, to }: TrackedRange, changes: ChangeDesc) {
  if (from === to) {
    // A cursor stays before text typed at it afterwards.
    const at = changes.mapPos(from, -1);
    return { from: at, to: at };
  }
  // Text typed at either edge of a selection stays outside it.
  const start = changes.mapPos(from, 1);
  const end = changes.mapPos(to, -1);
  return { from: start, to: Math.max(start, end) };
}

export const pendingPastes = StateField.define<
  ReadonlyMap<number, TrackedRange>
>({
  create: () => new Map(),
  update(value, tr) {
    let next = value;
    if (tr.docChanged && value.size > 0) {
      next = new Map(
        [...value].map(([id, range]) => [id, mapRange(range, tr.changes)]),
      );
    }
    for (const effect of tr.effects) {
      if (effect.is(track)) {
        next = new Map(next).set(effect.value.id, {
          from: effect.value.from,
          to: effect.value.to,
        });
      } else if (effect.is(untrack) && next.has(effect.value)) {
        const copy = new Map(next);
        copy.delete(effect.value);
        next = copy;
      }
    }
    return next;
  },
});

let lastId = 0;

/** Starts following a range of the current document; returns its ticket. */
export function trackRange(view: EditorView, range: TrackedRange): number {
  const id = ++lastId;
  view.dispatch({ effects: track.of({ id, ...range }) });
  return id;
}

/** Where the range is now; null once the document was replaced by another note. */
export function trackedRange(
  state: EditorState,
  id: number,
): TrackedRange | null {
  return state.field(pendingPastes, false)?.get(id) ?? null;
}

/** The effect that stops following a range (added to the transaction that uses it). */
export const stopTracking = (id: number) => untrack.of(id);

/**
 * Starts following the main selection for a paste that finishes later;
 * `forget` stops following it when the paste ends without using it.
 */
export function trackSelection(view: EditorView): {
  ticket: number;
  forget(): void;
} {
  const { from, to } = view.state.selection.main;
  const ticket = trackRange(view, { from, to });
  const forget = () => {
    if (trackedRange(view.state, ticket))
      view.dispatch({ effects: stopTracking(ticket) });
  };
  return { ticket, forget };
}

// The note being edited and its lifecycle: edits, autosave, manual save, new
// note, load, open and delete, plus the cached draft list (without bodies; the
// bodies only while full-text search wants them) and the delayed body that
// the preview renders.
//
// The body is kept as the editor hands it over (a string or CodeMirror's
// immutable Text) and turned into a string only when somebody reads it, so a
// keystroke in a large note costs no work proportional to the note. Only state
// that views render (classification, draft id, dirty flag, …) is published to
// subscribers, and only when it changes.

import type { Draft, StoredDraft } from "./db";
import { NOTE_META_TEXT_FIELDS, type NoteMeta } from "./noteMeta";
import { removeDraft, upsertDraft, type DraftStore } from "./drafts";
import { summaryOf, type DraftSummary } from "./draftSummaries";
import { deriveTitle } from "./title";

// A note is stored at most this long after its first unsaved change. Lower
// than the 800 ms a kill or a power cut may cost at most: the write itself
// (a few ms, tens on a busy machine) and a timer firing late come on top.
export const AUTOSAVE_DELAY_MS = 600;
export const PREVIEW_DELAY_MS = 250;

/** Text handed over by the editor: a string, or anything whose toString gives it. */
export type BodySource = string | { toString(): string };

export type { NoteMeta };

export interface NoteState {
  draftId: string | null;
  dirty: boolean;
  createdAt: number;
  meta: NoteMeta;
  /** Text last put into the editor from outside (load, new note, file). */
  externalBody: string;
  /** Increases with every outside replacement, even by an equal text. */
  bodyRevision: number;
}

export interface NoteSessionOptions {
  store: Pick<
    DraftStore,
    | "getDraft"
    | "getDraftSummary"
    | "saveDraft"
    | "listDrafts"
    | "listDraftSummaries"
    | "deleteDraft"
    | "markDraftPublished"
  >;
  initialMeta: NoteMeta;
  /** Project given to a new note. */
  defaultProject: () => string;
  now?: () => number;
  /**
   * Receives failures of writes nobody waits for (autosave, a flushed save).
   * By default they are raised again as unhandled rejections, which the page's
   * global handler writes to the log.
   */
  reportError?: (err: unknown) => void;
}

type Listener = () => void;

class Signal {
  private listeners = new Set<Listener>();
  subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };
  emit(): void {
    for (const listener of [...this.listeners]) listener();
  }
}

/** A copy of `bodies` with the body of `id` set, or removed when null. */
function withBody(
  bodies: ReadonlyMap<string, string>,
  id: string,
  body: string | null,
): ReadonlyMap<string, string> {
  const next = new Map(bodies);
  if (body === null) next.delete(id);
  else next.set(id, body);
  return next;
}

const sameTags = (a: readonly string[], b: readonly string[]) =>
  a.length === b.length && a.every((t, i) => t === b[i]);

/** What a publish sends of a note: its body and classification. */
type NoteContent = NoteMeta & { body: string };

const sameContent = (a: NoteContent, b: NoteContent) =>
  a.body === b.body &&
  NOTE_META_TEXT_FIELDS.every((field) => a[field] === b[field]) &&
  sameTags(a.tags, b.tags);

export class NoteSession {
  private readonly store: NoteSessionOptions["store"];
  private readonly now: () => number;
  private readonly defaultProject: () => string;
  private readonly reportError: (err: unknown) => void;

  private state: NoteState;
  private body: BodySource = "";
  private bodyText: string | null = "";
  /** Identifies the note being edited; a switch to another note increases it. */
  private generation = 0;
  /** Counts requests to show another note, so that the latest one wins. */
  private switchRequests = 0;

  private drafts: DraftSummary[] = [];
  /** Body of every stored draft by id, while full-text search wants them. */
  private bodies: ReadonlyMap<string, string> | null = null;
  private bodiesWanted = false;
  private delayedBody = "";

  private autosaveTimer: ReturnType<typeof setTimeout> | null = null;
  private previewTimer: ReturnType<typeof setTimeout> | null = null;
  /** Store writes run one after another, in the order they were asked for. */
  private writes: Promise<unknown> = Promise.resolve();

  private readonly stateSignal = new Signal();
  private readonly draftsSignal = new Signal();
  private readonly delayedSignal = new Signal();
  private readonly bodySignal = new Signal();

  constructor(options: NoteSessionOptions) {
    this.store = options.store;
    this.now = options.now ?? Date.now;
    this.defaultProject = options.defaultProject;
    this.reportError =
      options.reportError ??
      ((err) => {
        void Promise.reject(err);
      });
    this.state = {
      draftId: null,
      dirty: false,
      createdAt: this.now(),
      meta: { ...options.initialMeta, tags: [...options.initialMeta.tags] },
      externalBody: "",
      bodyRevision: 0,
    };
  }

  // ---- reading -------------------------------------------------------------

  getState = (): NoteState => this.state;
  subscribe = this.stateSignal.subscribe;

  getDrafts = (): DraftSummary[] => this.drafts;
  subscribeDrafts = this.draftsSignal.subscribe;

  /**
   * The stored bodies by id, kept in step with the list, once wantBodies(true)
   * has read them; null before and after. Notified through subscribeDrafts.
   */
  getBodies = (): ReadonlyMap<string, string> | null => this.bodies;

  /** The body as it was when 250 ms passed without a change. */
  getDelayedBody = (): string => this.delayedBody;
  subscribeDelayedBody = this.delayedSignal.subscribe;

  /** The live body (turned into a string once per change, on first read). */
  getBody = (): string => {
    if (this.bodyText === null) this.bodyText = this.body.toString();
    return this.bodyText;
  };
  /** Notified on every edit; read getBody only when needed. */
  subscribeBody = this.bodySignal.subscribe;

  hasPendingAutosave(): boolean {
    return this.autosaveTimer !== null;
  }

  // ---- changes by the user ---------------------------------------------------

  /** The editor reports the whole text after a change by the user. */
  edit(text: BodySource): void {
    this.setBody(text);
    if (!this.state.dirty) this.setState({ dirty: true });
    this.scheduleAutosave();
  }

  setMeta(patch: Partial<NoteMeta>): void {
    const meta = this.state.meta;
    let changed = false;
    for (const key of Object.keys(patch) as (keyof NoteMeta)[]) {
      const value = patch[key];
      if (value === undefined) continue;
      if (
        key === "tags"
          ? !sameTags(meta.tags, value as string[])
          : meta[key] !== value
      ) {
        changed = true;
      }
    }
    if (!changed) return;
    this.setState({ meta: { ...meta, ...patch } });
    this.scheduleAutosave();
  }

  setDirty(dirty: boolean): void {
    if (this.state.dirty === dirty) return;
    this.setState({ dirty });
    this.rescheduleAutosave();
  }

  // ---- switching notes -----------------------------------------------------

  /** An empty editor for a new note; a pending autosave of the old one is carried out first. */
  startNewNote(): void {
    this.switchRequests++;
    this.switchNote("", {
      draftId: null,
      createdAt: this.now(),
      meta: { ...this.state.meta, project: this.defaultProject(), tags: [] },
    });
  }

  /**
   * Shows a stored Draft. The record is read again once the writes asked for
   * so far are done: the caller's copy may predate a save of the same note
   * that was still pending or running (edits made just before the click), and
   * showing it would bring back the older text. Resolves once the note is
   * shown; a later switch asked for meanwhile wins.
   */
  async loadNote(
    draft: Omit<Draft, "body"> & { body?: string },
  ): Promise<void> {
    const request = ++this.switchRequests;
    void this.flushPendingSave();
    const id = draft.id;
    const stored = id
      ? await this.enqueue(() => this.store.getDraft(id))
      : undefined;
    if (request !== this.switchRequests) return;
    const shown = stored ?? draft;
    this.switchNote(shown.body ?? "", {
      draftId: shown.id ?? null,
      dirty: shown.dirty ?? false,
      createdAt: shown.createdAt,
      meta: {
        project: shown.project ?? "",
        phase: shown.phase ?? "",
        bidSection: shown.bidSection ?? "",
        discipline: shown.discipline ?? "",
        category: shown.category ?? "",
        tags: [...(shown.tags ?? [])],
      },
    });
  }

  /** Shows a text that came from a file or a package: not yet a draft, not dirty. */
  openText(text: string): void {
    this.switchRequests++;
    this.switchNote(text, {
      draftId: null,
      dirty: false,
      createdAt: this.now(),
    });
  }

  private switchNote(text: string, patch: Partial<NoteState>): void {
    void this.flushPendingSave();
    this.generation++;
    this.setBody(text);
    this.setState({
      ...patch,
      externalBody: text,
      bodyRevision: this.state.bodyRevision + 1,
    });
    this.rescheduleAutosave();
  }

  // ---- storing -------------------------------------------------------------

  /**
   * Stores the current note as a Draft. What is stored is taken now; the write
   * waits for earlier writes, so a new note is never stored under two ids.
   */
  saveCurrentDraft(dirty: boolean): Promise<void> {
    return this.storeNote(dirty).then(() => undefined);
  }

  /**
   * Stores the note before it is published: as saveCurrentDraft with dirty
   * true, but with the publish mode as its type. Resolves with the stored
   * Draft, or null when the body is blank.
   */
  saveForPublish(type: Draft["type"]): Promise<StoredDraft | null> {
    // The write below stores what a pending autosave would, and more.
    this.cancelAutosave();
    return this.storeNote(true, type);
  }

  /**
   * After the server accepted `sent`: marks the stored Draft published, and
   * the open note clean, only where they still hold what was sent. Edits made
   * while the publish ran were not part of it and keep the note dirty.
   * Resolves true when the stored Draft was marked.
   */
  markPublished(sent: StoredDraft): Promise<boolean> {
    return this.enqueue(async () => {
      const stored = await this.store.getDraft(sent.id);
      if (!stored || !sameContent(stored, sent)) return false;
      await this.store.markDraftPublished(sent.id);
      const live = { ...this.state.meta, body: this.getBody().trim() };
      if (this.state.draftId === sent.id && sameContent(live, sent))
        this.setDirty(false);
      return true;
    });
  }

  private storeNote(
    dirty: boolean,
    type?: Draft["type"],
  ): Promise<StoredDraft | null> {
    const text = this.getBody();
    if (text.trim() === "") return Promise.resolve(null);
    const generation = this.generation;
    const { draftId, createdAt, meta } = this.state;
    const fields = {
      title: deriveTitle(text),
      project: meta.project,
      phase: meta.phase,
      bidSection: meta.bidSection,
      discipline: meta.discipline,
      category: meta.category,
      tags: [...meta.tags],
      body: text.trim(),
    };
    return this.enqueue(async () => {
      // An earlier write of this same note may have given it its id meanwhile.
      const id = generation === this.generation ? this.state.draftId : draftId;
      // Its type and times, without the body the write replaces.
      const stored = id
        ? await this.store.getDraftSummary(id, createdAt)
        : undefined;
      const draft: Draft = {
        id,
        ...fields,
        type: type ?? stored?.type ?? "private",
        createdAt: stored?.createdAt ?? createdAt,
        dirty,
      };
      if (stored?.publishedAt !== undefined)
        draft.publishedAt = stored.publishedAt;
      const savedId = await this.store.saveDraft(draft);
      if (
        !id &&
        generation === this.generation &&
        this.state.draftId === null
      ) {
        this.setState({ draftId: savedId });
      }
      const saved: StoredDraft = { ...draft, id: savedId };
      this.setDrafts(upsertDraft(this.drafts, summaryOf(saved)));
      if (this.bodies)
        this.setBodies(withBody(this.bodies, savedId, draft.body));
      return saved;
    });
  }

  /** The toolbar's save and Ctrl+S. Resolves true when something was stored. */
  async manualSave(): Promise<boolean> {
    if (this.getBody().trim() === "") return false;
    // The save below stores exactly what the pending autosave would.
    this.cancelAutosave();
    await this.saveCurrentDraft(this.state.dirty);
    return true;
  }

  /**
   * Carries out a pending autosave now instead of waiting, and resolves once
   * every write asked for so far is stored. Used before leaving a note and
   * when the window closes.
   */
  flushPendingSave(): Promise<void> {
    if (this.autosaveTimer !== null) {
      this.cancelAutosave();
      this.saveCurrentDraft(true).catch(this.reportError);
    }
    return this.whenWritesDone();
  }

  /** Resolves once every write asked for so far has finished (stored or failed). */
  whenWritesDone(): Promise<void> {
    return this.writes.then(
      () => undefined,
      () => undefined,
    );
  }

  /**
   * Deletes a draft (with its linked media) and drops it from the list; when
   * it was the open note, a new note is started and the result is true. Fails
   * when the store fails, leaving list and editor as they were.
   */
  async deleteDraft(draft: Pick<Draft, "id">): Promise<boolean> {
    const generation = this.generation;
    const wasOpen = draft.id != null && draft.id === this.state.draftId;
    // Saving the open note just before deleting it would be pointless.
    if (wasOpen) this.cancelAutosave();
    await this.enqueue(() => this.store.deleteDraft(draft));
    if (draft.id != null) {
      this.setDrafts(removeDraft(this.drafts, draft.id));
      if (this.bodies) this.setBodies(withBody(this.bodies, draft.id, null));
    }
    if (!wasOpen || generation !== this.generation) return false;
    this.startNewNote();
    return true;
  }

  /** Reads the whole draft list again (at start, after publishing), and the bodies while wanted. */
  async reloadDrafts(): Promise<void> {
    const list = await this.enqueue(() => this.store.listDraftSummaries());
    this.drafts = list;
    if (this.bodiesWanted) await this.readBodies();
    this.draftsSignal.emit();
  }

  /**
   * Full-text search asks for the bodies while it is chosen, and lets them go
   * when it is left: the list alone holds no body, so a store of many notes
   * costs the page their text only while they are searched.
   */
  wantBodies(wanted: boolean): void {
    if (wanted === this.bodiesWanted) return;
    this.bodiesWanted = wanted;
    if (wanted) {
      void this.readBodies().then(() => this.draftsSignal.emit());
    } else if (this.bodies) {
      this.setBodies(null);
    }
  }

  /**
   * Reads every stored body, in turn with the writes so that none is missed
   * or overtaken: later saves and deletions update what was read.
   */
  private async readBodies(): Promise<void> {
    await this.enqueue(async () => {
      if (!this.bodiesWanted) return;
      const drafts = await this.store.listDrafts();
      if (this.bodiesWanted)
        this.bodies = new Map(drafts.map((d) => [d.id, d.body]));
    });
  }

  /** Stops the timers (the page is going away); pending work is not lost by calling flushPendingSave first. */
  dispose(): void {
    this.cancelAutosave();
    if (this.previewTimer !== null) clearTimeout(this.previewTimer);
    this.previewTimer = null;
  }

  // ---- internals -------------------------------------------------------------

  private enqueue<T>(task: () => Promise<T>): Promise<T> {
    const result = this.writes.then(task, task);
    this.writes = result.catch(() => undefined);
    return result;
  }

  private setState(patch: Partial<NoteState>): void {
    this.state = { ...this.state, ...patch };
    this.stateSignal.emit();
  }

  private setDrafts(list: DraftSummary[]): void {
    this.drafts = list;
    this.draftsSignal.emit();
  }

  private setBodies(bodies: ReadonlyMap<string, string> | null): void {
    this.bodies = bodies;
    this.draftsSignal.emit();
  }

  private setBody(text: BodySource): void {
    this.body = text;
    this.bodyText = typeof text === "string" ? text : null;
    this.bodySignal.emit();
    if (this.previewTimer !== null) clearTimeout(this.previewTimer);
    this.previewTimer = setTimeout(() => {
      this.previewTimer = null;
      const text = this.getBody();
      if (text === this.delayedBody) return;
      this.delayedBody = text;
      this.delayedSignal.emit();
    }, PREVIEW_DELAY_MS);
  }

  private cancelAutosave(): void {
    if (this.autosaveTimer !== null) clearTimeout(this.autosaveTimer);
    this.autosaveTimer = null;
  }

  /**
   * After an edit or a classification change: the note is stored at most
   * AUTOSAVE_DELAY_MS after its first unsaved change. A wait already running
   * is kept, not restarted, so that typing without a pause is still stored
   * that often: a crash or a power cut loses less than the last 800 ms.
   */
  private scheduleAutosave(): void {
    if (this.autosaveTimer !== null && this.state.dirty) return;
    this.rescheduleAutosave();
  }

  /**
   * After the dirty flag changes or another note is loaded: start the autosave
   * wait afresh while the note is dirty. A blank body is skipped when the
   * timer fires (saveCurrentDraft stores nothing then).
   */
  private rescheduleAutosave(): void {
    this.cancelAutosave();
    if (!this.state.dirty) return;
    this.autosaveTimer = setTimeout(() => {
      this.autosaveTimer = null;
      this.saveCurrentDraft(true).catch(this.reportError);
    }, AUTOSAVE_DELAY_MS);
  }
}

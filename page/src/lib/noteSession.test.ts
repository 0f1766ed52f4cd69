import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { IDBFactory, IDBKeyRange } from "fake-indexeddb";
import { KestrelpadDB, type StoredDraft } from "./db";
import { createDraftStore, type DraftStore } from "./drafts";
import { AUTOSAVE_DELAY_MS, NoteSession, type NoteMeta } from "./noteSession";
import { summaryOf } from "./draftSummaries";

const START = Date.UTC(2024, 5, 1, 8, 0, 0);
const META: NoteMeta = {
  project: "梅山水库",
  phase: "施工阶段",
  bidSection: "标段1",
  discipline: "水工",
  category: "site_issue",
  tags: [],
};

let store: DraftStore;
let session: NoteSession;

beforeEach(() => {
  // Only the timers and the clock are faked; the fake IndexedDB keeps its own scheduling.
  vi.useFakeTimers({
    toFake: ["setTimeout", "clearTimeout", "Date"],
    now: START,
  });
  store = createDraftStore(
    new KestrelpadDB("kestrelpad", {
      indexedDB: new IDBFactory(),
      IDBKeyRange,
    }),
    { removeLinkedMedia: async () => {} },
  );
  session = new NoteSession({
    store,
    initialMeta: META,
    defaultProject: () => "默认项目",
  });
});

afterEach(() => {
  session.dispose();
  vi.useRealTimers();
});

/** Lets time pass and waits until every write started meanwhile is stored. */
async function pass(ms: number) {
  await vi.advanceTimersByTimeAsync(ms);
  await session.whenWritesDone();
}

const storedDraft = (fields: Partial<StoredDraft>): StoredDraft => ({
  id: "draft_1",
  title: "旧",
  ...META,
  body: "旧正文",
  type: "private",
  createdAt: 5,
  dirty: false,
  ...fields,
});

describe("autosave", () => {
  it("stores a new note shortly after the change, as a dirty private draft", async () => {
    session.edit("  # 渗流观测\n\n记录  \n");
    await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS - 1);
    expect(await store.listDrafts()).toEqual([]);
    await pass(1);

    const saveTime = START + AUTOSAVE_DELAY_MS;
    const expected: StoredDraft = {
      id: `draft_${saveTime}`,
      title: "渗流观测",
      ...META,
      body: "# 渗流观测\n\n记录",
      type: "private",
      createdAt: START,
      dirty: true,
    };
    expect(await store.listDrafts()).toEqual([expected]);
    expect(session.getState().draftId).toBe(expected.id);
    expect(session.getDrafts()).toEqual([summaryOf(expected)]);
  });

  it("stores edits and classification changes well within 800 ms of the first unsaved one, even without a pause", async () => {
    expect(AUTOSAVE_DELAY_MS).toBeLessThanOrEqual(600);
    session.edit("a");
    await pass(AUTOSAVE_DELAY_MS - 300);
    session.edit("ab");
    session.setMeta({ tags: ["渗漏"] });
    await pass(299);
    expect(await store.listDrafts()).toEqual([]);
    await pass(1);
    expect(await store.listDrafts()).toMatchObject([
      { body: "ab", tags: ["渗漏"] },
    ]);
    // Typing on without a pause, a key every 100 ms: what was typed up to
    // the last wait's start is stored, never older.
    let typed = "ab";
    let storedAt = -1;
    for (let i = 0; i < 30; i++) {
      typed += "c";
      session.edit(typed);
      await pass(100);
      const body = (await store.listDrafts())[0].body;
      if (body === typed) storedAt = i;
      expect(i - storedAt).toBeLessThan(AUTOSAVE_DELAY_MS / 100);
    }
  });

  it("does not store a classification change of a clean note until the next edit", async () => {
    await store.saveDraft(storedDraft({}));
    await session.loadNote(storedDraft({}));
    session.setMeta({ category: "optimization" });
    await pass(2000);
    expect((await store.getDraft("draft_1"))?.category).toBe("site_issue");
    session.edit("新正文");
    await pass(800);
    expect(await store.getDraft("draft_1")).toMatchObject({
      category: "optimization",
      body: "新正文",
      dirty: true,
    });
  });

  it("never stores a body of only white space", async () => {
    session.edit(" \n\t\n ");
    await pass(5000);
    expect(await session.manualSave()).toBe(false);
    expect(await store.listDrafts()).toEqual([]);
  });

  it("keeps type, createdAt and publishedAt of the stored draft", async () => {
    const published = storedDraft({
      type: "publish",
      publishedAt: 9,
      dirty: false,
    });
    await store.saveDraft(published);
    await session.loadNote(published);
    session.edit("改过的正文");
    await pass(800);
    expect(await store.getDraft("draft_1")).toEqual({
      ...published,
      title: "改过的正文",
      body: "改过的正文",
      dirty: true,
    });
  });

  it("rewrites a draft loaded as dirty unchanged after 800 ms", async () => {
    const dirty = storedDraft({
      dirty: true,
      body: "未发布的修改",
      title: "未发布的修改",
    });
    await store.saveDraft({ ...dirty, title: "stale" });
    await session.loadNote(dirty);
    await pass(800);
    expect(await store.getDraft("draft_1")).toEqual(dirty);
  });

  it("stores a new note under one id while its first write is still running", async () => {
    let openGate!: () => void;
    const gate = new Promise<void>((resolve) => (openGate = resolve));
    const slow: DraftStore = {
      ...store,
      saveDraft: async (d) => {
        await gate;
        return store.saveDraft(d);
      },
    };
    const s = new NoteSession({
      store: slow,
      initialMeta: META,
      defaultProject: () => "",
    });
    s.edit("first");
    await vi.advanceTimersByTimeAsync(800);
    s.edit("first and more");
    await vi.advanceTimersByTimeAsync(800);
    openGate();
    await s.whenWritesDone();
    const all = await store.listDrafts();
    expect(all).toHaveLength(1);
    expect(all[0].body).toBe("first and more");
    expect(s.getState().draftId).toBe(all[0].id);
    s.dispose();
  });
});

describe("manual save", () => {
  it("stores the note with the current dirty flag", async () => {
    await store.saveDraft(storedDraft({ type: "publish", dirty: false }));
    await session.loadNote(storedDraft({ type: "publish", dirty: false }));
    expect(await session.manualSave()).toBe(true);
    expect(await store.getDraft("draft_1")).toMatchObject({
      dirty: false,
      type: "publish",
    });

    session.edit("typed");
    expect(await session.manualSave()).toBe(true);
    expect(await store.getDraft("draft_1")).toMatchObject({
      dirty: true,
      body: "typed",
    });
    expect(session.hasPendingAutosave()).toBe(false);
  });
});

describe("switching notes", () => {
  it.each([
    [
      "loading another draft",
      (s: NoteSession) => s.loadNote(storedDraft({ id: "draft_other" })),
    ],
    ["starting a new note", (s: NoteSession) => s.startNewNote()],
    ["opening a file", (s: NoteSession) => s.openText("# from file")],
  ])("stores the pending edit before %s", async (_name, switchNote) => {
    session.edit("typed 300 ms before the switch");
    await vi.advanceTimersByTimeAsync(300);
    await switchNote(session);
    await session.flushPendingSave();
    const all = await store.listDrafts();
    expect(all).toMatchObject([
      { body: "typed 300 ms before the switch", dirty: true },
    ]);
    // The saved id belongs to the old note, not to the one now shown.
    expect(session.getState().draftId).not.toBe(all[0].id);
  });

  it("replaces the note's fields and bumps the body revision", async () => {
    session.setMeta({ phase: "设计阶段", tags: ["a"] });
    const before = session.getState().bodyRevision;
    await session.loadNote(
      storedDraft({ tags: ["闸门"], dirty: true, createdAt: 77 }),
    );
    expect(session.getState()).toMatchObject({
      draftId: "draft_1",
      dirty: true,
      createdAt: 77,
      externalBody: "旧正文",
      bodyRevision: before + 1,
      meta: { ...META, tags: ["闸门"] },
    });

    vi.setSystemTime(START + 1000);
    session.startNewNote();
    expect(session.getBody()).toBe("");
    expect(session.getState()).toMatchObject({
      draftId: null,
      dirty: true,
      createdAt: START + 1000,
      meta: { ...META, project: "默认项目", tags: [] },
    });

    session.openText("opened");
    expect(session.getState()).toMatchObject({
      draftId: null,
      dirty: false,
      externalBody: "opened",
    });
  });

  it("shows what was just typed when a note is reopened before its autosave", async () => {
    await store.saveDraft(storedDraft({ id: "draft_a", body: "A" }));
    await store.saveDraft(storedDraft({ id: "draft_b", body: "B" }));
    await session.reloadDrafts();
    const [listB, listA] = session.getDrafts();
    await session.loadNote(listA);
    session.edit("A typed");
    await session.loadNote(listB);
    session.edit("B typed");
    // Back to A and to B again with the list's copies, made before the edits.
    await session.loadNote(listA);
    expect(session.getBody()).toBe("A typed");
    await session.loadNote(listB);
    expect(session.getBody()).toBe("B typed");
    session.edit("B typed more");
    await pass(800);
    expect((await store.listDrafts()).map((d) => d.body).sort()).toEqual([
      "A typed",
      "B typed more",
    ]);
  });

  it("lets the latest of several quick switches win", async () => {
    await store.saveDraft(storedDraft({ id: "draft_a", body: "A" }));
    const loading = session.loadNote(storedDraft({ id: "draft_a", body: "A" }));
    session.startNewNote();
    await loading;
    expect(session.getState().draftId).toBeNull();
  });

  it("delays the body seen by the preview by 250 ms after the last change", async () => {
    session.edit("a");
    await vi.advanceTimersByTimeAsync(200);
    session.edit({ toString: () => "ab" });
    await vi.advanceTimersByTimeAsync(249);
    expect(session.getDelayedBody()).toBe("");
    await vi.advanceTimersByTimeAsync(1);
    expect(session.getDelayedBody()).toBe("ab");
  });
});

describe("delete", () => {
  beforeEach(async () => {
    await store.saveDraft(storedDraft({ id: "draft_1" }));
    await store.saveDraft(storedDraft({ id: "draft_2", createdAt: 6 }));
    await session.reloadDrafts();
  });

  it("leaves the open note alone when another draft is deleted", async () => {
    await session.loadNote(storedDraft({ id: "draft_1" }));
    expect(await session.deleteDraft(storedDraft({ id: "draft_2" }))).toBe(
      false,
    );
    expect(session.getState().draftId).toBe("draft_1");
    expect(session.getDrafts().map((d) => d.id)).toEqual(["draft_1"]);
  });

  it("starts a new note when the open one is deleted, without re-saving it", async () => {
    await session.loadNote(storedDraft({ id: "draft_2" }));
    session.edit("typed just before deleting");
    expect(await session.deleteDraft(storedDraft({ id: "draft_2" }))).toBe(
      true,
    );
    await pass(2000);
    expect(session.getState().draftId).toBeNull();
    expect(session.getBody()).toBe("");
    expect((await store.listDrafts()).map((d) => d.id)).toEqual(["draft_1"]);
    expect(session.getDrafts()).toEqual(await store.listDraftSummaries());
  });
});

describe("bodies for full-text search", () => {
  const bodies = () =>
    Object.fromEntries(session.getBodies()?.entries() ?? [["none", "none"]]);

  beforeEach(async () => {
    await store.saveDraft(storedDraft({ id: "draft_1" }));
    await store.saveDraft(storedDraft({ id: "draft_2", body: "二" }));
    await session.reloadDrafts();
  });

  it("are read only while wanted, and follow saves and deletions", async () => {
    expect(session.getBodies()).toBeNull();
    expect(session.getDrafts()[0]).not.toHaveProperty("body");
    session.wantBodies(true);
    await session.whenWritesDone();
    expect(bodies()).toEqual({ draft_1: "旧正文", draft_2: "二" });

    await session.loadNote(storedDraft({ id: "draft_1" }));
    session.edit("改过的正文");
    await pass(800);
    await session.deleteDraft({ id: "draft_2" });
    session.startNewNote();
    session.edit("新笔记");
    await pass(800);
    const stored = await store.listDrafts();
    expect(bodies()).toEqual(
      Object.fromEntries(stored.map((d) => [d.id, d.body])),
    );
    expect(Object.values(bodies()).sort()).toEqual(["改过的正文", "新笔记"]);

    session.wantBodies(false);
    expect(session.getBodies()).toBeNull();
  });

  it("miss no save that was asked for while they were read", async () => {
    await session.loadNote(storedDraft({ id: "draft_2" }));
    session.edit("读取时保存的正文");
    // The save starts before the read and ends after it was asked for.
    void session.flushPendingSave();
    session.wantBodies(true);
    await session.whenWritesDone();
    expect(bodies().draft_2).toBe("读取时保存的正文");
  });

  it("are not kept when full-text search is left before they arrive", async () => {
    session.wantBodies(true);
    session.wantBodies(false);
    await session.whenWritesDone();
    expect(session.getBodies()).toBeNull();
  });

  it("are read again with the list while wanted", async () => {
    session.wantBodies(true);
    await session.whenWritesDone();
    await store.saveDraft(storedDraft({ id: "draft_3", body: "发布后读到" }));
    await session.reloadDrafts();
    expect(bodies().draft_3).toBe("发布后读到");
  });
});

describe("closing", () => {
  it("carries out the pending autosave and resolves once it is stored", async () => {
    session.edit("last words");
    await vi.advanceTimersByTimeAsync(100);
    await session.flushPendingSave();
    expect(await store.listDrafts()).toMatchObject([
      { body: "last words", dirty: true },
    ]);
  });

  it("reports a failed background write instead of losing it silently", async () => {
    const reportError = vi.fn();
    const failing: DraftStore = {
      ...store,
      saveDraft: () => Promise.reject("quota exceeded"),
    };
    const s = new NoteSession({
      store: failing,
      initialMeta: META,
      defaultProject: () => "",
      reportError,
    });
    s.edit("x");
    await vi.advanceTimersByTimeAsync(800);
    await s.flushPendingSave();
    expect(reportError).toHaveBeenCalledWith("quota exceeded");
    s.dispose();
  });
});

describe("publishing", () => {
  it("stores the note with the publish mode as its type, keeping its dates", async () => {
    await store.saveDraft(storedDraft({ publishedAt: 9, createdAt: 5 }));
    await session.loadNote(storedDraft({}));
    session.edit("  改过的正文  ");
    const saved = await session.saveForPublish("publish");
    expect(saved).toEqual({
      ...storedDraft({}),
      title: "改过的正文",
      body: "改过的正文",
      type: "publish",
      publishedAt: 9,
      dirty: true,
    });
    expect(await store.getDraft("draft_1")).toEqual(saved);
    expect(session.hasPendingAutosave()).toBe(false);
  });

  it("gives a never stored note its id", async () => {
    session.edit("新笔记");
    const saved = await session.saveForPublish("private");
    expect(saved?.id).toBe(`draft_${START}`);
    expect(session.getState().draftId).toBe(saved?.id);
  });

  it("stores nothing for a blank note", async () => {
    session.edit(" \n ");
    expect(await session.saveForPublish("publish")).toBeNull();
    expect(await store.listDrafts()).toEqual([]);
  });

  // settled: the autosaves due meanwhile are stored before the server answers.
  it.each<[string, (s: NoteSession) => void, boolean, boolean, boolean]>([
    ["nothing changed meanwhile", () => {}, true, true, false],
    [
      "an edit was autosaved meanwhile",
      (s) => s.edit("发布后又改"),
      true,
      false,
      true,
    ],
    [
      "a tag was added meanwhile",
      (s) => s.setMeta({ tags: ["新"] }),
      true,
      false,
      true,
    ],
    [
      "an edit still waits for its autosave",
      (s) => s.edit("未存"),
      false,
      true,
      true,
    ],
  ])(
    "after the server accepted it, when %s",
    async (_what, meanwhile, settled, marked, dirty) => {
      session.edit("发布的正文");
      const sent = (await session.saveForPublish("publish"))!;
      meanwhile(session);
      if (settled) await pass(800);
      expect(await session.markPublished(sent)).toBe(marked);
      const stored = await store.getDraft(sent.id);
      expect(stored?.dirty).toBe(!marked);
      expect(stored?.publishedAt !== undefined).toBe(marked);
      expect(session.getState().dirty).toBe(dirty);
      // A pending autosave still stores the unpublished edit.
      await pass(800);
      expect((await store.getDraft(sent.id))?.dirty).toBe(dirty);
    },
  );

  it("marks only the store when another note is open by then", async () => {
    session.edit("发布的正文");
    const sent = (await session.saveForPublish("publish"))!;
    session.startNewNote();
    session.edit("另一篇");
    expect(await session.markPublished(sent)).toBe(true);
    expect(session.getState().dirty).toBe(true);
  });
});

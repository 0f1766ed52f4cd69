// Figures for the page spine, each beside a reference:
// - a keystroke in a 1 MB note, as the shell receives it (CodeMirror's Text,
//   turned into a string only when read) versus turning it into a string on
//   every keystroke;
// - keeping the draft list after an autosave among 10,000 drafts, by placing
//   the saved draft into the cached list versus re-reading the whole list.
// Run: cd page && npx vitest bench --run bench/

import { bench, describe } from "vitest";
import { Text } from "@codemirror/state";
import { IDBFactory, IDBKeyRange } from "fake-indexeddb";
import { KestrelpadDB, type StoredDraft } from "../src/lib/db";
import { createDraftStore, upsertDraft } from "../src/lib/drafts";
import { summaryOf, type DraftSummary } from "../src/lib/draftSummaries";
import { NoteSession } from "../src/lib/noteSession";

const LINE = "这是一行测试文本 with some latin words 1234567890";
const lines: string[] = [];
for (let n = 0; n < 1_000_000; n += LINE.length + 1) lines.push(LINE);
let doc = Text.of(lines);
const meta = {
  project: "p",
  phase: "",
  bidSection: "",
  discipline: "",
  category: "site_issue",
  tags: [],
};
const store = createDraftStore(
  new KestrelpadDB("bench", { indexedDB: new IDBFactory(), IDBKeyRange }),
  { removeLinkedMedia: async () => {} },
);
const session = new NoteSession({
  store,
  initialMeta: meta,
  defaultProject: () => "",
});

describe("keystroke in a 1 MB note", () => {
  let at = 0;
  bench("shell receives the Text (ours)", () => {
    doc = doc.replace(at, at, Text.of(["x"]));
    at = (at + 97) % doc.length;
    session.edit(doc);
  });
  bench("string per keystroke (reference)", () => {
    doc = doc.replace(at, at, Text.of(["x"]));
    at = (at + 97) % doc.length;
    session.edit(doc.toString());
  });
});

const drafts: StoredDraft[] = [];
for (let i = 0; i < 10_000; i++) {
  drafts.push({
    id: `draft_${1_700_000_000_000 + i}`,
    title: `笔记 ${i}`,
    ...meta,
    body: `# 笔记 ${i}\n\n${LINE}`,
    type: "private",
    createdAt: 1_700_000_000_000 + i,
    dirty: true,
  });
}
let cached: DraftSummary[] = [...drafts].reverse().map(summaryOf);
const ready = (async () => {
  const database = new KestrelpadDB("bench-list-fill", {
    indexedDB: new IDBFactory(),
    IDBKeyRange,
  });
  await database.drafts.bulkPut(drafts);
  return createDraftStore(database, { removeLinkedMedia: async () => {} });
})();

describe("draft list after an autosave among 10,000 drafts", () => {
  let n = 0;
  bench("update the cached list in place (ours)", () => {
    const saved = { ...drafts[n++ % drafts.length], body: `edited ${n}` };
    cached = upsertDraft(cached, summaryOf(saved));
  });
  bench(
    "re-read the whole list (reference)",
    async () => {
      await (await ready).listDraftSummaries();
    },
    { iterations: 5 },
  );
});

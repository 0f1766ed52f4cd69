// Test helpers for the insertion dialogs.
import { fireEvent } from "@testing-library/react";
import { vi } from "vitest";
import { createFakeHost, createTestMediaStore } from "../../lib/media/fakeHost";

/** jsdom has no object addresses for blobs. */
export function stubObjectUrls() {
  let n = 0;
  const revoked: string[] = [];
  URL.createObjectURL = () => `blob:test/${++n}`;
  URL.revokeObjectURL = (url: string) => void revoked.push(url);
  return revoked;
}

export const fileOf = (name: string, type: string, size = 4) =>
  new File([new Uint8Array(size)], name, { type });

/** Chooses files in the dialog's file chooser. */
export function choose(container: HTMLElement, files: File[]) {
  const input =
    container.ownerDocument.querySelector<HTMLInputElement>(
      'input[type="file"]',
    )!;
  fireEvent.change(input, { target: { files } });
}

/** Staging on the real media store with a fake host; files named "bad…" fail. */
export function stagingWithFailures() {
  const host = createFakeHost();
  const { store, db } = createTestMediaStore(host);
  const failIfBad = (stage: (file: File) => Promise<string>) => (file: File) =>
    file.name.startsWith("bad")
      ? Promise.reject("Failed to write: disk full")
      : stage(file);
  return {
    host,
    db,
    stageImageFile: vi.fn(failIfBad(store.stageImageFile)),
    stageAttachmentFile: vi.fn(failIfBad(store.stageAttachmentFile)),
    notify: { info: vi.fn(), error: vi.fn() },
  };
}

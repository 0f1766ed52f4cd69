// What the image and attachment dialogs share: their staging and their frame.
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
} from "@testing-library/react";
import type { ComponentType } from "react";
import { ImageInsertDialog } from "./ImageInsertDialog";
import { AttachmentInsertDialog } from "./AttachmentInsertDialog";
import type { InsertDialogProps } from "../toolbar/MarkdownToolbar";
import { choose, fileOf, stubObjectUrls } from "../media/dialogTestSupport";

afterEach(cleanup);

type StagingDialog = ComponentType<
  InsertDialogProps & {
    stage: (file: File) => Promise<string>;
    notify: { info(message: string): void; error(message: string): void };
  }
>;

const dialogs: [string, StagingDialog][] = [
  [
    "image",
    ({ stage, ...props }) => (
      <ImageInsertDialog {...props} stageImageFile={stage} />
    ),
  ],
  [
    "attachment",
    ({ stage, ...props }) => (
      <AttachmentInsertDialog {...props} stageAttachmentFile={stage} />
    ),
  ],
];

/** A staging whose files finish only when the test says so. */
function heldStaging() {
  const waiting: ((link: string) => void)[] = [];
  const stage = vi.fn(
    () => new Promise<string>((resolve) => waiting.push(resolve)),
  );
  return { stage, finishNext: (link: string) => waiting.shift()!(link) };
}

function setup(Dialog: StagingDialog) {
  stubObjectUrls();
  const staging = heldStaging();
  const onInsert = vi.fn();
  const onClose = vi.fn();
  const notify = { info: vi.fn(), error: vi.fn() };
  const view = render(
    <Dialog
      open
      onClose={onClose}
      onInsert={onInsert}
      stage={staging.stage}
      notify={notify}
    />,
  );
  choose(view.container, [
    fileOf("a.png", "image/png"),
    fileOf("b.png", "image/png"),
  ]);
  const insertButton = () =>
    screen.getByRole("button", { name: /^插入/ }) as HTMLButtonElement;
  return { ...staging, onInsert, onClose, notify, insertButton };
}

describe.each(dialogs)("the %s dialog", (_kind, Dialog) => {
  it.each([
    [
      "取消",
      () => fireEvent.click(screen.getByRole("button", { name: "取消" })),
    ],
    [
      "a press on the overlay",
      () => fireEvent.mouseDown(document.querySelector(".kp-insert-overlay")!),
    ],
  ])(
    "inserts nothing when cancelled with %s while a file is staging",
    async (_label, cancel) => {
      const t = setup(Dialog);
      fireEvent.click(t.insertButton());
      expect(t.stage).toHaveBeenCalledTimes(1);
      cancel();
      expect(t.onClose).toHaveBeenCalled();
      await act(async () => t.finishNext("localimage://late"));
      // The second file is not staged and nothing reaches the note.
      expect(t.stage).toHaveBeenCalledTimes(1);
      expect(t.onInsert).not.toHaveBeenCalled();
      expect(t.notify.info).not.toHaveBeenCalled();
      expect(t.notify.error).not.toHaveBeenCalled();
    },
  );

  it("stays open when a drag that began in the panel ends over the overlay", () => {
    const t = setup(Dialog);
    const overlay = document.querySelector(".kp-insert-overlay")!;
    const panel = screen.getByRole("dialog");
    fireEvent.mouseDown(panel);
    fireEvent.mouseUp(overlay);
    fireEvent.click(overlay);
    expect(t.onClose).not.toHaveBeenCalled();
    expect(t.insertButton().disabled).toBe(false);
  });
});

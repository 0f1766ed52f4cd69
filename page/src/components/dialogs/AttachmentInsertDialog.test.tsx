import { afterEach, describe, expect, it, vi } from "vitest";
import {
  cleanup,
  fireEvent,
  render,
  screen,
  waitFor,
} from "@testing-library/react";
import { AttachmentInsertDialog } from "./AttachmentInsertDialog";
import {
  choose,
  fileOf,
  stagingWithFailures,
} from "../media/dialogTestSupport";

afterEach(cleanup);

function setup() {
  const staging = stagingWithFailures();
  const onInsert = vi.fn();
  const onClose = vi.fn();
  const view = render(
    <AttachmentInsertDialog
      open
      onClose={onClose}
      onInsert={onInsert}
      stageAttachmentFile={staging.stageAttachmentFile}
      notify={staging.notify}
    />,
  );
  const insertButton = () =>
    screen.getByRole("button", { name: /^插入/ }) as HTMLButtonElement;
  const status = () =>
    document.querySelector(".kp-insert-dialog-status")!.textContent;
  const rows = () =>
    [...document.querySelectorAll(".kp-file-row")].map(
      (row) => row.textContent,
    );
  return { ...staging, ...view, onInsert, onClose, insertButton, status, rows };
}

describe("AttachmentInsertDialog", () => {
  it("lists files of any type with their sizes and inserts links to the staged copies", async () => {
    const t = setup();
    expect(t.status()).toBe("未选择文件");
    choose(t.container, [
      fileOf("报告.pdf", "application/pdf", 1536),
      fileOf("data.zip", "", 1023),
    ]);
    expect(t.rows()).toEqual(["报告.pdf1.5 KB×", "data.zip1023 B×"]);
    expect(t.status()).toBe("已选 2 个");
    expect(t.insertButton().textContent).toBe("插入 (2)");
    fireEvent.click(t.insertButton());
    await waitFor(() => expect(t.onClose).toHaveBeenCalled());
    expect(t.onInsert).toHaveBeenCalledWith(
      "\n[报告.pdf](localattachment://id1)\n[data.zip](localattachment://id2)\n",
    );
    expect(t.notify.info).toHaveBeenCalledWith(
      "2 个附件已插入（本地暂存，提交时自动上传）",
    );
    expect(await t.db.attachments.count()).toBe(2);
    expect(t.rows()).toEqual([]);
  });

  it("keeps failed rows, waits for a new file, then retries them with it", async () => {
    const t = setup();
    choose(t.container, [
      fileOf("bad.doc", "application/msword", 3 * 1024 * 1024),
    ]);
    fireEvent.click(t.insertButton());
    await waitFor(() =>
      expect(t.notify.error).toHaveBeenCalledWith("附件暂存失败"),
    );
    expect(t.rows()).toEqual(["bad.doc3.0 MB失败×"]);
    expect(t.status()).toBe("已选 1 个，失败 1");
    expect(t.insertButton().disabled).toBe(true);
    expect(t.onClose).not.toHaveBeenCalled();

    choose(t.container, [fileOf("ok.txt", "text/plain")]);
    expect(t.insertButton().disabled).toBe(false);
    fireEvent.click(t.insertButton());
    await waitFor(() => expect(t.onClose).toHaveBeenCalled());
    expect(t.stageAttachmentFile.mock.calls.map(([f]) => f.name)).toEqual([
      "bad.doc",
      "bad.doc",
      "ok.txt",
    ]);
    expect(t.onInsert).toHaveBeenCalledWith(
      "\n[ok.txt](localattachment://id1)\n",
    );
    expect(t.notify.info).toHaveBeenCalledWith(
      "1 个附件已插入（本地暂存，提交时自动上传）",
    );
  });

  it("removes any row, and cancels by a press on the overlay with an empty list", () => {
    const t = setup();
    choose(t.container, [
      fileOf("a.pdf", "application/pdf"),
      fileOf("b.pdf", "application/pdf"),
    ]);
    fireEvent.click(screen.getByLabelText("移除 a.pdf"));
    expect(t.rows()).toEqual(["b.pdf4 B×"]);
    fireEvent.mouseDown(document.querySelector(".kp-insert-overlay")!);
    expect(t.onClose).toHaveBeenCalled();
    expect(t.rows()).toEqual([]);
  });
});

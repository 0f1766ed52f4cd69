import { afterEach, describe, expect, it, vi } from "vitest";
import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
  waitFor,
} from "@testing-library/react";
import { ImageInsertDialog } from "./ImageInsertDialog";
import {
  choose,
  fileOf,
  stagingWithFailures,
  stubObjectUrls,
} from "../media/dialogTestSupport";

afterEach(cleanup);

function setup() {
  const revoked = stubObjectUrls();
  const staging = stagingWithFailures();
  const onInsert = vi.fn();
  const onClose = vi.fn();
  const view = render(
    <ImageInsertDialog
      open
      onClose={onClose}
      onInsert={onInsert}
      stageImageFile={staging.stageImageFile}
      notify={staging.notify}
    />,
  );
  const insertButton = () =>
    screen.getByRole("button", { name: /^插入/ }) as HTMLButtonElement;
  const status = () =>
    view.container.ownerDocument.querySelector(".kp-insert-dialog-status")!
      .textContent;
  return {
    ...staging,
    ...view,
    onInsert,
    onClose,
    revoked,
    insertButton,
    status,
  };
}

const field = (label: string) =>
  screen.getByLabelText(label) as HTMLInputElement;

describe("ImageInsertDialog", () => {
  it("inserts two staged pictures with width 50% as img elements", async () => {
    const t = setup();
    expect(t.status()).toBe("未选择图片");
    expect(t.insertButton().disabled).toBe(true);
    choose(t.container, [
      fileOf("a.png", "image/png"),
      fileOf("b.png", "image/png"),
    ]);
    expect(t.status()).toBe("已选 2 张");
    expect(t.insertButton().textContent).toBe("插入 (2)");
    fireEvent.change(field("宽度（可选）"), { target: { value: "50%" } });
    fireEvent.click(t.insertButton());
    await waitFor(() => expect(t.onClose).toHaveBeenCalled());
    expect(t.onInsert).toHaveBeenCalledWith(
      '\n<img src="localimage://id1" width="50%">\n<img src="localimage://id2" width="50%">\n',
    );
    expect(t.notify.info).toHaveBeenCalledWith(
      "2 张图片已插入（本地暂存，提交时自动上传）",
    );
    expect(await t.db.images.count()).toBe(2);
    // Cleared for the next opening, thumbnails released.
    expect(t.status()).toBe("未选择图片");
    expect(field("宽度（可选）").value).toBe("");
    expect(t.revoked).toEqual(["blob:test/1", "blob:test/2"]);
  });

  it.each([
    ["", "", "\n![图片](http://pics.test/dam.png)\n"],
    ["   ", "", "\n![图片](http://pics.test/dam.png)\n"],
    [
      "400",
      "center",
      '\n<img src="http://pics.test/dam.png" width="400" align="center">\n',
    ],
    ["", "right", '\n<img src="http://pics.test/dam.png" align="right">\n'],
  ])(
    "inserts an address picture unstaged (width %j, align %j)",
    async (width, align, text) => {
      const t = setup();
      fireEvent.change(field("或粘贴图片地址（可选）"), {
        target: { value: " http://pics.test/dam.png " },
      });
      expect(t.status()).toBe("将插入地址图片");
      fireEvent.change(field("宽度（可选）"), { target: { value: width } });
      fireEvent.change(screen.getByLabelText("对齐方式"), {
        target: { value: align },
      });
      fireEvent.click(t.insertButton());
      await waitFor(() => expect(t.onInsert).toHaveBeenCalledWith(text));
      expect(t.notify.info).toHaveBeenCalledWith("图片已插入");
      expect(t.host.calls).toEqual([]);
    },
  );

  it("ignores files that are not pictures", () => {
    const t = setup();
    const zone = t.container.ownerDocument.querySelector(".kp-drop-zone")!;
    fireEvent.dragOver(zone, { dataTransfer: { files: [] } });
    expect(zone.classList.contains("is-over")).toBe(true);
    fireEvent.drop(zone, {
      dataTransfer: { files: [fileOf("notes.txt", "text/plain")] },
    });
    expect(zone.classList.contains("is-over")).toBe(false);
    expect(t.status()).toBe("未选择图片");
    expect(t.container.ownerDocument.querySelector(".kp-thumb")).toBeNull();
  });

  it("counts only the staged files when one of three fails, and closes empty", async () => {
    const t = setup();
    choose(t.container, [
      fileOf("a.png", "image/png"),
      fileOf("bad.png", "image/png"),
      fileOf("c.jpg", "image/jpeg"),
    ]);
    fireEvent.click(t.insertButton());
    await waitFor(() => expect(t.onClose).toHaveBeenCalled());
    expect(t.onInsert).toHaveBeenCalledWith(
      "\n![图片](localimage://id1)\n![图片](localimage://id2)\n",
    );
    expect(t.notify.info).toHaveBeenCalledWith(
      "2 张图片已插入（本地暂存，提交时自动上传）",
    );
    expect(t.status()).toBe("未选择图片");
  });

  it("stays open with red badges when every file failed", async () => {
    const t = setup();
    choose(t.container, [
      fileOf("bad1.png", "image/png"),
      fileOf("bad2.png", "image/png"),
    ]);
    fireEvent.click(t.insertButton());
    await waitFor(() =>
      expect(t.notify.error).toHaveBeenCalledWith("图片暂存失败"),
    );
    expect(t.onInsert).not.toHaveBeenCalled();
    expect(t.onClose).not.toHaveBeenCalled();
    expect(
      t.container.ownerDocument.querySelectorAll(".kp-thumb-badge.is-error"),
    ).toHaveLength(2);
    expect(t.status()).toBe("已选 2 张，失败 2");
    expect(t.insertButton().disabled).toBe(true);
  });

  it("shows 插入中... and ignores presses while staging", async () => {
    const t = setup();
    let release!: () => void;
    t.stageImageFile.mockImplementationOnce(
      () =>
        new Promise(
          (resolve) => (release = () => resolve("localimage://slow")),
        ),
    );
    choose(t.container, [fileOf("a.png", "image/png")]);
    fireEvent.click(t.insertButton());
    await waitFor(() => expect(t.insertButton().textContent).toBe("插入中..."));
    expect(t.insertButton().disabled).toBe(true);
    fireEvent.click(t.insertButton());
    await act(async () => release());
    await waitFor(() => expect(t.onInsert).toHaveBeenCalledTimes(1));
    expect(t.stageImageFile).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["the close button", () => fireEvent.click(screen.getByLabelText("关闭"))],
    [
      "取消",
      () => fireEvent.click(screen.getByRole("button", { name: "取消" })),
    ],
    [
      "a press on the overlay",
      () => fireEvent.mouseDown(document.querySelector(".kp-insert-overlay")!),
    ],
  ])("cancels with %s, clearing the list", (_label, cancel) => {
    const t = setup();
    choose(t.container, [fileOf("a.png", "image/png")]);
    fireEvent.change(field("宽度（可选）"), { target: { value: "300" } });
    cancel();
    expect(t.onClose).toHaveBeenCalled();
    expect(t.revoked).toEqual(["blob:test/1"]);
    expect(t.status()).toBe("未选择图片");
    expect(field("宽度（可选）").value).toBe("");
  });

  it("removes a pending picture with its thumbnail button", () => {
    const t = setup();
    choose(t.container, [
      fileOf("a.png", "image/png"),
      fileOf("b.png", "image/png"),
    ]);
    fireEvent.click(screen.getByLabelText("移除 a.png"));
    expect(t.status()).toBe("已选 1 张");
    expect(t.revoked).toEqual(["blob:test/1"]);
  });

  it("shows nothing while closed", () => {
    const { container } = render(
      <ImageInsertDialog open={false} onClose={() => {}} onInsert={() => {}} />,
    );
    expect(container.innerHTML).toBe("");
  });
});

import { afterEach, describe, expect, it, vi } from "vitest";
import {
  cleanup,
  fireEvent,
  render,
  screen,
  waitFor,
} from "@testing-library/react";
import {
  createFakeHost,
  createTestMediaStore,
  type FakeHostOptions,
} from "../../lib/media/fakeHost";
import { createLocalMediaViews, type MediaLookups } from "./localMediaViews";

afterEach(cleanup);

const appears = (container: HTMLElement, selector: string) =>
  waitFor(() => {
    const element = container.querySelector<HTMLElement>(selector);
    if (!element) throw new Error(`no ${selector} yet`);
    return element;
  });

async function setup(options: FakeHostOptions = {}) {
  const host = createFakeHost(options);
  const { store, db } = createTestMediaStore(host);
  await db.images.put({
    id: "img",
    path: "/data/images/坝 1.png",
    name: "坝.png",
    type: "image/png",
    size: 1,
    createdAt: 1,
  });
  await db.images.put({
    id: "anim",
    path: "/data/images/a.GIF",
    name: "a.GIF",
    size: 1,
    createdAt: 1,
  });
  await db.attachments.put({
    id: "doc",
    path: "/data/attachments/r.pdf",
    name: "报告.pdf",
    size: 1,
    createdAt: 1,
  });
  await db.videos.put({
    id: "vid",
    path: "/data/videos/v.mp4",
    name: "v.mp4",
    size: 1,
    createdAt: 1,
  });
  const showError = vi.fn();
  return {
    host,
    db,
    showError,
    views: createLocalMediaViews(store, showError),
  };
}

describe("LocalImage", () => {
  it.each([
    [
      "300",
      "center",
      {
        width: "300px",
        display: "block",
        marginLeft: "auto",
        marginRight: "auto",
      },
    ],
    ["50%", undefined, { width: "50%" }],
  ])(
    "shows the stored picture with width %s and align %s",
    async (width, align, style) => {
      const { views } = await setup();
      const { container } = render(
        <views.LocalImage
          src="localimage://img"
          alt="坝"
          width={width}
          align={align}
        />,
      );
      expect(screen.getByText("离线图片加载中…")).toBeTruthy();
      const img = await appears(container, "img");
      expect(img.getAttribute("src")).toBe(
        "http://127.0.0.1:9/token/data/images/%E5%9D%9D%201.png",
      );
      expect(img.getAttribute("alt")).toBe("坝");
      expect(img.style).toMatchObject(style);
    },
  );

  it("plays a GIF through the GIF player", async () => {
    const { views } = await setup();
    const { container } = render(<views.LocalImage src="localimage://anim" />);
    await waitFor(() =>
      expect(container.querySelector(".kp-gif-player")).not.toBeNull(),
    );
  });

  it("keeps the placeholder for a deleted record", async () => {
    const { views, host } = await setup();
    render(<views.LocalImage src="localimage://gone" />);
    await new Promise((r) => setTimeout(r, 20));
    expect(screen.getByText("离线图片加载中…")).toBeTruthy();
    expect(host.calls).toEqual([]);
  });

  it("takes only the answer for the id it shows now", async () => {
    const pending = new Map<string, (url: string) => void>();
    const lookups = {
      resolveImageUrl: vi.fn(
        (id: string) =>
          new Promise<string | null>((resolve) => pending.set(id, resolve)),
      ),
    } as unknown as MediaLookups;
    const views = createLocalMediaViews(lookups);
    const { container, rerender, unmount } = render(
      <views.LocalImage src="localimage://a" />,
    );
    rerender(<views.LocalImage src="localimage://b" />);
    pending.get("a")!("http://x/a.png");
    await new Promise((r) => setTimeout(r, 0));
    expect(container.querySelector("img")).toBeNull();
    pending.get("b")!("http://x/b.png");
    await waitFor(() =>
      expect(container.querySelector("img")?.getAttribute("src")).toBe(
        "http://x/b.png",
      ),
    );
    rerender(<views.LocalImage src="localimage://b" />);
    expect(lookups.resolveImageUrl).toHaveBeenCalledTimes(2);
    unmount();
  });
});

describe("AttachmentLink", () => {
  it("shows the link text with open and save buttons once the record is known", async () => {
    const { views, host } = await setup();
    render(
      <views.AttachmentLink href="localattachment://doc">
        报告
      </views.AttachmentLink>,
    );
    const open = await screen.findByTitle("打开附件");
    expect(open.textContent).toBe("报告");
    fireEvent.click(open);
    fireEvent.click(screen.getByLabelText("另存为附件"));
    await waitFor(() => expect(host.calls).toHaveLength(2));
    expect(host.calls).toEqual([
      { name: "open_local_file", args: { path: "/data/attachments/r.pdf" } },
      {
        name: "save_local_file",
        args: { path: "/data/attachments/r.pdf", fileName: "报告.pdf" },
      },
    ]);
    expect(screen.getByLabelText("另存为附件").getAttribute("title")).toBe(
      "另存为",
    );
  });

  it("shows the stored name when the link text is empty", async () => {
    const { views } = await setup();
    render(<views.AttachmentLink href="localattachment://doc" />);
    expect((await screen.findByTitle("打开附件")).textContent).toBe("报告.pdf");
  });

  it.each([
    ["the link text", "报告", "报告"],
    ["附件 without link text", undefined, "附件"],
  ])(
    "keeps a grey label with %s while the record is missing",
    async (_label, text, shown) => {
      const { views } = await setup();
      const { container } = render(
        <views.AttachmentLink href="localattachment://gone">
          {text}
        </views.AttachmentLink>,
      );
      await new Promise((r) => setTimeout(r, 20));
      expect(
        container.querySelector(".kp-attachment.is-pending")?.textContent,
      ).toBe(shown);
      expect(container.querySelector("button")).toBeNull();
    },
  );

  it.each([
    ["打开附件", "open_local_file", "打开附件失败"],
    ["另存为", "save_local_file", "保存附件失败"],
  ])("reports a failed %s", async (title, command, message) => {
    const { views, showError } = await setup({
      failing: { [command]: "Failed: no program" },
    });
    render(
      <views.AttachmentLink href="localattachment://doc">
        报告
      </views.AttachmentLink>,
    );
    fireEvent.click(await screen.findByTitle(title));
    await waitFor(() => expect(showError).toHaveBeenCalledWith(message));
  });
});

describe("LocalVideo", () => {
  it("plays the stored video with controls once resolved", async () => {
    const { views } = await setup();
    const { container } = render(
      <views.LocalVideo
        src="videofile://vid"
        controls
        width="640"
        poster="p.png"
      />,
    );
    expect(screen.getByText("视频加载中…")).toBeTruthy();
    const video = await appears(container, "video");
    expect(video.getAttribute("src")).toBe(
      "http://127.0.0.1:9/token/data/videos/v.mp4",
    );
    expect(video.hasAttribute("controls")).toBe(true);
    expect(video.getAttribute("poster")).toBe("p.png");
    expect(video.style.width).toBe("640px");
  });

  it("keeps its placeholder for a missing record", async () => {
    const { views } = await setup();
    render(<views.LocalVideo src="videofile://gone" controls />);
    await new Promise((r) => setTimeout(r, 20));
    expect(screen.getByText("视频加载中…")).toBeTruthy();
  });
});

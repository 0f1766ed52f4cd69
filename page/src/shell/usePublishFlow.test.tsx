import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  act,
  cleanup,
  fireEvent,
  render,
  screen,
  waitFor,
  within,
} from "@testing-library/react";
import toast from "react-hot-toast";
import { IDBFactory, IDBKeyRange } from "fake-indexeddb";
import { EditorView } from "@codemirror/view";
import { AppShell, type MetadataBarSlotProps } from "../AppShell";
import { AccountControls } from "../components/projectbar/AccountControls";
import { installJsdomLayoutStubs } from "../components/editor/jsdomLayout";
import { KestrelpadDB, type Draft } from "../lib/db";
import { createDraftStore, type DraftStore } from "../lib/drafts";
import { installHostClient } from "../lib/host";
import { NoteSession } from "../lib/noteSession";
import type { PublishDraft } from "../lib/server/publish";
import {
  SessionExpiredError,
  type PublishResult,
  type SessionState,
} from "../lib/server/types";
import { USER_KEY } from "../lib/server/user";
import type { PublishServices } from "./publishServices";

installJsdomLayoutStubs();
installHostClient();

let store: DraftStore;
let session: NoteSession;

function MetadataBar({ account }: MetadataBarSlotProps) {
  return <AccountControls {...account} />;
}

interface FakeOptions {
  token?: string | null;
  session?: SessionState;
  publish?: PublishDraft;
  projects?: () => Promise<never[]>;
}

/** Stand-ins for the token store, the server client and publishDraft. */
function fakeServices(options: FakeOptions = {}) {
  const state = { token: options.token ?? null };
  const services = {
    tokens: {
      load: vi.fn(async () => state.token),
      getToken: () => state.token,
      clearToken: vi.fn(async () => {
        state.token = null;
      }),
    },
    login: vi.fn(async () => {
      state.token = "new-token";
      localStorage.setItem(USER_KEY, JSON.stringify({ real_name: "王工" }));
      return true;
    }),
    checkSession: vi.fn(async () => options.session ?? "valid"),
    fetchProjects: vi.fn(options.projects ?? (async () => [])),
    publishDraft: vi.fn<PublishDraft>(
      options.publish ?? (async () => ({ success: true, message: "Uploaded" })),
    ),
  } satisfies PublishServices;
  return { state, services };
}

beforeEach(() => {
  localStorage.clear();
  store = createDraftStore(
    new KestrelpadDB("kestrelpad", {
      indexedDB: new IDBFactory(),
      IDBKeyRange,
    }),
    { removeLinkedMedia: async () => {} },
  );
  session = new NoteSession({
    store,
    initialMeta: {
      project: "梅山",
      phase: "施工阶段",
      bidSection: "标段1",
      discipline: "水工",
      category: "site_issue",
      tags: [],
    },
    defaultProject: () => "梅山",
  });
  window.__KESTRELPAD__ = { token: "t", mediaBase: "" };
  vi.stubGlobal(
    "fetch",
    vi.fn(async () => new Response("null")),
  );
  vi.stubGlobal("matchMedia", (query: string) => ({
    matches: false,
    media: query,
    addEventListener() {},
    removeEventListener() {},
  }));
});

afterEach(() => {
  cleanup();
  toast.remove();
  session.dispose();
  delete window.__KESTRELPAD__;
  vi.unstubAllGlobals();
});

async function renderShell(services: PublishServices) {
  render(
    <AppShell
      store={store}
      session={session}
      publishing={services}
      slots={{ metadataBar: MetadataBar }}
    />,
  );
  await waitFor(() => expect(services.tokens.load).toHaveBeenCalled());
  await act(async () => {});
}

function typeInEditor(text: string) {
  const view = EditorView.findFromDOM(
    document.querySelector(".cm-editor") as HTMLElement,
  )!;
  act(() => {
    view.dispatch({
      changes: { from: view.state.doc.length, insert: text },
      userEvent: "input.type",
    });
  });
}

const button = (name: string) =>
  screen.getByRole("button", { name }) as HTMLButtonElement;
/** The metadata bar's sign-in button (the sign-in dialog has one too). */
const barLoginButton = () =>
  document.querySelector(".kp-account > button") as HTMLButtonElement;
const toastShown = (text: string) => screen.findByText(text);

/** Signs in (stored token), writes a note and confirms the publish dialog of `mode`. */
async function publishNote(
  services: PublishServices,
  mode: "publish" | "private" = "publish",
) {
  await renderShell(services);
  typeInEditor("# 渗漏处理\n正文");
  fireEvent.click(button(mode === "publish" ? "发布" : "私人笔记"));
  const field = (await screen.findByRole("dialog")).querySelector("input")!;
  fireEvent.change(field, { target: { value: " book-1 " } });
  fireEvent.click(button(mode === "publish" ? "确认发布" : "确认保存"));
}

describe("the sign-in state at start", () => {
  it("signs out, clears the user and asks for a sign-in when the session expired", async () => {
    localStorage.setItem(USER_KEY, '{"username":"wang"}');
    const { state, services } = fakeServices({
      token: "old",
      session: "expired",
    });
    await renderShell(services);
    expect(
      await toastShown("与 Corvina 的连接已断开，请重新登录"),
    ).toBeTruthy();
    expect(state.token).toBeNull();
    expect(localStorage.getItem(USER_KEY)).toBeNull();
    expect(screen.getByRole("dialog", { name: "登录" })).toBeTruthy();
    expect(barLoginButton().textContent).toBe("登录");
  });

  it.each<SessionState>(["valid", "unreachable"])(
    "stays signed in and says nothing when the check answers %s",
    async (answer) => {
      localStorage.setItem(USER_KEY, '{"username":"wang","real_name":"王工"}');
      const { services } = fakeServices({ token: "old", session: answer });
      await renderShell(services);
      await waitFor(() => expect(services.checkSession).toHaveBeenCalled());
      expect(screen.getByTitle("用户菜单").textContent).toBe("wang");
      expect(screen.queryByRole("dialog")).toBeNull();
      expect(screen.queryByText(/Corvina/)).toBeNull();
    },
  );

  it("checks no session without a stored token", async () => {
    const { services } = fakeServices();
    await renderShell(services);
    expect(services.checkSession).not.toHaveBeenCalled();
    expect(barLoginButton().textContent).toBe("登录");
  });
});

describe("submitting the note", () => {
  it.each(["发布", "私人笔记"])(
    "%s asks for content when the body is blank",
    async (name) => {
      const { services } = fakeServices({ token: "t" });
      await renderShell(services);
      typeInEditor("  \n  ");
      fireEvent.click(button(name));
      expect(await toastShown("请输入笔记内容")).toBeTruthy();
      expect(screen.queryByRole("dialog")).toBeNull();
    },
  );

  it.each([
    ["发布", "发布前请先登录"],
    ["私人笔记", "保存私人笔记前请先登录"],
  ])("%s asks a signed-out user to sign in first", async (name, message) => {
    const { services } = fakeServices();
    await renderShell(services);
    typeInEditor("正文");
    fireEvent.click(button(name));
    expect(await toastShown(message)).toBeTruthy();
    const dialog = within(screen.getByRole("dialog", { name: "登录" }));
    fireEvent.change(dialog.getByLabelText("账号"), {
      target: { value: "wang" },
    });
    fireEvent.change(dialog.getByLabelText("密码"), {
      target: { value: "pw" },
    });
    fireEvent.click(dialog.getByRole("button", { name: "登录" }));
    expect(await toastShown("登录成功")).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByTitle("用户菜单").textContent).toBe("王工");
  });

  it("stores and publishes the note, then marks it published", async () => {
    let finish!: () => void;
    const { services } = fakeServices({
      token: "t",
      publish: async () => {
        await new Promise<void>((resolve) => (finish = resolve));
        return { success: true, message: "Uploaded" };
      },
    });
    await publishNote(services);
    await waitFor(() => expect(services.publishDraft).toHaveBeenCalled());
    const [sent, identity] = services.publishDraft.mock.calls[0];
    expect(identity).toBe("book-1");
    expect(sent).toMatchObject({
      id: expect.stringMatching(/^draft_\d+$/),
      title: "渗漏处理",
      project: "梅山",
      body: "# 渗漏处理\n正文",
      type: "publish",
      dirty: true,
    });
    expect(localStorage.getItem("kestrelpad_last_book")).toBe("book-1");
    expect(localStorage.getItem("kestrelpad_last_project")).toBe("梅山");
    expect([button("发布").disabled, button("私人笔记").disabled]).toEqual([
      true,
      true,
    ]);

    await act(async () => finish());
    expect(await toastShown("已提交到知识库审核")).toBeTruthy();
    const stored = await store.getDraft(sent.id!);
    expect(stored).toMatchObject({
      dirty: false,
      publishedAt: expect.any(Number),
    });
    expect(session.getState().dirty).toBe(false);
    expect(button("发布").disabled).toBe(false);
  });

  it("keeps edits made while the publish ran unpublished", async () => {
    let finish!: () => void;
    const { services } = fakeServices({
      token: "t",
      publish: async () => {
        await new Promise<void>((resolve) => (finish = resolve));
        return { success: true, message: "Uploaded" };
      },
    });
    await publishNote(services, "private");
    await waitFor(() => expect(services.publishDraft).toHaveBeenCalled());
    typeInEditor("\n发布途中补充");
    await act(() => session.flushPendingSave());
    await act(async () => finish());
    expect(await toastShown("已保存为私人笔记")).toBeTruthy();
    const id = services.publishDraft.mock.calls[0][0].id!;
    expect(await store.getDraft(id)).toMatchObject({
      body: "# 渗漏处理\n正文\n发布途中补充",
      dirty: true,
    });
    expect((await store.getDraft(id))?.publishedAt).toBeUndefined();
    expect(session.getState().dirty).toBe(true);
  });

  it.each<[string, () => Promise<PublishResult>, string]>([
    [
      "a message",
      async () => ({
        success: false,
        message: "1 张图片尚未上传成功，请联网后重试",
      }),
      "1 张图片尚未上传成功，请联网后重试",
    ],
    [
      "no message",
      async () => ({ success: false, message: "" }),
      "已保存到本地草稿（离线模式）",
    ],
    [
      "a failure",
      () => Promise.reject(new Error("boom")),
      "已保存到本地草稿（离线模式）",
    ],
  ])(
    "reports a publish with %s and keeps the draft dirty",
    async (_what, publish, shown) => {
      const { services } = fakeServices({ token: "t", publish });
      await publishNote(services);
      expect(await toastShown(shown)).toBeTruthy();
      const [draft] = await store.listDrafts();
      expect(draft).toMatchObject({ dirty: true, type: "publish" });
      expect(draft.publishedAt).toBeUndefined();
      expect(button("发布").disabled).toBe(false);
    },
  );

  it("asks for a sign-in when the publish finds the session expired, staying signed in", async () => {
    const { state, services } = fakeServices({
      token: "t",
      publish: async () => ({
        success: false,
        message: "登录已过期，请重新登录",
        expired: true,
      }),
    });
    await publishNote(services);
    expect(await toastShown("登录已过期，请重新登录")).toBeTruthy();
    expect(screen.getByRole("dialog", { name: "登录" })).toBeTruthy();
    expect(state.token).toBe("t");
    expect(screen.getByTitle("用户菜单")).toBeTruthy();
  });

  it("swaps the publish dialog for the sign-in dialog when the project list expired", async () => {
    const { services } = fakeServices({
      token: "t",
      projects: () => Promise.reject(new SessionExpiredError()),
    });
    await renderShell(services);
    typeInEditor("正文");
    fireEvent.click(button("私人笔记"));
    expect(await screen.findByRole("dialog", { name: "登录" })).toBeTruthy();
    expect(screen.queryByRole("dialog", { name: "发布到私有项目" })).toBeNull();
    expect(services.publishDraft).not.toHaveBeenCalled();
  });

  it("shows where a running publish stands, updated in place", async () => {
    let finish!: () => void;
    const { services } = fakeServices({
      token: "t",
      publish: async (_draft: Draft, _identity, onProgress) => {
        onProgress?.({ stage: "upload", index: 2, total: 30 });
        onProgress?.({ stage: "upload", index: 3, total: 30 });
        await new Promise<void>((resolve) => (finish = resolve));
        return { success: true, message: "Uploaded" };
      },
    });
    await publishNote(services);
    expect(await toastShown("正在上传 3/30…")).toBeTruthy();
    expect(screen.queryByText("正在上传 2/30…")).toBeNull();
    await act(async () => finish());
    expect(await toastShown("已提交到知识库审核")).toBeTruthy();
    await waitFor(() =>
      expect(screen.queryByText("正在上传 3/30…")).toBeNull(),
    );
  });
});

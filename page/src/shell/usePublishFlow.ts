// The shell's sign-in state and the submission of the current note: the
// checks before the publish dialog opens, the save that precedes publishing,
// publishDraft with its progress shown in place, the report of its outcome,
// and the session check at start.

import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import toast from "react-hot-toast";
import { rememberLastProject } from "../lib/classification";
import type { NoteSession } from "../lib/noteSession";
import { writeLastTarget } from "../lib/server/history";
import {
  publishProgressText,
  type PublishProgress,
} from "../lib/server/publish";
import type { PublishMode } from "../lib/server/types";
import {
  clearUser,
  signedInUserName,
  storedUserName,
} from "../lib/server/user";
import type { PublishServices } from "./publishServices";
import type { AccountSlotProps } from "./types";

export const OFFLINE_MESSAGE = "已保存到本地草稿（离线模式）";

const SIGN_IN_FIRST: Record<PublishMode, string> = {
  private: "保存私人笔记前请先登录",
  publish: "发布前请先登录",
};
const PUBLISHED: Record<PublishMode, string> = {
  private: "已保存为私人笔记",
  publish: "已提交到知识库审核",
};

export interface PublishFlow {
  account: AccountSlotProps;
  loginOpen: boolean;
  /** The publish dialog that is open, if any. */
  publishMode: PublishMode | null;
  closeLogin(): void;
  loginSucceeded(): void;
  closePublish(): void;
  confirmPublish(mode: PublishMode, identity: string): void;
  /** The publish dialog's project list answered with an expiry. */
  sessionExpired(): void;
}

/** A notice updated in place while a publish runs. */
function progressNotice() {
  let id: string | null = null;
  let shown = "";
  return {
    show(progress: PublishProgress) {
      const text = publishProgressText(progress);
      if (text === shown) return;
      shown = text;
      id = toast.loading(text, id === null ? undefined : { id });
    },
    done() {
      if (id !== null) toast.dismiss(id);
    },
  };
}

export function usePublishFlow(
  session: NoteSession,
  services: PublishServices,
  storage: Storage,
): PublishFlow {
  const [signedIn, setSignedIn] = useState(false);
  const [userName, setUserName] = useState(() => storedUserName(storage));
  const [submitting, setSubmitting] = useState(false);
  const [loginOpen, setLoginOpen] = useState(false);
  const [publishMode, setPublishMode] = useState<PublishMode | null>(null);
  const signedInRef = useRef(signedIn);
  signedInRef.current = signedIn;
  const submittingRef = useRef(false);

  // At start: load the stored token; when there is one, check the session once.
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void (async () => {
      const token = await services.tokens.load();
      if (!token) return;
      setSignedIn(true);
      const state = await services.checkSession();
      // A sign-in made meanwhile replaced the token that was checked.
      if (state !== "expired" || services.tokens.getToken() !== token) return;
      await services.tokens.clearToken();
      clearUser(storage);
      setSignedIn(false);
      setUserName("");
      setLoginOpen(true);
      toast.error("与 Corvina 的连接已断开，请重新登录");
    })();
  }, [services, storage]);

  const openLogin = useCallback(() => setLoginOpen(true), []);

  const submit = useCallback(
    (mode: PublishMode) => {
      if (session.getBody().trim() === "") {
        toast.error("请输入笔记内容");
        return;
      }
      if (!signedInRef.current) {
        setLoginOpen(true);
        toast.error(SIGN_IN_FIRST[mode]);
        return;
      }
      setPublishMode(mode);
    },
    [session],
  );

  const publishCurrentNote = useCallback(
    async (mode: PublishMode, identity: string) => {
      if (submittingRef.current) return;
      submittingRef.current = true;
      setSubmitting(true);
      const notice = progressNotice();
      try {
        const draft = await session.saveForPublish(mode);
        if (!draft) {
          toast.error("请输入笔记内容");
          return;
        }
        rememberLastProject(draft.project, storage);
        await session.reloadDrafts();
        const result = await services.publishDraft(
          draft,
          identity,
          notice.show,
        );
        notice.done();
        if (result.success) {
          await session.markPublished(draft);
          await session.reloadDrafts();
          toast.success(PUBLISHED[mode]);
        } else if (result.expired) {
          setLoginOpen(true);
          toast.error("登录已过期，请重新登录");
        } else {
          toast.success(result.message || OFFLINE_MESSAGE);
        }
      } catch {
        notice.done();
        toast.success(OFFLINE_MESSAGE);
      } finally {
        submittingRef.current = false;
        setSubmitting(false);
      }
    },
    [session, services, storage],
  );

  const account = useMemo<AccountSlotProps>(
    () => ({
      isLoggedIn: signedIn,
      userName,
      isSubmitting: submitting,
      onSubmit: submit,
      onLoginClick: openLogin,
      onRelogin: openLogin,
    }),
    [signedIn, userName, submitting, submit, openLogin],
  );

  return {
    account,
    loginOpen,
    publishMode,
    closeLogin: useCallback(() => setLoginOpen(false), []),
    loginSucceeded: useCallback(() => {
      setSignedIn(true);
      setLoginOpen(false);
      setUserName(signedInUserName(storage));
      toast.success("登录成功");
    }, [storage]),
    closePublish: useCallback(() => setPublishMode(null), []),
    confirmPublish: useCallback(
      (mode: PublishMode, identity: string) => {
        setPublishMode(null);
        writeLastTarget(mode, identity, storage);
        void publishCurrentNote(mode, identity);
      },
      [publishCurrentNote, storage],
    ),
    sessionExpired: useCallback(() => {
      setPublishMode(null);
      setLoginOpen(true);
    }, []),
  };
}

// The server side of publishing as the shell uses it: the token store, the
// middleware client and publishDraft, on the host, the network, the media
// store and the shell's draft store.

import toast from "react-hot-toast";
import type { DraftStore } from "../lib/drafts";
import { invoke } from "../lib/host";
import { logError } from "../lib/log";
import { mediaStore } from "../lib/media";
import { createServerClient } from "../lib/server/client";
import { createPublisher, type PublishDraft } from "../lib/server/publish";
import { createTokenStore, type TokenStore } from "../lib/server/token";
import type { BookInfo, SessionState } from "../lib/server/types";

export interface PublishServices {
  tokens: Pick<TokenStore, "load" | "getToken" | "clearToken">;
  login(username: string, password: string): Promise<boolean>;
  checkSession(): Promise<SessionState>;
  fetchProjects(): Promise<BookInfo[]>;
  publishDraft: PublishDraft;
}

export function createPublishServices(store: DraftStore): PublishServices {
  const storage = window.localStorage;
  const tokens = createTokenStore({
    invoke,
    storage,
    notify: (message) => void toast(message),
  });
  const client = createServerClient({
    storage,
    getToken: tokens.getToken,
    setToken: tokens.setToken,
    fetch: (input, init) => fetch(input, init),
    createXhr: () => new XMLHttpRequest(),
    invoke,
  });
  const publishDraft = createPublisher({
    getToken: tokens.getToken,
    storage,
    uploadImage: client.uploadImage,
    uploadAttachment: client.uploadAttachment,
    postNote: client.postNote,
    stageImageSource: mediaStore.stageImageSource,
    // Staged media go to the server from the disk, sent by the host.
    readImageForUpload: (id) => mediaStore.stagedForUpload("image", id),
    readAttachmentForUpload: (id) =>
      mediaStore.stagedForUpload("attachment", id),
    readVideoForUpload: (id) => mediaStore.stagedForUpload("video", id),
    getDraft: store.getDraft,
    saveDraft: store.saveDraft,
    logError,
  });
  return {
    tokens,
    login: client.login,
    checkSession: client.checkSession,
    fetchProjects: client.fetchProjects,
    publishDraft,
  };
}

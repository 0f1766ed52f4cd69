// 插入视频: the host's file dialog picks one video, which is registered and
// inserted at the cursor as a video element on a line of its own.

import { logError } from "../log";
import { asBlock, videoHtml } from "./insertForms";

/** Picks and inserts a video; nothing happens when the user cancels or it fails. */
export async function insertPickedVideo(
  insertText: (text: string) => void,
  pickAndStageVideo: () => Promise<string | null>,
  log: (message: string, detail?: unknown) => void = logError,
): Promise<void> {
  let link: string | null;
  try {
    link = await pickAndStageVideo();
  } catch (error) {
    // No message to the user for this action; the log keeps the cause.
    log("insert video failed", error);
    return;
  }
  if (link) insertText(asBlock([videoHtml(link)]));
}

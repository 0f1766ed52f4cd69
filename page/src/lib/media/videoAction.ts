// 插入视频: the host's file dialog picks one video, which is registered and
// inserted at the cursor as a video element on a line of its own.

import { toastNotifier } from "../../shell/toastNotifier";
import { logError } from "../log";
import { storageFailureMessage } from "../storageFailure";
import { asBlock, videoHtml } from "./insertForms";

/**
 * Picks and inserts a video; nothing happens when the user cancels. A video
 * that could not be stored (a full disk, a folder that cannot be written) is
 * reported with the reason, and the log keeps the host's own words.
 */
export async function insertPickedVideo(
  insertText: (text: string) => void,
  pickAndStageVideo: () => Promise<string | null>,
  log: (message: string, detail?: unknown) => void = logError,
  showError: (message: string) => void = toastNotifier.error,
): Promise<void> {
  let link: string | null;
  try {
    link = await pickAndStageVideo();
  } catch (error) {
    log("insert video failed", error);
    showError(storageFailureMessage("插入视频失败", error));
    return;
  }
  if (link) insertText(asBlock([videoHtml(link)]));
}

// Clipboard HTML: converted to Markdown (its pictures staged meanwhile) and
// put in place of the selection the paste was made over.

import { EditorSelection } from "@codemirror/state";
import type { EditorView } from "@codemirror/view";
import type { PastedHtmlResult } from "../../lib/clipboard/convertPastedHtml";
import type { Notifier } from "./pasteFiles";
import { stopTracking, trackedRange, trackSelection } from "./pasteTracking";

export type HtmlConverter = (html: string) => Promise<PastedHtmlResult>;

export async function pasteHtmlIntoEditor(
  view: EditorView,
  html: string,
  convert: HtmlConverter,
  notify: Notifier,
): Promise<void> {
  const { ticket, forget } = trackSelection(view);
  try {
    const { markdown, failedImages } = await convert(html);
    const range = trackedRange(view.state, ticket);
    // Another note is shown now: the text does not belong in it.
    if (!range) return;
    if (!markdown) {
      forget();
      notify.error(
        failedImages.length > 0 ? "部分图片未能保存" : "未能解析粘贴的内容",
      );
      return;
    }
    view.dispatch({
      changes: { from: range.from, to: range.to, insert: markdown },
      selection: EditorSelection.cursor(range.from + markdown.length),
      scrollIntoView: true,
      userEvent: "input.paste",
      effects: stopTracking(ticket),
    });
    view.focus();
    if (failedImages.length > 0)
      notify.error(`${failedImages.length} 张图片未能保存，请手动插入`);
  } catch {
    forget();
    notify.error("粘贴图文失败");
  }
}

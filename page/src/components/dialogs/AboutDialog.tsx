// The About dialog from the File menu: what the program is and does, and the
// two local data folders, each of which opens in the file manager.

import { useEffect, useState, type ReactNode } from "react";
import toast from "react-hot-toast";
import { invoke as hostInvoke } from "../../lib/host";
import { logError as hostLogError } from "../../lib/log";
import type { AboutDialogSlotProps } from "../../shell/types";
import { DialogBox } from "./DialogBox";
import "./dialogBox.css";

/** The product's documentation page, opened in the system's browser. */
export const DOCUMENTATION_URL = "https://kestrelpad.github.io/docs/";

/** The host's answer to `get_data_dirs`. */
export interface DataDirs {
  webviewDir: string;
  dataDir: string;
}

/**
 * Props of `AboutDialog`: the shell's slot (`close`), plus the host command
 * call, the log and the error notice for tests.
 */
export interface AboutDialogProps extends AboutDialogSlotProps {
  invoke?: (name: string, args?: object) => Promise<unknown>;
  logError?: (message: string, detail?: unknown) => void;
  notifyError?: (message: string) => void;
}

const toastError = (message: string) => void toast.error(message);

/** The text of a failure: itself when it is a text, else its message. */
function failureText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

function isDataDirs(value: unknown): value is DataDirs {
  const dirs = value as Partial<DataDirs> | null;
  return (
    typeof dirs?.webviewDir === "string" && typeof dirs.dataDir === "string"
  );
}

const LOADING = "加载中…";

const STORAGE_TEXT =
  "草稿与配置在本地数据库（IndexedDB / localStorage），图片、附件、视频以文件形式存放在应用数据目录，点击路径可直接打开对应文件夹：";
const COMPONENTS_TEXT =
  "React 18、Dexie 4、CodeMirror 6、turndown 与 turndown-plugin-gfm、react-markdown（unified、remark-gfm、remark-breaks、remark-rehype、rehype-raw）、react-syntax-highlighter（Prism / refractor，One Light 与 One Dark 主题）、markmap-lib 与 markmap-view（d3）、react-hot-toast、Font Awesome 免费图标；桌面端基于 GTK 3 与 WebKitGTK。";
const DEPLOYMENT_TEXT =
  "如需把笔记同步到知识库，可部署知识库服务端 Corvina 与 kestrelpad-middleware 中间件服务，并在「设置」中填写中间件地址；不部署时，本程序作为纯本地桌面应用使用，草稿与媒体文件都保存在本机。";
const PRESENTATION_TEXT =
  "支持字体缩放（工具栏 A+/A-）与实时预览全屏展示时继续放大1~2倍：全屏下可在 「滚动」与「演示（PPT 翻页）」两种模式间切换，适合投屏汇报展示，实现缩写即所示； 两种模式右侧均提供半透明目录导航，点击标题跳转并高亮， 滚动模式高亮随正文滚动自动跟随。";
const PASTE_TEXT =
  "Word 或网页中的图文复制粘贴到编辑器时，文字保留格式，图片自动保存到本地并 按真实内容识别格式（webp / png / jpeg / gif 等）；正文以";
const EDITOR_TEXT =
  "支持拖动选中文本移动/复制（与拖曳视频上传冲突，本功能消失）；鼠标中键长按拖拽支持列（矩形/垂直）选择。";
const FONTS_TEXT =
  "编辑器中文采用微软雅黑（Microsoft YaHei），英文、数字与符号采用 Times New Roman。";
const EXPORT_HINT =
  " 两个目录， 或通过「文件 → 导出为 Markdown 文件 / 导出压缩包」导出单篇笔记。";

/**
 * The backup hint names the two folders the host reports for this machine;
 * before they are known it points at the two lines above.
 */
export function backupHint(dirs: DataDirs | null): string {
  return dirs
    ? `备份方法：复制上面 ${dirs.webviewDir} 与 ${dirs.dataDir}${EXPORT_HINT}`
    : `备份方法：复制上面${EXPORT_HINT}`;
}

export function AboutDialog({
  close,
  invoke = hostInvoke,
  logError = hostLogError,
  notifyError = toastError,
}: AboutDialogProps) {
  const [dirs, setDirs] = useState<DataDirs | null>(null);

  // Asked once per opening (the props the dialog opened with); a failure is
  // only logged and the lines keep showing that they load.
  useEffect(() => {
    let open = true;
    invoke("get_data_dirs").then(
      (answer) => {
        if (!isDataDirs(answer)) logError("获取数据目录失败", answer);
        else if (open) setDirs(answer);
      },
      (error: unknown) => logError("获取数据目录失败", failureText(error)),
    );
    return () => {
      open = false;
    };
  }, []);

  const openFolder = (path: string) => {
    invoke("open_local_file", { path }).catch((error: unknown) => {
      logError("打开本地路径失败", failureText(error));
      notifyError(`打开目录失败：${failureText(error)}`);
    });
  };

  const openDocumentation = () => {
    invoke("open_url", { url: DOCUMENTATION_URL }).catch((error: unknown) => {
      logError("打开链接失败", failureText(error));
      notifyError(`打开链接失败：${failureText(error)}`);
    });
  };

  const folder = (path: string | undefined, suffix = "") =>
    path === undefined ? (
      <div className="kp-about-path">{LOADING}</div>
    ) : (
      <div className="kp-about-path">
        <button
          type="button"
          className="kp-about-path-button"
          title="点击打开目录"
          onClick={() => openFolder(path)}
        >
          {path}
        </button>
        {suffix}
      </div>
    );

  return (
    <DialogBox label="关于" onClose={close} className="kp-about">
      <header className="kp-about-header">
        <h2>渠岚录 KestrelPad</h2>
        <p>版本 0.1.0 · 面向水利设计院总工的桌面笔记与知识发布工具</p>
      </header>
      <div className="kp-about-body">
        <Section title="1. 详细介绍">
          文档地址：
          <a
            href={DOCUMENTATION_URL}
            onClick={(event) => {
              event.preventDefault();
              openDocumentation();
            }}
          >
            {DOCUMENTATION_URL}
          </a>
        </Section>
        <Section title="2. 本地数据存储与备份">
          <p>{STORAGE_TEXT}</p>
          {folder(dirs?.webviewDir)}
          {folder(dirs?.dataDir, "（images/、attachments/、videos/）")}
          <p>{backupHint(dirs)}</p>
        </Section>
        <Section title="3. 使用到的开源组件">{COMPONENTS_TEXT}</Section>
        <Section title="4. 部署说明">{DEPLOYMENT_TEXT}</Section>
        <Section title="5. 展示特性">{PRESENTATION_TEXT}</Section>
        <Section title="6. 图文粘贴">
          {PASTE_TEXT} <code>localimage://</code>
          {" 占位符引用，发布时自动上传到目标项目。"}
        </Section>
        <Section title="7. 编辑器操作">{EDITOR_TEXT}</Section>
        <Section title="8. 思维导图">
          {"使用 "}
          <code>```mindmap</code>
          {" 代码块渲染思维导图；支持 "}
          <code>```mindmap&gt;600</code>
          {" 语法设置预览高度（默认 400px）。"}
        </Section>
        <Section title="9. 代码高亮">
          {"支持多种代码语言语法高亮与深浅色主题切换。"}
        </Section>
        <Section title="10. 字体">{FONTS_TEXT}</Section>
        <Section title="11. 检索">
          {
            "全文检索可检索正文并高亮关键字；普通筛选按标题、项目、标签过滤笔记。"
          }
        </Section>
        <Section title="12. 离线资源">
          {"离线状态下上传的图片、附件与视频暂存于本地应用数据目录（"}
          <code>images/</code>
          {"、"}
          <code>attachments/</code>
          {"、"}
          <code>videos/</code>
          {"， 正文以 "}
          <code>localimage://</code>
          {"、"}
          <code>localattachment://</code>
          {"、"}
          <code>videofile://</code>
          {
            " 占位符引用），发布时图片/附件/视频再上传至 服务端，其中视频上传后在正文内联播放。"
          }
        </Section>
        <Section title="13. 代码结构说明（开发者）">
          <ul>
            <li>编辑器模板与片段文字：page/src/lib/templates.ts</li>
            <li>
              顶部栏（项目、阶段、标段、专业等）：page/src/components/projectbar/
            </li>
            <li>
              编辑器预置文字：page/src/components/editor/welcome.ts；字体：page/src/components/editor/theme.ts
            </li>
            <li>
              分类取值（page/src/lib/categories.ts）必须与中间件服务（tools/middleware/categories.cpp）保持一致，只能两边同时修改，不可只改一侧。
            </li>
          </ul>
        </Section>
      </div>
    </DialogBox>
  );
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="kp-about-section">
      <h3>{title}</h3>
      <div className="kp-about-text">{children}</div>
    </section>
  );
}

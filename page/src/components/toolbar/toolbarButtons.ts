import {
  faArrowUpRightFromSquare,
  faBars,
  faBold,
  faClockRotateLeft,
  faCode,
  faDroplet,
  faEye,
  faFileCode,
  faFileLines,
  faFillDrip,
  faFloppyDisk,
  faFont,
  faGlobe,
  faGripLines,
  faImage,
  faItalic,
  faLink,
  faListOl,
  faListUl,
  faMaximize,
  faNetworkWired,
  faPaperclip,
  faPaperPlane,
  faPenToSquare,
  faQuoteRight,
  faRotateLeft,
  faRotateRight,
  faSquareCheck,
  faStrikethrough,
  faSubscript,
  faSuperscript,
  faTable,
  faTableColumns,
  faTextHeight,
  faUnderline,
  faVideo,
  type IconDefinition,
} from "@fortawesome/free-solid-svg-icons";

export type ToolbarAction =
  | "save"
  | "undo"
  | "redo"
  | "fontName"
  | "fontSize"
  | "background"
  | "textColor"
  | "bold"
  | "italic"
  | "underline"
  | "strikethrough"
  | "subscript"
  | "superscript"
  | "todo"
  | "h1"
  | "h2"
  | "ul"
  | "ol"
  | "hr"
  | "link"
  | "refLink"
  | "images"
  | "code"
  | "codeBlock"
  | "table"
  | "quote"
  | "attachment"
  | "draw"
  | "template"
  | "mindmap"
  | "video"
  | "iframe"
  | "preview"
  | "publish"
  | "livePreview"
  | "history"
  | "sidebar"
  | "fullscreen";

export interface ToolbarButton {
  label: string;
  action: ToolbarAction;
  /** A Font Awesome icon, or the text of a text icon. */
  icon: IconDefinition | string;
}

export interface ToolbarGroup {
  color: string;
  buttons: readonly ToolbarButton[];
}

/** What a wrapping button puts around the selection (or its placeholder). */
export const WRAPS: Partial<
  Record<ToolbarAction, { prefix: string; suffix: string; placeholder: string }>
> = {
  bold: { prefix: "**", suffix: "**", placeholder: "加粗文字" },
  italic: { prefix: "*", suffix: "*", placeholder: "斜体文字" },
  underline: { prefix: "<u>", suffix: "</u>", placeholder: "下划线文字" },
  strikethrough: { prefix: "~~", suffix: "~~", placeholder: "删除线文字" },
  subscript: { prefix: "<sub>", suffix: "</sub>", placeholder: "下标" },
  superscript: { prefix: "<sup>", suffix: "</sup>", placeholder: "上标" },
  link: { prefix: "[", suffix: "](url)", placeholder: "链接文字" },
  refLink: { prefix: "[", suffix: "][ref]", placeholder: "链接文字" },
  code: { prefix: "`", suffix: "`", placeholder: "代码" },
};

/** What a line-prefix button puts at the start of every selected line. */
export const LINE_PREFIXES: Partial<Record<ToolbarAction, string>> = {
  todo: "- [ ] ",
  h1: "# ",
  h2: "## ",
  ul: "- ",
  ol: "1. ",
  quote: "> ",
};

/** The eight button groups, in order. */
export const TOOLBAR_GROUPS: readonly ToolbarGroup[] = [
  {
    color: "#6366f1",
    buttons: [
      { label: "保存", action: "save", icon: faFloppyDisk },
      { label: "撤销", action: "undo", icon: faRotateLeft },
      { label: "重做", action: "redo", icon: faRotateRight },
    ],
  },
  {
    color: "#f43f5e",
    buttons: [
      { label: "字体", action: "fontName", icon: faFont },
      { label: "字号", action: "fontSize", icon: faTextHeight },
      { label: "背景色", action: "background", icon: faFillDrip },
      { label: "文字颜色", action: "textColor", icon: faDroplet },
    ],
  },
  {
    color: "#f59e0b",
    buttons: [
      { label: "加粗", action: "bold", icon: faBold },
      { label: "斜体", action: "italic", icon: faItalic },
      { label: "下划线", action: "underline", icon: faUnderline },
      { label: "删除线", action: "strikethrough", icon: faStrikethrough },
      { label: "下标", action: "subscript", icon: faSubscript },
      { label: "上标", action: "superscript", icon: faSuperscript },
      { label: "待办", action: "todo", icon: faSquareCheck },
    ],
  },
  {
    color: "#10b981",
    buttons: [
      { label: "一级标题", action: "h1", icon: "H1" },
      { label: "二级标题", action: "h2", icon: "H2" },
      { label: "无序列表", action: "ul", icon: faListUl },
      { label: "有序列表", action: "ol", icon: faListOl },
      { label: "分割线", action: "hr", icon: faGripLines },
    ],
  },
  {
    color: "#8b5cf6",
    buttons: [
      { label: "插入链接", action: "link", icon: faLink },
      { label: "引用链接", action: "refLink", icon: faArrowUpRightFromSquare },
      { label: "图片", action: "images", icon: faImage },
      { label: "行内代码", action: "code", icon: faCode },
      { label: "代码块", action: "codeBlock", icon: faFileCode },
      { label: "表格", action: "table", icon: faTable },
      { label: "引用", action: "quote", icon: faQuoteRight },
    ],
  },
  {
    color: "#06b6d4",
    buttons: [
      { label: "附件", action: "attachment", icon: faPaperclip },
      { label: "画图", action: "draw", icon: faPenToSquare },
      { label: "模版", action: "template", icon: faFileLines },
      { label: "思维导图", action: "mindmap", icon: faNetworkWired },
    ],
  },
  {
    color: "#f59e0b",
    buttons: [
      { label: "插入视频", action: "video", icon: faVideo },
      { label: "内嵌网页", action: "iframe", icon: faGlobe },
    ],
  },
  {
    color: "#ef4444",
    buttons: [
      { label: "预览", action: "preview", icon: faEye },
      { label: "发布", action: "publish", icon: faPaperPlane },
      { label: "实时预览", action: "livePreview", icon: faTableColumns },
      { label: "修改历史", action: "history", icon: faClockRotateLeft },
      { label: "边栏", action: "sidebar", icon: faBars },
      { label: "全屏", action: "fullscreen", icon: faMaximize },
    ],
  },
];

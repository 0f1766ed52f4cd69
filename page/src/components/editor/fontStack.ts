// The editor's font stack: Latin text in Times New Roman, Chinese in the
// system's Chinese faces, a serif face where none of them is installed.
export const EDITOR_FONT_STACK =
  '"Times New Roman", "Microsoft YaHei", "Noto Sans SC", "PingFang SC", "Hiragino Sans GB", serif';

// Stand-ins drawn where no component has been given for a region yet.

import type { ShellSlots } from "./types";

const region = (name: string, className: string) =>
  function Placeholder() {
    return <div className={`slot-placeholder ${className}`} data-slot={name} />;
  };

export const placeholderSlots: ShellSlots = {
  metadataBar: region("metadata-bar", "shell-metadata-bar"),
  toolbar: region("toolbar", "shell-toolbar"),
  sidebar: region("sidebar", "shell-sidebar"),
  preview: region("preview", "shell-preview"),
  presentation: region("presentation", "shell-presentation"),
  settingsDialog: () => null,
  aboutDialog: () => null,
};

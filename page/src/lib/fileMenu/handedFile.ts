// A file the desktop handed to the program (a double-click in the file
// manager, or `kestrelpad NOTE.md`): the host reads it and sends the page an
// "open-file" event with its text, or with why it could not be read.

export type HandedFile =
  { path: string; content: string } | { path: string; error: string };

/** The event's payload as a HandedFile, or null when it is not one. */
export function handedFileFrom(payload: unknown): HandedFile | null {
  if (typeof payload !== "object" || payload === null) return null;
  const { path, content, error } = payload as Record<string, unknown>;
  if (typeof path !== "string") return null;
  if (typeof content === "string") return { path, content };
  if (typeof error === "string") return { path, error };
  return null;
}

/** The last part of a path, for messages. */
export function handedFileName(file: HandedFile): string {
  return file.path.split("/").filter(Boolean).pop() ?? file.path;
}

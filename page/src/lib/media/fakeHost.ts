// Test helper: an in-memory stand-in for the native host's media commands and
// its loopback file server, and a media store on a fresh fake IndexedDB.

import { IDBFactory, IDBKeyRange } from "fake-indexeddb";
import { KestrelpadDB } from "../db";
import { createMediaStore } from "./store";

export interface FakeHostOptions {
  /** Command name → error text it rejects with. */
  failing?: Record<string, string>;
  /** Addresses import_url_image can fetch: bytes and MIME type. */
  web?: Record<string, { bytes: number[]; mime: string }>;
  /** Files import_dropped_file accepts: kind of each path. */
  droppable?: Record<string, string>;
  /** Answer of import_video_file (null: the dialog is cancelled). */
  pickedVideo?: string | null;
}

export function createFakeHost(options: FakeHostOptions = {}) {
  const files = new Map<string, Uint8Array<ArrayBuffer>>();
  /** When each file was last written (list_media_files), and when this run began. */
  const modifiedAt = new Map<string, number>();
  const run = { startedAt: 1700000000000, clock: 1700000000000 };
  const calls: { name: string; args: Record<string, unknown> }[] = [];
  let counter = 0;
  const dirs = { image: "images", attachment: "attachments", video: "videos" };
  const store = (dir: string, name: string, bytes: Uint8Array<ArrayBuffer>) => {
    const base = name.split(/[\\/]/).pop() || "file";
    const path = `/data/${dir}/${++counter}_${base}`;
    files.set(path, bytes);
    modifiedAt.set(path, ++run.clock);
    return path;
  };
  /** Where each staging command that takes a file's bytes stores them. */
  const stagingDirs: Record<string, string> = {
    import_image_file: "images",
    import_attachment_file: "attachments",
    import_video_file_data: "videos",
  };

  /** Records a call; throws the error text the options give its command. */
  function called(name: string, args: Record<string, unknown>) {
    calls.push({ name, args });
    const failure = options.failing?.[name];
    if (failure !== undefined) throw failure;
  }

  async function invokeWithBytes<T>(
    name: string,
    args: object,
    bytes: Blob,
  ): Promise<T> {
    const a = args as Record<string, unknown>;
    called(name, a);
    const dir = stagingDirs[name];
    if (!dir) throw `Command ${name} takes no request body`;
    const fileName = String(a.name);
    const path = store(
      dir,
      fileName,
      new Uint8Array(await bytes.arrayBuffer()),
    );
    return { name: fileName, path } as T;
  }

  async function invoke<T>(name: string, args: object = {}): Promise<T> {
    const a = args as Record<string, unknown>;
    called(name, a);
    const answer = (value: unknown) => value as T;
    switch (name) {
      case "import_url_image": {
        const src = String(a.src);
        const found = options.web?.[src];
        if (!src.startsWith("http://") && !src.startsWith("https://"))
          throw "不支持的图片地址";
        if (!found) throw "下载图片失败: HTTP 404";
        const path = store("images", "image.png", Uint8Array.from(found.bytes));
        return answer({
          name: "image.png",
          path,
          mime: found.mime,
          size: found.bytes.length,
        });
      }
      case "import_video_file": {
        if (!options.pickedVideo) return answer(null);
        const path = store("videos", options.pickedVideo, new Uint8Array([1]));
        return answer({ name: options.pickedVideo, path });
      }
      case "import_dropped_file": {
        const source = String(a.path);
        const kind = options.droppable?.[source];
        if (!kind) return answer(null);
        const fileName = source.split("/").pop()!;
        const dir = dirs[kind as keyof typeof dirs] ?? "attachments";
        return answer({
          kind,
          name: fileName,
          path: store(dir, fileName, new Uint8Array([2])),
        });
      }
      case "delete_local_file":
        files.delete(String(a.path));
        modifiedAt.delete(String(a.path));
        return answer(null);
      case "list_media_files":
        return answer({
          startedAt: run.startedAt,
          files: [...files.keys()].map((path) => ({
            path,
            modifiedAt: modifiedAt.get(path) ?? 0,
          })),
        });
      case "open_local_file":
      case "save_local_file":
      case "log_to_file":
        return answer(null);
      default:
        throw `Command ${name} not found`;
    }
  }

  const fileUrl = (path: string) =>
    "http://127.0.0.1:9/token" +
    path.split("/").map(encodeURIComponent).join("/");

  async function fetchFile(input: RequestInfo | URL): Promise<Response> {
    const url = String(input);
    const prefix = "http://127.0.0.1:9/token";
    const path = url.startsWith(prefix)
      ? decodeURIComponent(url.slice(prefix.length))
      : "";
    const bytes = files.get(path);
    return {
      ok: bytes !== undefined,
      status: bytes ? 200 : 404,
      blob: async () =>
        new Blob([bytes ?? new TextEncoder().encode("not found")]),
    } as unknown as Response;
  }

  return {
    files,
    modifiedAt,
    run,
    calls,
    invoke,
    invokeWithBytes,
    fileUrl,
    fetch: fetchFile as typeof fetch,
    commands: () => calls.map((c) => c.name),
  };
}

export type FakeHost = ReturnType<typeof createFakeHost>;

export function freshDb(): KestrelpadDB {
  return new KestrelpadDB("kestrelpad", {
    indexedDB: new IDBFactory(),
    IDBKeyRange,
  });
}

/** A media store on a fresh database and the given fake host. */
export function createTestMediaStore(host: FakeHost, db = freshDb()) {
  let n = 0;
  const store = createMediaStore({
    db,
    invoke: host.invoke,
    invokeWithBytes: host.invokeWithBytes,
    fileUrl: host.fileUrl,
    fetch: host.fetch,
    now: () => 1700000000000 + n,
    newId: () => `id${++n}`,
  });
  return { store, db };
}

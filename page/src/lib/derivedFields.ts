// Fields a table's records carry for its indexes only: made from the record on
// every write, and hidden from every read, so a record stays what its writers
// wrote. Used for the drafts' media links (media/draftLinks.ts) and list
// entries (draftSummaries.ts).

import type {
  DBCore,
  DBCoreCursor,
  DBCoreMutateRequest,
  DBCoreTable,
  IndexableType,
  Middleware,
  Table,
} from "dexie";

type Stored = Record<string, unknown>;

export interface DerivedFields {
  /** The middleware's name in Dexie's stack. */
  name: string;
  table: string;
  /** The fields `derive` adds, removed from every record read. */
  fields: readonly string[];
  /** The record to store for the record written: its own fields and the derived ones. */
  derive(value: Stored): Stored;
}

/** Keeps the derived fields of every record written and hides them from readers. */
export function derivedFieldsMiddleware({
  name,
  table: tableName,
  fields,
  derive,
}: DerivedFields): Middleware<DBCore> {
  const hide = <T>(value: T): T => {
    if (value === null || typeof value !== "object") return value;
    if (!fields.some((field) => field in value)) return value;
    const copy = { ...value } as Stored;
    for (const field of fields) delete copy[field];
    return copy as T;
  };
  const hideInCursor = (cursor: DBCoreCursor): DBCoreCursor =>
    Object.create(cursor, {
      value: { get: () => hide(cursor.value) },
    }) as DBCoreCursor;
  const wrap = (table: DBCoreTable): DBCoreTable => ({
    ...table,
    mutate(req: DBCoreMutateRequest) {
      if (req.type !== "add" && req.type !== "put") return table.mutate(req);
      return table.mutate({ ...req, values: req.values.map(derive) });
    },
    get: (req) => table.get(req).then(hide),
    getMany: (req) => table.getMany(req).then((values) => values.map(hide)),
    async query(req) {
      const res = await table.query(req);
      return req.values ? { ...res, result: res.result.map(hide) } : res;
    },
    async openCursor(req) {
      const cursor = await table.openCursor(req);
      return cursor && req.values ? hideInCursor(cursor) : cursor;
    },
  });
  return {
    stack: "dbcore",
    name,
    create: (down) => ({
      ...down,
      table: (name) =>
        name === tableName ? wrap(down.table(name)) : down.table(name),
    }),
  };
}

export interface RewriteOptions {
  /** Records rewritten per transaction. */
  chunk?: number;
  /** Awaited between chunks, so that the page's own work goes first. */
  pause?: () => Promise<void>;
}

/**
 * Writes the records of `keys` back as they are, so that the middleware makes
 * their derived fields: a chunk of records per transaction, each read and
 * written back whole within one transaction, so a save of the same record
 * meanwhile is never undone. Resolves with the number of keys.
 */
export async function rewriteRecords(
  table: Table,
  keys: readonly IndexableType[],
  { chunk = 50, pause = () => Promise.resolve() }: RewriteOptions = {},
): Promise<number> {
  for (let i = 0; i < keys.length; i += chunk) {
    if (i > 0) await pause();
    await table
      .where(":id")
      .anyOf(keys.slice(i, i + chunk))
      .modify(() => {});
  }
  return keys.length;
}

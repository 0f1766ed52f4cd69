import { useEffect, useState } from "react";

/**
 * The answer of an asynchronous lookup for `id`, or null until it arrives (and
 * for ever when there is none or it fails). An answer that comes after the
 * view was removed, or after its id changed, is discarded; a successful one is
 * not asked again while the view shows the same id.
 */
export function useMediaLookup<T>(
  id: string,
  lookup: (id: string) => Promise<T | null>,
): T | null {
  const [found, setFound] = useState<{ id: string; value: T } | null>(null);
  useEffect(() => {
    let current = true;
    lookup(id).then(
      (value) => {
        if (current && value !== null) setFound({ id, value });
      },
      () => {
        // A failed lookup leaves the placeholder, like a missing record.
      },
    );
    return () => {
      current = false;
    };
  }, [id, lookup]);
  return found && found.id === id ? found.value : null;
}

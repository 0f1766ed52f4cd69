// A load whose result every caller shares: the first call starts it, later
// calls get the same promise. A load that failed is forgotten, so that the
// next call tries again (a chunk that could not be fetched, say).

/** Returns a function that runs the `load` it is given once and shares its result, until a load fails. */
export function sharedLoad<T>(): (load: () => Promise<T>) => Promise<T> {
  let loading: Promise<T> | null = null;
  return (load) => {
    loading ??= load().catch((err: unknown) => {
      loading = null;
      throw err;
    });
    return loading;
  };
}

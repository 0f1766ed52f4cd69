// Ids of new media records.

interface RandomSource {
  randomUUID?: () => string;
}

/**
 * A random UUID when the platform's cryptographic facility offers one;
 * otherwise the milliseconds since 1970, "_" and the base-36 digits of a
 * random fraction. Both forms use only characters that links can name.
 */
export function newMediaId(
  source: RandomSource | null = globalThis.crypto ?? null,
  now: () => number = Date.now,
  random: () => number = Math.random,
): string {
  try {
    if (typeof source?.randomUUID === "function") return source.randomUUID();
  } catch {
    // A failing facility counts as none.
  }
  return `${now()}_${random().toString(36).slice(2)}`;
}

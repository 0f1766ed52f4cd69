// Random numbers for the fault runs from a small generator of their own, so
// that the seed a run prints repeats it (KP_KILL_SEED).
export function seededRandom(seed = Number(process.env.KP_KILL_SEED ?? Date.now() % 100000)) {
  const firstSeed = seed;
  const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  return { random, firstSeed };
}

// An object whose asynchronous methods can be called before the object itself
// exists: each call waits for it to be made, then calls the same method on it.

import { sharedLoad } from "./sharedLoad";

/** The members of T that return promises, as they are called through a stand-in. */
type AsyncMethodsOf<T> = {
  [K in keyof T]: T[K] extends (...args: infer A) => Promise<infer R>
    ? (...args: A) => Promise<R>
    : never;
};

/**
 * A stand-in for the object `make` resolves with (made once, on the first
 * call). `methods` names every method the stand-in offers, all asynchronous.
 * Calls reach the object in the order they were made, also when made before
 * it exists; a failure to make it rejects the calls waiting for it, and the
 * next call tries again.
 */
export function deferredMethods<T extends AsyncMethodsOf<T>>(
  make: () => Promise<T>,
  methods: Record<keyof T, true>,
): T {
  const made = sharedLoad<T>();
  const target = () => made(make);
  const standIn = {} as Record<keyof T, unknown>;
  for (const name of Object.keys(methods) as (keyof T)[])
    standIn[name] = (...args: unknown[]) =>
      target().then((object) =>
        (object[name] as (...a: unknown[]) => Promise<unknown>)(...args),
      );
  return standIn as T;
}

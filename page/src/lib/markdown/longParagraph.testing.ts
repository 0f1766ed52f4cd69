// Lines of one long paragraph for tests: inline syntax that runs from one
// line into the next (strong emphasis, code spans, inline HTML), links,
// literal addresses, a reference, loose stars and hard breaks.
export function spanningParagraphLines(count: number): string[] {
  return Array.from({ length: count }, (_, i) =>
    i % 5 === 0
      ? `Line ${i} opens **bold that`
      : i % 5 === 1
        ? `runs on** and a \`code span`
        : i % 5 === 2
          ? `over lines\` then a [link ${i}](https://x.invalid/${i}) and *em*`
          : i % 5 === 3
            ? `text ${i} with www.x.invalid/${i} ~~gone~~ [r7] <b>html\\`
            : `so </b> ends a hard break and 2 * 3 _x_ words  `,
  );
}

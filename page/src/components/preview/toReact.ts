import type { Root } from "hast";
import { toJsxRuntime, type Components } from "hast-util-to-jsx-runtime";
import { Fragment, jsx, jsxs } from "react/jsx-runtime";

/** React elements of a rendered tree, drawn with the renderer table. */
export function toReact(tree: Root, renderers: Partial<Components>) {
  return toJsxRuntime(tree, {
    Fragment,
    jsx,
    jsxs,
    components: renderers,
    ignoreInvalidStyle: true,
    passKeys: true,
    passNode: true,
  });
}

import type { Link, Nodes, Parent, PhrasingContent, Root } from "mdast";

const SCHEME_BEFORE = /(?:^|[^A-Za-z0-9])(mailto|xmpp):$/;
/** An XMPP address may go on with one resource: "/" and letters, digits, "@" and ".". */
const RESOURCE = /^\/[A-Za-z0-9@.]*[A-Za-z0-9@]/;

/** Whether `source` may hold an address written with its scheme. */
export function mayHoldProtocolAutolinks(source: string): boolean {
  return source.includes("mailto:") || source.includes("xmpp:");
}

/** A link made from a bare e-mail address: its target is "mailto:" and its text. */
function emailLiteral(node: PhrasingContent | undefined): string | null {
  if (node?.type !== "link" || node.children.length !== 1) return null;
  const text = node.children[0];
  if (text.type !== "text" || node.url !== `mailto:${text.value}`) return null;
  return text.value;
}

function plainText(node: PhrasingContent): string | null {
  if (node.type === "text") return node.value;
  return emailLiteral(node);
}

/**
 * Takes "mailto:" and "xmpp:" written right before a linked bare e-mail
 * address into the link, in place: "mailto:a@b.c" is one link to
 * mailto:a@b.c, and "xmpp:a@b.c/res" one link to xmpp:a@b.c/res. The
 * address itself was already linked as a bare e-mail address; without this
 * the scheme would stay text in front of a mailto: link.
 */
export function joinProtocolAutolinks(tree: Root): void {
  walk(tree);
}

function walk(parent: Parent): void {
  const children = parent.children as PhrasingContent[];
  for (let i = 0; i < children.length; i++) {
    const child = children[i] as Nodes;
    if (child.type === "link" || child.type === "inlineCode") continue;
    if ("children" in child) {
      walk(child);
      continue;
    }
    if (child.type !== "text") continue;
    const email = emailLiteral(children[i + 1]);
    const scheme = email === null ? null : SCHEME_BEFORE.exec(child.value);
    if (!scheme) continue;
    const link = children[i + 1] as Link;
    let target = `${scheme[1]}:${email}`;
    if (scheme[1] === "xmpp") target += takeResource(children, i + 2);
    link.url = target;
    link.children = [{ type: "text", value: target }];
    child.value = child.value.slice(0, -(scheme[1].length + 1));
    if (child.value === "") {
      children.splice(i, 1);
      i--;
    }
  }
}

/** Removes the resource that follows an XMPP address from the nodes from `start` on, and returns it. */
function takeResource(children: PhrasingContent[], start: number): string {
  let following = "";
  for (let j = start; j < children.length; j++) {
    const text = plainText(children[j]);
    if (text === null) break;
    following += text;
  }
  const match = RESOURCE.exec(following);
  if (!match) return "";
  let left = match[0].length;
  while (left > 0) {
    const node = children[start];
    const text = plainText(node)!;
    if (text.length <= left) {
      children.splice(start, 1);
      left -= text.length;
    } else {
      // The rest of a node that is only partly taken stays as text.
      children[start] = { type: "text", value: text.slice(left) };
      left = 0;
    }
  }
  return match[0];
}

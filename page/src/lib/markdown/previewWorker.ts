/// <reference lib="webworker" />
// The preview's Markdown work for long notes, off the page's thread: the page
// sends the body whenever it changes and draws what comes back, so parsing a
// long note never stands between a keystroke and its frame.

import { PreviewDocument } from "./previewDocument";
import {
  TreeShipper,
  type RenderAnswer,
  type RenderRequest,
} from "./previewTransfer";

/** Parsing for the first answer: the top of the note, at once. */
const FIRST_MS = 20;
/**
 * Parsing between two answers, so the page fills in as it goes. Every answer
 * costs a pass over all blocks on both sides, so the stretches grow as the
 * render goes on. Between them the worker looks at its messages: a newer
 * body replaces the current one.
 */
const SEND_FIRST_MS = 100;
const SEND_GROWTH = 1.5;
const SEND_MAX_MS = 800;

const scope = self as unknown as DedicatedWorkerGlobalScope;
const doc = new PreviewDocument();
const shipper = new TreeShipper();
let latest: RenderRequest | null = null;
let running = false;

// A message task between slices lets a newer request arrive first.
const channel = new MessageChannel();
channel.port1.onmessage = () => step();
const yieldThen = () => channel.port2.postMessage(0);

let current: {
  request: RenderRequest;
  sentOnce: boolean;
  sendEvery: number;
} | null = null;

function send(answer: RenderAnswer): void {
  scope.postMessage(answer);
}

function step(): void {
  const request = latest;
  if (!request) {
    running = false;
    return;
  }
  if (current?.request !== request)
    current = { request, sentOnce: false, sendEvery: SEND_FIRST_MS };
  if (!current.sentOnce) {
    const render = doc.render(request.body, request.highlight, FIRST_MS);
    current.sentOnce = true;
    send(shipper.ship(request.request, render));
    if (render.complete) return finish();
    return yieldThen();
  }
  doc.parseAhead(request.body, current.sendEvery);
  current.sendEvery = Math.min(SEND_MAX_MS, current.sendEvery * SEND_GROWTH);
  const render = doc.render(request.body, request.highlight, 0);
  send(shipper.ship(request.request, render));
  if (render.complete) return finish();
  yieldThen();
}

function finish(): void {
  if (current && latest === current.request) latest = null;
  running = false;
  if (latest) start();
}

function start(): void {
  if (running) return;
  running = true;
  yieldThen();
}

scope.onmessage = (event: MessageEvent<RenderRequest>) => {
  latest = event.data;
  start();
};

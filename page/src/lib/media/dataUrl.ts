// Turning picture sources and files into bytes and Base64 text.

import { extensionForMime } from "./mime";

export const INVALID_DATA_URL = "invalid data URL";
export const BLOB_FETCH_FAILED = "blob fetch failed";

const DATA_URL = /^data:([^;,]+)?(;base64)?,([\s\S]*)$/;

function decodeBase64(payload: string): Uint8Array<ArrayBuffer> {
  const binary = atob(payload);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/**
 * A file from a data URL: "data:", an optional media type (default
 * "image/png"), an optional ";base64", ",", the payload. Base64 payloads are
 * decoded; others are percent-decoded and encoded as UTF-8. The file is named
 * "image." plus the extension of its type. Anything else, including a
 * parameter such as a charset, fails with "invalid data URL".
 */
export function parseDataUrl(text: string): File {
  const match = DATA_URL.exec(text);
  if (!match) throw new Error(INVALID_DATA_URL);
  const type = match[1] ?? "image/png";
  let bytes: Uint8Array<ArrayBuffer>;
  try {
    bytes = match[2]
      ? decodeBase64(match[3])
      : new TextEncoder().encode(decodeURIComponent(match[3]));
  } catch {
    throw new Error(INVALID_DATA_URL);
  }
  return new File([bytes], `image.${extensionForMime(type)}`, { type });
}

/** The body behind a blob: address as a file "image.<ext>" of its type (or image/png). */
export async function fetchBlobAsFile(
  url: string,
  fetchFn: typeof fetch = fetch,
): Promise<File> {
  const response = await fetchFn(url);
  if (!response.ok) throw new Error(BLOB_FETCH_FAILED);
  const blob = await response.blob();
  return new File([blob], `image.${extensionForMime(blob.type)}`, {
    type: blob.type || "image/png",
  });
}

/**
 * Standard Base64 of a file's bytes, as the host's staging commands take it:
 * the text after the first comma of the file's data URL.
 */
export function fileToBase64(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = String(reader.result ?? "");
      const comma = url.indexOf(",");
      resolve(comma === -1 ? url : url.slice(comma + 1));
    };
    reader.onerror = () => reject(reader.error ?? new Error("read failed"));
    reader.readAsDataURL(file);
  });
}

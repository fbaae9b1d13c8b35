// Which views a body offers, from its media type and what its bytes turned out to be.
import { bodyIsInline } from "../../../../services/responseBodies";
import type { HttpResponse } from "../../../../types/request";

export type ViewMode = "Tree" | "Pretty" | "Raw" | "Preview" | "Hex";
export type BodyKind = "json" | "not-json" | "xml" | "html" | "image" | "text" | "binary";

const IMAGE_TYPES = new Set([
  "image/png",
  "image/jpeg",
  "image/gif",
  "image/webp",
  "image/svg+xml",
]);

/** "type/subtype" in lower case, parameters dropped; "" when there is none. */
export function mediaType(contentType: string | undefined): string {
  return (contentType ?? "").split(";")[0].trim().toLowerCase();
}

function claimsJson(type: string): boolean {
  return type === "application/json" || type.endsWith("+json") || type === "text/json";
}

/** Text that decoding had to repair, or that holds NUL, is taken for binary data. */
function looksBinary(text: string): boolean {
  const head = text.slice(0, 8192);
  return head.includes("\u0000") || head.includes("\uFFFD");
}

export function bodyKind(contentType: string | undefined, text: string, isJson: boolean): BodyKind {
  const type = mediaType(contentType);
  if (isJson) return "json";
  if (claimsJson(type)) return "not-json";
  if (IMAGE_TYPES.has(type)) return "image";
  if (type === "text/html" || type === "application/xhtml+xml") return "html";
  if (type.endsWith("/xml") || type.endsWith("+xml")) return "xml";
  return looksBinary(text) ? "binary" : "text";
}

/** Bodies shown from their bytes offer their text (with replacement characters) up to this size. */
export const MAX_TEXT_OF_BYTES = 16 * 1024 * 1024;

/**
 * The kind of a kept body the host found not to be text, told without its text: an image by its
 * type, else binary. Null when its text is to be read: it is inline, or its type claims a text
 * format (JSON, HTML, XML) that the text decides.
 */
export function bytesFirstKind(response: HttpResponse): BodyKind | null {
  if (response.body_binary !== true || bodyIsInline(response)) return null;
  const type = mediaType(response.headers["content-type"]);
  if (IMAGE_TYPES.has(type)) return "image";
  if (claimsJson(type) || type === "text/html" || type === "application/xhtml+xml") return null;
  if (type.endsWith("/xml") || type.endsWith("+xml")) return null;
  return "binary";
}

export function viewsFor(kind: BodyKind, compressed: boolean): ViewMode[] {
  const views: ViewMode[] = {
    json: ["Tree", "Pretty", "Raw"] as ViewMode[],
    "not-json": ["Raw"] as ViewMode[],
    // Markup opens as received, the way it always showed; layout and rendering are a choice.
    xml: ["Raw", "Pretty"] as ViewMode[],
    html: ["Raw", "Pretty", "Preview"] as ViewMode[],
    image: ["Preview", "Hex"] as ViewMode[],
    text: ["Raw"] as ViewMode[],
    binary: ["Hex", "Raw"] as ViewMode[],
  }[kind];
  // A compressed body keeps its bytes as received reachable.
  return compressed && !views.includes("Hex") ? [...views, "Hex"] : views;
}

const STORE_PREFIX = "tessarin.responseView.";

export function rememberedView(type: string, views: ViewMode[]): ViewMode {
  let stored: string | null = null;
  try {
    stored = localStorage.getItem(STORE_PREFIX + type);
  } catch {
    stored = null;
  }
  return views.find((v) => v === stored) ?? views[0];
}

export function rememberView(type: string, view: ViewMode): void {
  try {
    localStorage.setItem(STORE_PREFIX + type, view);
  } catch {
    // Storage full or refused: the choice lasts for this view only.
  }
}

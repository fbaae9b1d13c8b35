// Markup for the editor's colour layer: the text escaped, then JSON tokens wrapped in spans.
import { jsonPalette } from "../jsonPalette";

const TOKEN =
  /("(\\u[a-zA-Z0-9]{4}|\\[^u]|[^\\"])*"(\s*:)?|\b(true|false|null)\b|-?\d+(?:\.\d*)?(?:[eE][+-]?\d+)?)/g;

export function escapeMarkup(text: string): string {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

function tokenClass(token: string): string {
  if (token.startsWith('"')) return token.endsWith(":") ? jsonPalette.key : jsonPalette.string;
  if (token.includes("true") || token.includes("false")) return jsonPalette.boolean;
  if (token.includes("null")) return jsonPalette.null;
  return jsonPalette.number;
}

export function highlightJson(text: string | null | undefined): string {
  if (!text) return "";
  return escapeMarkup(text).replace(
    TOKEN,
    (token) => `<span class="${tokenClass(token)}">${token}</span>`,
  );
}

// What a history record may not keep in the clear: Authorization values, the auth tab's
// secrets and the values of variables marked secret, wherever they appear in the texts.
import type { AuthConfig } from "../requestParts/auth";
import { formEncode, percentEncode } from "../queryString";

export const MASK = "••••••";

/** Header names whose whole value is a credential. */
const CREDENTIAL_HEADERS = new Set(["authorization", "proxy-authorization"]);

export function isCredentialHeader(name: string): boolean {
  return CREDENTIAL_HEADERS.has(name.toLowerCase());
}

/**
 * The secret texts to mask, longest first so a secret that holds another is masked whole.
 * Each also in its percent-encoded forms, as it appears in a query (a row's value is
 * form-encoded, an API key percent-encoded).
 */
export function secretTexts(
  auth: Pick<AuthConfig, "type" | "token" | "password" | "value">,
  secretVariables: readonly string[],
): string[] {
  const found = new Set<string>();
  const add = (text: string) => {
    if (text === "") return;
    found.add(text);
    found.add(percentEncode(text));
    found.add(formEncode(text));
  };
  if (auth.type === "bearer") add(auth.token);
  if (auth.type === "basic") add(auth.password);
  if (auth.type === "apikey") add(auth.value);
  secretVariables.forEach(add);
  return [...found].sort((a, b) => b.length - a.length);
}

/** The text with every secret replaced by the mask. */
export function maskText(text: string, secrets: readonly string[]): string {
  let out = text;
  for (const secret of secrets) if (out.includes(secret)) out = out.split(secret).join(MASK);
  return out;
}

/** Header pairs with credential values masked whole and secrets masked in the rest. */
export function maskHeaders(
  headers: ReadonlyArray<readonly [string, string]>,
  secrets: readonly string[],
): Array<[string, string]> {
  return headers.map(([name, value]) => [
    name,
    isCredentialHeader(name) ? MASK : maskText(value, secrets),
  ]);
}

/**
 * The first `limit` bytes of the text's UTF-8 form, cut before a character that would not fit
 * whole; `truncated` says whether anything was dropped.
 */
export function truncateUtf8(text: string, limit: number): { text: string; truncated: boolean } {
  const bytes = new TextEncoder().encode(text);
  if (bytes.length <= limit) return { text, truncated: false };
  return { text: utf8Head(bytes, limit), truncated: true };
}

/** The text of at most `limit` leading bytes of UTF-8, never ending in half a character. */
export function utf8Head(bytes: Uint8Array, limit: number): string {
  let end = Math.min(bytes.length, Math.max(0, limit));
  // Back up over continuation bytes (10xxxxxx) to the start of the cut character.
  while (end > 0 && end < bytes.length && (bytes[end] & 0xc0) === 0x80) end--;
  return new TextDecoder().decode(bytes.subarray(0, end));
}

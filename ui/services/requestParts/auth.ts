// The Authorization tab: what is stored in `request_auth` and the fields it adds when sending.
//
// `auth_data` is a JSON object whose members depend on `auth_type`:
//   "bearer": {"token": text}
//   "basic":  {"username": text, "password": text}
//   "apikey": {"key": text, "value": text, "add_to": "header" | "query"}
//   "none":   {} (a row of type none may also be missing)
// The type's secret member (token, password or value) lives in the desktop's keyring when one
// is available: the stored member is then "" and the object carries "stored": "keyring"; the
// value is kept under (project, "request", request id, member name). A draft's auth_data does
// the same under the scope "draft" (see services/secrets/authSecrets.ts).
import { coreT } from "../../i18n/core";

export type AuthType = "none" | "bearer" | "basic" | "apikey";

export interface AuthConfig {
  type: AuthType;
  token: string;
  username: string;
  password: string;
  key: string;
  value: string;
  addTo: "header" | "query";
  /** Set while the secret member is in the keyring and could not be read (it is then ""). */
  inKeyring?: true;
}

/** The member of each auth type that is a secret. */
export const SECRET_MEMBER: Partial<Record<AuthType, "token" | "password" | "value">> = {
  bearer: "token",
  basic: "password",
  apikey: "value",
};

const UNREAD = {
  token: "errors.auth.unreadToken",
  password: "errors.auth.unreadPassword",
  value: "errors.auth.unreadValue",
} as const;

/** The secret member's value of the chosen type, "" when it has none. */
export function secretOf(auth: AuthConfig): string {
  const member = SECRET_MEMBER[auth.type];
  return member ? auth[member] : "";
}

export const authTypes: ReadonlyArray<{ value: AuthType; label: string }> = [
  { value: "none", label: "No Auth" },
  { value: "bearer", label: "Bearer Token" },
  { value: "basic", label: "Basic Auth" },
  { value: "apikey", label: "API Key" },
];

export const noAuth: AuthConfig = {
  type: "none",
  token: "",
  username: "",
  password: "",
  key: "",
  value: "",
  addTo: "header",
};

function text(v: unknown): string {
  return typeof v === "string" ? v : "";
}

/** From the stored columns; unknown types and unreadable data give "none". */
export function parseAuth(authType: unknown, authData: unknown): AuthConfig {
  const type = authTypes.some((t) => t.value === authType) ? (authType as AuthType) : "none";
  let data: Record<string, unknown> = {};
  if (typeof authData === "string" && authData !== "") {
    try {
      const parsed: unknown = JSON.parse(authData);
      if (typeof parsed === "object" && parsed !== null) data = parsed as Record<string, unknown>;
    } catch {
      data = {};
    }
  }
  const auth: AuthConfig = {
    type,
    token: text(data.token),
    username: text(data.username),
    password: text(data.password),
    key: text(data.key),
    value: text(data.value),
    addTo: data.add_to === "query" ? "query" : "header",
  };
  if (data.stored === "keyring") auth.inKeyring = true;
  return auth;
}

/** The marker stays only while the secret is unread and nobody typed a new one. */
function marker(auth: AuthConfig): { stored?: "keyring" } {
  return auth.inKeyring && secretOf(auth) === "" ? { stored: "keyring" } : {};
}

/** The `auth_data` text for the stored row: only the members of the chosen type. */
export function authData(auth: AuthConfig): string {
  switch (auth.type) {
    case "bearer":
      return JSON.stringify({ token: auth.token, ...marker(auth) });
    case "basic":
      return JSON.stringify({ username: auth.username, password: auth.password, ...marker(auth) });
    case "apikey":
      return JSON.stringify({
        key: auth.key,
        value: auth.value,
        add_to: auth.addTo,
        ...marker(auth),
      });
    default:
      return "{}";
  }
}

/** Base64 of the UTF-8 bytes, as Basic credentials are written. */
export function base64Utf8(value: string): string {
  let binary = "";
  for (const byte of new TextEncoder().encode(value)) binary += String.fromCharCode(byte);
  return btoa(binary);
}

export interface AuthFields {
  headers: Array<[string, string]>;
  query: Array<[string, string]>;
}

/** The fields the chosen auth adds, or the reason it cannot be sent. */
export function authFields(auth: AuthConfig): AuthFields | { error: string } {
  const lineBreak = /[\r\n\0]/;
  const member = SECRET_MEMBER[auth.type];
  if (member && marker(auth).stored) {
    return { error: coreT(UNREAD[member]) };
  }
  switch (auth.type) {
    case "bearer":
      if (lineBreak.test(auth.token)) return { error: coreT("errors.auth.tokenLineBreak") };
      return { headers: [["Authorization", `Bearer ${auth.token}`]], query: [] };
    case "basic":
      if (auth.username.includes(":")) return { error: coreT("errors.auth.basicColon") };
      if (lineBreak.test(auth.username + auth.password)) {
        return { error: coreT("errors.auth.basicLineBreak") };
      }
      return {
        headers: [["Authorization", `Basic ${base64Utf8(`${auth.username}:${auth.password}`)}`]],
        query: [],
      };
    case "apikey":
      if (auth.key === "") return { error: coreT("errors.auth.keyNoName") };
      if (auth.addTo === "query") return { headers: [], query: [[auth.key, auth.value]] };
      if (!/^[!#$%&'*+\-.^_`|~0-9A-Za-z]+$/.test(auth.key)) {
        return { error: coreT("errors.auth.keyBadName") };
      }
      if (lineBreak.test(auth.value)) return { error: coreT("errors.auth.valueLineBreak") };
      return { headers: [[auth.key, auth.value]], query: [] };
    default:
      return { headers: [], query: [] };
  }
}

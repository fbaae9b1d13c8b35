// Per-request options, stored in `request_options`; null in a member means "use the default".

export interface RequestOptions {
  timeout_ms: number | null;
  follow_redirects: boolean | null;
  max_redirects: number | null;
  verify_tls: boolean | null;
}

export const defaultOptions: RequestOptions = {
  timeout_ms: null,
  follow_redirects: null,
  max_redirects: null,
  verify_tls: null,
};

/** The defaults the stored settings give; redirects are capped at 10 unless a request says so. */
export interface OptionDefaults {
  request_timeout: number;
  follow_redirects: boolean;
  ssl_verification: boolean;
}

/** The defaults from the settings map as it is stored (missing booleans count as on). */
export function optionDefaults(settings: Record<string, unknown>): OptionDefaults {
  return {
    request_timeout: Number(settings.request_timeout),
    follow_redirects: settings.follow_redirects !== false,
    ssl_verification: settings.ssl_verification !== false,
  };
}

/** The "Maximum response size" setting, in MB of 2^20 bytes: 1 GiB unless set; at most 8 GiB. */
export const DEFAULT_MAX_RESPONSE_MB = 1024;
export const MOST_RESPONSE_MB = 8192;

/** The body limit a send gives the host; a stored value out of range counts as the default. */
export function maxResponseBytes(settingMb: unknown): number {
  const mb =
    typeof settingMb === "number" &&
    Number.isInteger(settingMb) &&
    settingMb >= 1 &&
    settingMb <= MOST_RESPONSE_MB
      ? settingMb
      : DEFAULT_MAX_RESPONSE_MB;
  return mb * 1024 * 1024;
}

export const DEFAULT_MAX_REDIRECTS = 10;
export const MOST_REDIRECTS = 100;

export interface EffectiveOptions {
  timeout_ms: number;
  follow_redirects: boolean;
  max_redirects: number;
  verify_tls: boolean;
}

export function effectiveOptions(own: RequestOptions, defaults: OptionDefaults): EffectiveOptions {
  const timeout = own.timeout_ms ?? defaults.request_timeout;
  return {
    timeout_ms: Number.isInteger(timeout) && timeout >= 0 ? timeout : 0,
    follow_redirects: own.follow_redirects ?? defaults.follow_redirects,
    max_redirects: own.max_redirects ?? DEFAULT_MAX_REDIRECTS,
    verify_tls: own.verify_tls ?? defaults.ssl_verification,
  };
}

function nullableInt(v: unknown): number | null {
  return typeof v === "number" && Number.isInteger(v) && v >= 0 ? v : null;
}
function nullableBool(v: unknown): boolean | null {
  if (v === 1 || v === true) return true;
  if (v === 0 || v === false) return false;
  return null;
}

/** From a `request_options` row (integers for booleans); missing or odd values are defaults. */
export function optionsFromRow(row: Record<string, unknown> | null | undefined): RequestOptions {
  if (!row) return { ...defaultOptions };
  return {
    timeout_ms: nullableInt(row.timeout_ms),
    follow_redirects: nullableBool(row.follow_redirects),
    max_redirects: nullableInt(row.max_redirects),
    verify_tls: nullableBool(row.verify_tls),
  };
}

/** Reads the record's `options` member (JSON text of RequestOptions). */
export function parseOptions(text: string | null | undefined): RequestOptions {
  if (!text) return { ...defaultOptions };
  try {
    const parsed: unknown = JSON.parse(text);
    return optionsFromRow(
      typeof parsed === "object" && parsed !== null ? (parsed as Record<string, unknown>) : null,
    );
  } catch {
    return { ...defaultOptions };
  }
}

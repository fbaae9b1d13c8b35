import { useEffect, useMemo, useState } from "react";
import type { HttpResponse } from "../../../../types/request";
import { bodyIsInline, fetchResponseBody } from "../../../../services/responseBodies";
import { parseFlatJson, type FlatJson } from "../flatJson";
import { loadBody, preloadBody } from "./bodyClient";
import { bytesFirstKind } from "./viewModes";
import type { LoadedBody } from "./bodyJobs";

export interface BodyState {
  status: "loading" | "ready" | "failed";
  /**
   * The body as text. A JSON body is kept as its bytes and rows, and its text is made only
   * when a view reads this (the raw view, a copy).
   */
  readonly text: string;
  tree: FlatJson | null;
  error?: string;
}

const EMPTY: BodyState = { status: "ready", text: "", tree: null };

function readyBody(loaded: LoadedBody): BodyState {
  const { tree } = loaded;
  let text = loaded.text;
  return {
    status: "ready",
    tree,
    get text() {
      text ??= tree ? new TextDecoder().decode(tree.bytes) : "";
      return text;
    },
  };
}

/** Length of the body: its UTF-8 bytes when it is JSON, so that its text is not made for it. */
export function bodyLength(body: BodyState): number {
  return body.tree ? body.tree.bytes.length : body.text.length;
}

/**
 * The body's text and, for JSON, its parsed rows. Small bodies come in the record; large ones
 * are fetched as bytes and decoded and parsed in the worker, so the page never stalls on them.
 * Unless `wanted`, nothing is read: a body shown from its bytes has no text fetched for it.
 */
export function useResponseBody(response: HttpResponse | undefined, wanted = true): BodyState {
  const inline = useMemo<BodyState | null>(() => {
    if (!response || !wanted) return EMPTY;
    if (!bodyIsInline(response)) return null;
    return readyBody({ text: response.body, tree: parseFlatJson(response.body) });
  }, [response, wanted]);
  const [fetched, setFetched] = useState<{ id: string; state: BodyState } | null>(null);
  const id = inline ? null : (response?.body_id ?? null);

  useEffect(() => {
    if (!id) return undefined;
    let live = true;
    setFetched({ id, state: { status: "loading", text: "", tree: null } });
    loadBody(id).then(
      (loaded) => live && setFetched({ id, state: readyBody(loaded) }),
      (error: unknown) =>
        live &&
        setFetched({
          id,
          state: { status: "failed", text: "", tree: null, error: String(error) },
        }),
    );
    return () => {
      live = false;
    };
  }, [id]);

  if (inline) return inline;
  if (fetched && fetched.id === id) return fetched.state;
  return { status: "loading", text: "", tree: null };
}

/**
 * Starts the load of the body the response panel will show, if it is kept in the host and read
 * as text: called with the host's answer before the page draws it.
 */
export function preloadShownBody(response: HttpResponse): void {
  if (response.body_id && !bodyIsInline(response) && bytesFirstKind(response) === null) {
    preloadBody(response.body_id);
  }
}

/** The body's bytes as received, for the hex and image views; null while they load. */
export function useRawBytes(
  response: HttpResponse | undefined,
  wanted: boolean,
): Uint8Array | null {
  const [state, setState] = useState<{ key: HttpResponse; bytes: Uint8Array } | null>(null);
  useEffect(() => {
    if (!response || !wanted) return undefined;
    let live = true;
    if (!response.body_id) {
      // Older records carry only text; its UTF-8 bytes are the closest there is.
      setState({ key: response, bytes: new TextEncoder().encode(response.body) });
      return undefined;
    }
    fetchResponseBody(response.body_id, "raw").then(
      (buffer) => live && setState({ key: response, bytes: new Uint8Array(buffer) }),
      () => live && setState({ key: response, bytes: new Uint8Array(0) }),
    );
    return () => {
      live = false;
    };
  }, [response, wanted]);
  return state && state.key === response ? state.bytes : null;
}

import { useEffect, useLayoutEffect } from "react";
import { ToastContainer, toast as toastify } from "react-toastify";
import type { ResolvedTheme } from "../services/theme";
import { useNoticeStore } from "../stores/NoticeStore";
import type { NoticeKind } from "../types/notice";

export type ToastKind = NoticeKind;

// Each notice takes the look of the theme in force when it is shown.
let currentTheme: ResolvedTheme = "light";
const AUTO_CLOSE_MS = 5000;

/** At most this many notices show at once; later ones wait their turn. */
export const TOAST_LIMIT = 3;

/**
 * Shows a short notice in the bottom-right corner. A notice already on screen with the
 * same kind and text is shown again from the start instead of stacking a copy.
 */
export function showToast(kind: ToastKind, text: string): void {
  const toastId = `${kind}:${text}`;
  if (toastify.isActive(toastId)) {
    toastify.update(toastId, { autoClose: AUTO_CLOSE_MS, theme: currentTheme });
    return;
  }
  toastify[kind](text, { theme: currentTheme, toastId });
}

export const toast = {
  success: (text: string) => showToast("success", text),
  info: (text: string) => showToast("info", text),
  error: (text: string) => showToast("error", text),
};

/** The toast container; AppRoot renders it once with the resolved theme. */
export function Toasts({ theme }: { theme: ResolvedTheme }) {
  useLayoutEffect(() => {
    currentTheme = theme;
  }, [theme]);
  // Notices raised by services (they import no component) are shown from here.
  useEffect(() => {
    const showWaiting = () => {
      for (const notice of useNoticeStore.getState().take()) showToast(notice.kind, notice.text);
    };
    showWaiting();
    return useNoticeStore.subscribe(showWaiting);
  }, []);
  return (
    <ToastContainer
      position="bottom-right"
      autoClose={AUTO_CLOSE_MS}
      limit={TOAST_LIMIT}
      pauseOnHover
      pauseOnFocusLoss
      closeOnClick={false}
      closeButton
      theme={theme}
    />
  );
}

import { useEffect, useLayoutEffect } from "react";
import { ToastContainer, toast as toastify } from "react-toastify";
import type { ResolvedTheme } from "../services/theme";
import { useNoticeStore } from "../stores/NoticeStore";
import type { NoticeKind } from "../types/notice";

export type ToastKind = NoticeKind;

// Each notice takes the look of the theme in force when it is shown.
let currentTheme: ResolvedTheme = "light";

/** Shows a short notice in the bottom-right corner. */
export function showToast(kind: ToastKind, text: string): void {
  toastify[kind](text, { theme: currentTheme });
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
      autoClose={5000}
      pauseOnHover
      pauseOnFocusLoss
      closeOnClick={false}
      closeButton
      theme={theme}
    />
  );
}

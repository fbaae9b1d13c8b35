import { useLayoutEffect } from "react";
import { ToastContainer, toast as toastify } from "react-toastify";
import type { ResolvedTheme } from "../services/theme";

export type ToastKind = "success" | "info" | "error";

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

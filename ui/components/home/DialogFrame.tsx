import type { ReactNode } from "react";
import { X } from "lucide-react";

export interface DialogFrameProps {
  title: ReactNode;
  onClose: () => void;
  children: ReactNode;
  /** Space below the header: "lg" is 1.5rem, "md" 1rem. */
  headerGap?: "lg" | "md";
}

/** A modal panel over a dimmed, blurred window; only its own buttons close it. */
export function DialogFrame({ title, onClose, children, headerGap = "lg" }: DialogFrameProps) {
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50 backdrop-blur-[8px]">
      <div
        role="dialog"
        aria-modal="true"
        className="w-full max-w-md rounded-2xl bg-white p-6 shadow-lg dark:bg-gray-800"
      >
        <div
          className={`flex items-center justify-between ${headerGap === "lg" ? "mb-6" : "mb-4"}`}
        >
          <h2 className="flex items-center gap-2 text-xl font-bold text-gray-900 dark:text-white">
            {title}
          </h2>
          <button
            type="button"
            aria-label="Close"
            onClick={onClose}
            className="rounded-full p-1 text-gray-500 hover:bg-gray-100 dark:hover:bg-gray-700"
          >
            <X size={20} aria-hidden="true" />
          </button>
        </div>
        {children}
      </div>
    </div>
  );
}

import { useId, type ReactNode } from "react";
import { DialogHeader, ModalDialog } from "./ModalDialog";

export interface DialogFrameProps {
  title: ReactNode;
  onClose: () => void;
  children: ReactNode;
  /** Space below the header: "lg" is 1.5rem, "md" 1rem. */
  headerGap?: "lg" | "md";
}

/** The small dialog of the app: a titled panel with a close button, on the shared modal layer. */
export function DialogFrame({ title, onClose, children, headerGap = "lg" }: DialogFrameProps) {
  const titleId = useId();
  return (
    <ModalDialog
      labelledBy={titleId}
      panelClassName="w-full max-w-md rounded-2xl bg-white p-6 shadow-lg dark:bg-gray-800"
    >
      <DialogHeader
        id={titleId}
        title={title}
        onClose={onClose}
        titleClassName="flex items-center gap-2 text-xl font-bold text-gray-900 dark:text-white"
        className={headerGap === "lg" ? "mb-6" : "mb-4"}
      />
      {children}
    </ModalDialog>
  );
}

import { useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { X } from "lucide-react";
import { holdFocus, wrapTab } from "./modalFocus";
import { useTranslation } from "../../i18n";

export interface ModalDialogProps {
  /** Id of the element that names the dialog. */
  labelledBy: string;
  /** Size, colours and padding of the panel. */
  panelClassName: string;
  children: ReactNode;
}

/**
 * The one modal layer of the app: the window dimmed and blurred behind a panel that holds
 * the keyboard. The rest of the page is inert while it is open, Tab cycles inside it, and the
 * focus returns to where it was when it closes. It closes only through its own buttons.
 */
export function ModalDialog({ labelledBy, panelClassName, children }: ModalDialogProps) {
  const [host] = useState(() => document.createElement("div"));
  const panelRef = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    document.body.appendChild(host);
    const panel = panelRef.current!;
    const release = holdFocus(host, panel);
    // On the document, so a control inside that handles Tab itself has had its turn;
    // only the topmost dialog answers.
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || host !== document.body.lastElementChild) return;
      wrapTab(event, panel);
    };
    document.addEventListener("keydown", onKeyDown);
    return () => {
      document.removeEventListener("keydown", onKeyDown);
      host.remove();
      release();
    };
  }, [host]);

  return createPortal(
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50 backdrop-blur-[8px]">
      <div
        ref={panelRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={labelledBy}
        tabIndex={-1}
        className={`outline-none ${panelClassName}`}
      >
        {children}
      </div>
    </div>,
    host,
  );
}

export interface DialogHeaderProps {
  id: string;
  title: ReactNode;
  /** A line under the title. */
  subtitle?: ReactNode;
  onClose: () => void;
  /** The close button's accessible name; "Close" unless the dialog names it. */
  closeLabel?: string;
  /** The larger close button of a dialog that fills the window. */
  large?: boolean;
  /** Classes of the title and of the row; each dialog keeps its own look. */
  titleClassName: string;
  className: string;
}

/** A dialog's title with the round close button at its right. */
export function DialogHeader({
  id,
  title,
  subtitle,
  onClose,
  closeLabel,
  large = false,
  titleClassName,
  className,
}: DialogHeaderProps) {
  const { t } = useTranslation();
  const heading = (
    <h2 id={id} className={titleClassName}>
      {title}
    </h2>
  );
  return (
    <div className={`flex items-center justify-between ${className}`}>
      {subtitle === undefined ? (
        heading
      ) : (
        <div>
          {heading}
          <p className="text-sm text-gray-500 dark:text-gray-400">{subtitle}</p>
        </div>
      )}
      <button
        type="button"
        aria-label={closeLabel ?? t("common.close")}
        onClick={onClose}
        className={`rounded-full text-gray-500 focus-visible:ring-2 focus-visible:ring-blue-500 focus-visible:outline-none ${
          large
            ? "p-2 hover:bg-gray-200 dark:hover:bg-gray-800"
            : "p-1 hover:bg-gray-100 dark:hover:bg-gray-700"
        }`}
      >
        <X size={large ? 24 : 20} aria-hidden="true" />
      </button>
    </div>
  );
}

import { useEffect, useRef, type KeyboardEvent } from "react";
import { useTranslation } from "../../../i18n";

export type TreeAction =
  "copy-value" | "copy-path" | "collapse-all" | "expand-all" | "expand-level";

const ITEMS: [TreeAction, string][] = [
  ["copy-value", "Ctrl+C"],
  ["copy-path", "Ctrl+Shift+C"],
  ["collapse-all", ""],
  ["expand-all", ""],
  ["expand-level", ""],
];

/** The tree's context menu: arrow keys move, Enter picks, Escape or a click elsewhere closes. */
export function TreeMenu({
  x,
  y,
  onAction,
  onClose,
}: {
  x: number;
  y: number;
  onAction: (action: TreeAction) => void;
  onClose: () => void;
}) {
  const ref = useRef<HTMLDivElement>(null);
  const { t } = useTranslation();
  // Focus moves only when the menu opens: the owner passes a new onClose on each render.
  useEffect(() => {
    ref.current?.querySelector<HTMLElement>("[role=menuitem]")?.focus();
  }, []);
  useEffect(() => {
    const away = (e: MouseEvent) => {
      if (!ref.current?.contains(e.target as Node)) onClose();
    };
    document.addEventListener("mousedown", away);
    return () => document.removeEventListener("mousedown", away);
  }, [onClose]);

  const onKeyDown = (e: KeyboardEvent) => {
    const items = Array.from(ref.current?.querySelectorAll<HTMLElement>("[role=menuitem]") ?? []);
    const at = items.indexOf(document.activeElement as HTMLElement);
    const focus = (i: number) => items[(i + items.length) % items.length]?.focus();
    if (e.key === "ArrowDown") focus(at + 1);
    else if (e.key === "ArrowUp") focus(at - 1);
    else if (e.key === "Home") focus(0);
    else if (e.key === "End") focus(items.length - 1);
    else if (e.key === "Escape" || e.key === "Tab") onClose();
    else return;
    e.preventDefault();
    e.stopPropagation();
  };

  return (
    <div
      ref={ref}
      role="menu"
      aria-label={t("response.tree.label")}
      onKeyDown={onKeyDown}
      className="fixed z-50 min-w-48 rounded-md border border-gray-200 bg-white py-1 text-sm shadow-lg dark:border-gray-700 dark:bg-gray-900"
      style={{ left: x, top: y }}
    >
      {ITEMS.map(([action, keys]) => (
        <button
          key={action}
          type="button"
          role="menuitem"
          tabIndex={-1}
          onClick={() => onAction(action)}
          className="flex w-full justify-between gap-4 px-3 py-1 text-left text-gray-700 hover:bg-gray-100 focus:bg-blue-50 focus:outline-none dark:text-gray-200 dark:hover:bg-gray-800 dark:focus:bg-gray-800"
        >
          <span>{t(`response.tree.${action}`)}</span>
          <span className="text-xs text-gray-400">{keys}</span>
        </button>
      ))}
    </div>
  );
}

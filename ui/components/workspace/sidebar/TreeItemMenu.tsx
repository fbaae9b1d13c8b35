import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { MoreHorizontal } from "lucide-react";
import { useTranslation } from "../../../i18n";

export interface MenuAction {
  label: string;
  run: () => void;
  danger?: boolean;
}

/** The "More actions for <name>" button of a sidebar item and its menu, drawn above the list. */
export function TreeItemMenu({ name, actions }: { name: string; actions: MenuAction[] }) {
  const [at, setAt] = useState<{ top: number; left: number } | null>(null);
  const { t } = useTranslation();
  const button = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (at) menu.current?.querySelector<HTMLElement>("[role=menuitem]")?.focus();
  }, [at]);

  const close = () => {
    setAt(null);
    button.current?.focus();
  };

  const onMenuKey = (event: KeyboardEvent) => {
    event.stopPropagation();
    const items = [...(menu.current?.querySelectorAll<HTMLElement>("[role=menuitem]") ?? [])];
    const index = items.indexOf(document.activeElement as HTMLElement);
    if (event.key === "Escape" || event.key === "Tab") {
      event.preventDefault();
      close();
    } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      const step = event.key === "ArrowDown" ? 1 : -1;
      items[(index + step + items.length) % items.length]?.focus();
    }
  };

  return (
    <>
      <button
        ref={button}
        type="button"
        tabIndex={-1}
        aria-label={t("sidebar.menu.moreFor", { name })}
        aria-haspopup="menu"
        aria-expanded={at !== null}
        draggable={false}
        onClick={(event) => {
          event.stopPropagation();
          const rect = event.currentTarget.getBoundingClientRect();
          setAt({ top: rect.bottom + 2, left: Math.max(4, rect.right - 176) });
        }}
        onKeyDown={(event) => event.stopPropagation()}
        className="rounded p-0.5 text-gray-400 opacity-60 hover:bg-gray-300 hover:text-gray-700 hover:opacity-100 focus:opacity-100 dark:hover:bg-gray-700 dark:hover:text-gray-200"
      >
        <MoreHorizontal size={14} aria-hidden="true" />
      </button>
      {at && (
        <>
          <div
            className="fixed inset-0 z-40"
            onClick={(event) => {
              event.stopPropagation();
              setAt(null);
            }}
          />
          <div
            ref={menu}
            role="menu"
            aria-label={t("sidebar.menu.actionsFor", { name })}
            onKeyDown={onMenuKey}
            onClick={(event) => event.stopPropagation()}
            style={{ top: at.top, left: at.left }}
            className="fixed z-50 w-44 overflow-hidden rounded-lg border border-gray-200 bg-white py-1 text-sm shadow-xl dark:border-gray-700 dark:bg-gray-800"
          >
            {actions.map((action) => (
              <button
                key={action.label}
                type="button"
                role="menuitem"
                tabIndex={-1}
                onClick={() => {
                  setAt(null);
                  action.run();
                }}
                className={`block w-full px-3 py-1.5 text-left hover:bg-gray-100 focus:bg-gray-100 focus:outline-none dark:hover:bg-gray-700 dark:focus:bg-gray-700 ${
                  action.danger
                    ? "text-red-600 dark:text-red-400"
                    : "text-gray-700 dark:text-gray-200"
                }`}
              >
                {action.label}
              </button>
            ))}
          </div>
        </>
      )}
    </>
  );
}

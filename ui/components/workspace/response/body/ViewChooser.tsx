import type { ViewMode } from "./viewModes";
import { useTranslation } from "../../../../i18n";

/** The body views as a radio group "View"; arrow keys move the choice. */
export function ViewChooser({
  views,
  value,
  onChange,
}: {
  views: ViewMode[];
  value: ViewMode;
  onChange: (view: ViewMode) => void;
}) {
  const { t } = useTranslation();
  const onKeyDown = (e: React.KeyboardEvent) => {
    const at = views.indexOf(value);
    let next = -1;
    if (e.key === "ArrowRight" || e.key === "ArrowDown") next = (at + 1) % views.length;
    else if (e.key === "ArrowLeft" || e.key === "ArrowUp")
      next = (at - 1 + views.length) % views.length;
    else if (e.key === "Home") next = 0;
    else if (e.key === "End") next = views.length - 1;
    if (next < 0) return;
    e.preventDefault();
    onChange(views[next]);
    const group = e.currentTarget as HTMLElement;
    requestAnimationFrame(() =>
      group.querySelector<HTMLElement>(`[data-view="${views[next]}"]`)?.focus(),
    );
  };
  return (
    <div
      role="radiogroup"
      aria-label={t("response.views.label")}
      className="flex gap-1"
      onKeyDown={onKeyDown}
    >
      {views.map((view) => (
        <button
          key={view}
          type="button"
          role="radio"
          data-view={view}
          aria-checked={view === value}
          tabIndex={view === value ? 0 : -1}
          onClick={() => onChange(view)}
          className={`rounded px-2 py-0.5 text-xs font-medium ${
            view === value
              ? "bg-blue-100 text-blue-700 dark:bg-blue-900/50 dark:text-blue-300"
              : "text-gray-500 hover:bg-gray-100 dark:text-gray-400 dark:hover:bg-gray-800"
          }`}
        >
          {t(`response.views.${view}`)}
        </button>
      ))}
    </div>
  );
}

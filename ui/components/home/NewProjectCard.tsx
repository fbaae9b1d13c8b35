import { Plus } from "lucide-react";
import { useTranslation } from "../../i18n";
import { cardFrame } from "./cardFrame";

export function NewProjectCard({ onClick }: { onClick: () => void }) {
  const { t } = useTranslation();
  return (
    <div
      role="button"
      tabIndex={0}
      onClick={onClick}
      onKeyDown={(event) => {
        if (event.key === "Enter" || event.key === " ") {
          event.preventDefault();
          onClick();
        }
      }}
      className={`${cardFrame} flex flex-col items-center justify-center gap-3`}
    >
      <Plus aria-hidden="true" className="size-12 text-[#0E61B1] dark:text-blue-300" />
      <span className="text-gray-500 dark:text-gray-400">{t("home.newProject")}</span>
    </div>
  );
}

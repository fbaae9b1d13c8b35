import { useState } from "react";
import { Eye, EyeOff, Trash2 } from "lucide-react";
import {
  isValidVariableName,
  type EnvironmentVariable,
} from "../../../services/environments/environmentTypes";
import { useTranslation } from "../../../i18n";

export interface VariableRowProps {
  variable: EnvironmentVariable;
  onChange: (next: EnvironmentVariable) => void;
  onDelete: () => void;
}

const cell =
  "w-full rounded border border-gray-300 bg-white px-2 py-1 font-mono text-xs outline-none focus:border-[#0E61B1] dark:border-gray-700 dark:bg-gray-900 dark:text-gray-100";

/** One variable: enabled, name, value (masked when secret, with show/hide), secret, delete. */
export function VariableRow({ variable, onChange, onDelete }: VariableRowProps) {
  const [revealed, setRevealed] = useState(false);
  const { t } = useTranslation();
  const invalid = variable.name !== "" && !isValidVariableName(variable.name);
  const masked = variable.secret && !revealed;
  return (
    <tr className="align-top">
      <td className="px-1 py-1 text-center">
        <input
          type="checkbox"
          aria-label={t("workspace.table.enabled")}
          checked={variable.enabled}
          onChange={(e) => onChange({ ...variable, enabled: e.target.checked })}
        />
      </td>
      <td className="px-1 py-1">
        <input
          aria-label={t("environments.variableName")}
          aria-invalid={invalid}
          value={variable.name}
          placeholder={t("environments.namePlaceholder")}
          spellCheck={false}
          onChange={(e) => onChange({ ...variable, name: e.target.value })}
          className={`${cell} ${invalid ? "border-red-500 focus:border-red-500" : ""}`}
        />
        {invalid && (
          <p role="alert" className="mt-0.5 text-[11px] text-red-600 dark:text-red-400">
            {t("environments.invalidName")}
          </p>
        )}
      </td>
      <td className="px-1 py-1">
        <div className="flex items-center gap-1">
          <input
            aria-label={t("environments.variableValue")}
            type={masked ? "password" : "text"}
            value={variable.value}
            placeholder={t("environments.valuePlaceholder")}
            spellCheck={false}
            autoComplete="off"
            onChange={(e) => onChange({ ...variable, value: e.target.value })}
            className={cell}
          />
          {variable.secret && (
            <button
              type="button"
              aria-label={revealed ? t("environments.hideValue") : t("environments.showValue")}
              onClick={() => setRevealed(!revealed)}
              className="rounded p-1 text-gray-500 hover:bg-gray-100 dark:hover:bg-gray-800"
            >
              {revealed ? (
                <EyeOff size={14} aria-hidden="true" />
              ) : (
                <Eye size={14} aria-hidden="true" />
              )}
            </button>
          )}
        </div>
      </td>
      <td className="px-1 py-1 text-center">
        <input
          type="checkbox"
          aria-label={t("environments.secret")}
          checked={variable.secret}
          onChange={(e) => onChange({ ...variable, secret: e.target.checked })}
        />
      </td>
      <td className="px-1 py-1 text-center">
        <button
          type="button"
          aria-label={t("environments.deleteVariable")}
          onClick={onDelete}
          className="rounded p-1 text-gray-400 hover:bg-red-50 hover:text-red-600 dark:hover:bg-red-950"
        >
          <Trash2 size={14} aria-hidden="true" />
        </button>
      </td>
    </tr>
  );
}

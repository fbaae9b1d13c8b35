import { useState } from "react";
import { Eye, EyeOff } from "lucide-react";
import { type AuthConfig, authTypes } from "../../../services/requestParts/auth";
import { useTranslation } from "../../../i18n";

const field =
  "w-full rounded border border-gray-300 bg-transparent px-2 py-1 text-sm text-gray-900 outline-none focus:border-[#0E61B1] dark:border-gray-700 dark:text-gray-100";
const labelText = "mb-1 block text-xs font-semibold text-gray-500 dark:text-gray-400";

function SecretInput({
  label,
  value,
  onChange,
}: {
  label: string;
  value: string;
  onChange: (v: string) => void;
}) {
  const [shown, setShown] = useState(false);
  const { t } = useTranslation();
  return (
    <label className="block">
      <span className={labelText}>{label}</span>
      <span className="flex gap-2">
        <input
          aria-label={label}
          type={shown ? "text" : "password"}
          autoComplete="off"
          className={field}
          value={value}
          onChange={(e) => onChange(e.target.value)}
        />
        <button
          type="button"
          aria-label={shown ? t("workspace.auth.hide") : t("workspace.auth.show")}
          onClick={() => setShown(!shown)}
          className="rounded p-1 text-gray-500 hover:text-[#0E61B1]"
        >
          {shown ? <EyeOff size={16} /> : <Eye size={16} />}
        </button>
      </span>
    </label>
  );
}

function TextInput(props: { label: string; value: string; onChange: (v: string) => void }) {
  return (
    <label className="block">
      <span className={labelText}>{props.label}</span>
      <input
        aria-label={props.label}
        className={field}
        value={props.value}
        onChange={(e) => props.onChange(e.target.value)}
      />
    </label>
  );
}

/** The Authorization tab: a type and the fields it needs. */
export function AuthorizationPanel({
  auth,
  onChange,
}: {
  auth: AuthConfig;
  onChange: (auth: AuthConfig) => void;
}) {
  const set = (change: Partial<AuthConfig>) => onChange({ ...auth, ...change });
  const { t } = useTranslation();
  return (
    <div className="max-w-xl space-y-4">
      <label className="block">
        <span className={labelText}>{t("workspace.auth.type")}</span>
        <select
          aria-label={t("workspace.auth.type")}
          className={field}
          value={auth.type}
          onChange={(e) => set({ type: e.target.value as AuthConfig["type"] })}
        >
          {authTypes.map((type) => (
            <option key={type.value} value={type.value}>
              {t(`workspace.auth.types.${type.value}`)}
            </option>
          ))}
        </select>
      </label>
      {auth.type === "bearer" && (
        <SecretInput
          label={t("workspace.auth.token")}
          value={auth.token}
          onChange={(token) => set({ token })}
        />
      )}
      {auth.type === "basic" && (
        <>
          <TextInput
            label={t("workspace.auth.username")}
            value={auth.username}
            onChange={(username) => set({ username })}
          />
          <SecretInput
            label={t("workspace.auth.password")}
            value={auth.password}
            onChange={(password) => set({ password })}
          />
        </>
      )}
      {auth.type === "apikey" && (
        <>
          <TextInput
            label={t("workspace.table.key")}
            value={auth.key}
            onChange={(key) => set({ key })}
          />
          <SecretInput
            label={t("workspace.table.value")}
            value={auth.value}
            onChange={(value) => set({ value })}
          />
          <label className="block">
            <span className={labelText}>{t("workspace.auth.addTo")}</span>
            <select
              aria-label={t("workspace.auth.addTo")}
              className={field}
              value={auth.addTo}
              onChange={(e) => set({ addTo: e.target.value === "query" ? "query" : "header" })}
            >
              <option value="header">{t("workspace.auth.header")}</option>
              <option value="query">{t("workspace.tabs.params")}</option>
            </select>
          </label>
        </>
      )}
      {auth.type === "none" && (
        <p className="text-sm text-gray-500 dark:text-gray-400">{t("workspace.auth.noneHint")}</p>
      )}
    </div>
  );
}

import { useState } from "react";
import { Eye, EyeOff } from "lucide-react";
import { type AuthConfig, authTypes } from "../../../services/requestParts/auth";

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
          aria-label={shown ? "Hide secret" : "Show secret"}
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
  return (
    <div className="max-w-xl space-y-4">
      <label className="block">
        <span className={labelText}>Auth type</span>
        <select
          aria-label="Auth type"
          className={field}
          value={auth.type}
          onChange={(e) => set({ type: e.target.value as AuthConfig["type"] })}
        >
          {authTypes.map((t) => (
            <option key={t.value} value={t.value}>
              {t.label}
            </option>
          ))}
        </select>
      </label>
      {auth.type === "bearer" && (
        <SecretInput label="Token" value={auth.token} onChange={(token) => set({ token })} />
      )}
      {auth.type === "basic" && (
        <>
          <TextInput
            label="Username"
            value={auth.username}
            onChange={(username) => set({ username })}
          />
          <SecretInput
            label="Password"
            value={auth.password}
            onChange={(password) => set({ password })}
          />
        </>
      )}
      {auth.type === "apikey" && (
        <>
          <TextInput label="Key" value={auth.key} onChange={(key) => set({ key })} />
          <SecretInput label="Value" value={auth.value} onChange={(value) => set({ value })} />
          <label className="block">
            <span className={labelText}>Add to</span>
            <select
              aria-label="Add to"
              className={field}
              value={auth.addTo}
              onChange={(e) => set({ addTo: e.target.value === "query" ? "query" : "header" })}
            >
              <option value="header">Header</option>
              <option value="query">Query Params</option>
            </select>
          </label>
        </>
      )}
      {auth.type === "none" && (
        <p className="text-sm text-gray-500 dark:text-gray-400">
          This request sends no authorization.
        </p>
      )}
    </div>
  );
}

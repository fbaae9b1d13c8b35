// A text field that colours its {{variables}}: known ones with their value as a tooltip, unknown
// ones in red. The coloured copy lies over the field's transparent text and follows its scroll.
import { useMemo, useRef, useState, type InputHTMLAttributes } from "react";
import { placeholders, variableValues } from "../../../services/environments/substitute";
import { useEnvironmentStore } from "../../../stores/EnvironmentStore";
import { t, useTranslation } from "../../../i18n";

const DYNAMIC = new Set(["$uuid", "$timestamp", "$isoTimestamp", "$randomInt"]);

interface Segment {
  text: string;
  variable?: { name: string; value: string | undefined };
}

export function segmentsOf(text: string, values: ReadonlyMap<string, string>): Segment[] {
  const out: Segment[] = [];
  let at = 0;
  for (const p of placeholders(text)) {
    if (p.start > at) out.push({ text: text.slice(at, p.start) });
    const value = DYNAMIC.has(p.name)
      ? t("environments.dynamic", { name: p.name.slice(1) })
      : values.get(p.name);
    out.push({ text: text.slice(p.start, p.end), variable: { name: p.name, value } });
    at = p.end;
  }
  if (at < text.length) out.push({ text: text.slice(at) });
  return out;
}

/** The enabled values of the project's chosen environment, for display. */
export function useVariableValues(projectId: string | undefined): Map<string, string> {
  const environment = useEnvironmentStore((s) => {
    const id = projectId ? s.selectedByProject[projectId] : null;
    return id && projectId
      ? s.environmentsByProject[projectId]?.find((e) => e.id === id)
      : undefined;
  });
  return useMemo(() => variableValues(environment?.variables ?? []), [environment]);
}

export interface VariableInputProps extends InputHTMLAttributes<HTMLInputElement> {
  value: string;
  projectId?: string;
}

export function VariableInput({ value, projectId, className = "", ...input }: VariableInputProps) {
  const { i18n } = useTranslation();
  const values = useVariableValues(projectId);
  const field = useRef<HTMLInputElement>(null);
  const [scroll, setScroll] = useState(0);
  // A dynamic value's note is in the interface language.
  const language = i18n.language;
  const segments = useMemo(
    () => (language ? segmentsOf(value, values) : []),
    [value, values, language],
  );
  const coloured = segments.some((s) => s.variable);
  const follow = () => setScroll(field.current?.scrollLeft ?? 0);

  return (
    <div className="relative flex min-w-0 flex-1">
      <input
        {...input}
        ref={field}
        value={value}
        onScroll={follow}
        onSelect={follow}
        onKeyUp={follow}
        className={`${className} ${coloured ? "text-transparent! caret-gray-900 dark:caret-gray-100" : ""}`}
      />
      {coloured && (
        <div
          aria-hidden="true"
          className={`${className} pointer-events-none absolute inset-0 overflow-hidden whitespace-pre`}
        >
          <span style={{ display: "inline-block", transform: `translateX(${-scroll}px)` }}>
            {segments.map((s, i) =>
              s.variable ? (
                <span
                  key={i}
                  data-variable={s.variable.name}
                  data-known={s.variable.value !== undefined ? "true" : "false"}
                  title={
                    s.variable.value !== undefined
                      ? s.variable.value
                      : t("environments.unknown", { name: s.variable.name })
                  }
                  onMouseDown={(e) => {
                    e.preventDefault();
                    field.current?.focus();
                  }}
                  className={`pointer-events-auto rounded-sm ${
                    s.variable.value !== undefined
                      ? "bg-emerald-100 text-emerald-700 dark:bg-emerald-950 dark:text-emerald-300"
                      : "bg-red-100 text-red-600 dark:bg-red-950 dark:text-red-400"
                  }`}
                >
                  {s.text}
                </span>
              ) : (
                <span key={i}>{s.text}</span>
              ),
            )}
          </span>
        </div>
      )}
    </div>
  );
}

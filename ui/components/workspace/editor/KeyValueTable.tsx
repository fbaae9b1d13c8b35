// The table shell and row frame of the key/value editors: a tick to enable a row, the row's own
// cells, and a delete button. The trailing blank row has neither tick nor delete.
import type { InputHTMLAttributes, ReactNode } from "react";
import { Trash2 } from "lucide-react";
import { cellInput } from "./keyValueRows";

export interface KeyValueColumn {
  label: string;
  className?: string;
}

/** Without columns the table has no heading row (the form fields). */
export function KeyValueTable({
  columns,
  children,
}: {
  columns?: readonly KeyValueColumn[];
  children: ReactNode;
}) {
  return (
    <table className="w-full border-collapse text-sm">
      {columns && (
        <thead>
          <tr className="border-b border-gray-200 text-left text-xs font-semibold text-gray-500 dark:border-gray-800 dark:text-gray-400">
            <th className="w-8" />
            {columns.map((column) => (
              <th key={column.label} className={`${column.className ?? ""} px-2 py-1`.trim()}>
                {column.label}
              </th>
            ))}
            <th className="w-8" />
          </tr>
        </thead>
      )}
      <tbody>{children}</tbody>
    </table>
  );
}

export function KeyValueRow({
  trailing,
  tickLabel,
  active,
  onActive,
  deleteLabel,
  onDelete,
  alignTop = false,
  children,
}: {
  /** The blank row that grows the list. */
  trailing: boolean;
  tickLabel: string;
  active: boolean;
  onActive: (active: boolean) => void;
  deleteLabel: string;
  onDelete: () => void;
  /** Keeps the delete button level with the first line when a cell grows (a note under it). */
  alignTop?: boolean;
  children: ReactNode;
}) {
  return (
    <tr className="group border-b border-gray-100 dark:border-gray-800">
      <td className="w-8 px-1 text-center">
        {!trailing && (
          <input
            type="checkbox"
            aria-label={tickLabel}
            checked={active}
            onChange={(e) => onActive(e.target.checked)}
          />
        )}
      </td>
      {children}
      <td className={`w-8 px-1 text-center${alignTop ? " align-top" : ""}`}>
        {!trailing && (
          <button
            type="button"
            aria-label={deleteLabel}
            onClick={onDelete}
            className="rounded text-gray-400 opacity-0 group-focus-within:opacity-100 group-hover:opacity-100 hover:text-red-500 focus-visible:opacity-100 focus-visible:ring-2 focus-visible:ring-blue-500 focus-visible:outline-none"
          >
            <Trash2 size={14} />
          </button>
        )}
      </td>
    </tr>
  );
}

/** A text cell, named by its label; the placeholder is the label unless given. */
export function CellInput({
  label,
  placeholder = label,
  value,
  onChange,
  ...rest
}: {
  label: string;
  placeholder?: string;
  value: string;
  onChange: (value: string) => void;
} & Pick<InputHTMLAttributes<HTMLInputElement>, "aria-invalid" | "list">) {
  return (
    <input
      aria-label={label}
      placeholder={placeholder}
      className={cellInput}
      value={value}
      onChange={(e) => onChange(e.target.value)}
      {...rest}
    />
  );
}

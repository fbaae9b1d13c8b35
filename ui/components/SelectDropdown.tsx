import { useEffect, useRef, useState, type CSSProperties } from "react";
import { ChevronDown } from "lucide-react";

export interface SelectOption {
  label: string;
  value: string;
  color?: string;
}

export interface SelectDropdownProps {
  value: string;
  onChange: (value: string) => void;
  options: readonly SelectOption[];
  /** Extra classes for the outer element (width, text size...). */
  className?: string;
  style?: CSSProperties;
  /** Accessible name of the button. */
  ariaLabel?: string;
}

/** A button showing the current choice, with a list that opens below it. */
export function SelectDropdown({
  value,
  onChange,
  options,
  className = "",
  style,
  ariaLabel,
}: SelectDropdownProps) {
  const [isOpen, setIsOpen] = useState(false);
  const rootRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!isOpen) return undefined;
    const onPointerDown = (event: MouseEvent) => {
      if (rootRef.current && !rootRef.current.contains(event.target as Node)) setIsOpen(false);
    };
    document.addEventListener("mousedown", onPointerDown);
    return () => document.removeEventListener("mousedown", onPointerDown);
  }, [isOpen]);

  const selected = options.find((option) => option.value === value);

  return (
    <div ref={rootRef} className={`relative ${className}`} style={style}>
      <button
        type="button"
        aria-haspopup="listbox"
        aria-expanded={isOpen}
        aria-label={ariaLabel}
        onClick={() => setIsOpen((open) => !open)}
        className="flex w-full items-center justify-between gap-2 rounded-lg px-3 py-2 text-left hover:bg-gray-100 dark:hover:bg-gray-800"
      >
        <span className="truncate" style={selected?.color ? { color: selected.color } : undefined}>
          {selected ? selected.label : value}
        </span>
        <ChevronDown
          size={16}
          aria-hidden="true"
          className={`shrink-0 text-gray-500 transition-transform duration-200 ${isOpen ? "rotate-180" : ""}`}
        />
      </button>
      {isOpen && (
        <ul
          role="listbox"
          className="absolute left-0 z-50 mt-1 max-h-60 w-full overflow-y-auto rounded-lg border border-gray-200 bg-white py-1 shadow-lg dark:border-gray-700 dark:bg-gray-900"
        >
          {options.map((option) => {
            const isCurrent = option.value === value;
            return (
              <li
                key={option.value}
                role="option"
                aria-selected={isCurrent}
                onClick={() => {
                  onChange(option.value);
                  setIsOpen(false);
                }}
                style={option.color ? { color: option.color } : undefined}
                className={`cursor-pointer truncate px-3 py-2 ${
                  isCurrent
                    ? "bg-blue-50 font-medium dark:bg-blue-900/40"
                    : "hover:bg-gray-100 dark:hover:bg-gray-800"
                }`}
              >
                {option.label}
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}

import { useEffect, useId, useRef, useState, type CSSProperties, type KeyboardEvent } from "react";
import { ChevronDown } from "lucide-react";
import { matchTyped, moveIndex } from "./listKeys";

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

const TYPE_AHEAD_MS = 500;

/**
 * A button showing the current choice, with a listbox that opens below it. The keyboard
 * works as in a native select: arrows, Home and End move, letters jump, Enter or Space
 * choose, Escape and Tab close.
 */
export function SelectDropdown({
  value,
  onChange,
  options,
  className = "",
  style,
  ariaLabel,
}: SelectDropdownProps) {
  const [isOpen, setIsOpen] = useState(false);
  const [active, setActive] = useState(0);
  const rootRef = useRef<HTMLDivElement>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const listRef = useRef<HTMLUListElement>(null);
  const typed = useRef({ text: "", at: 0 });
  const listId = useId();

  const selectedIndex = options.findIndex((option) => option.value === value);
  const selected = selectedIndex >= 0 ? options[selectedIndex] : undefined;

  useEffect(() => {
    if (!isOpen) return undefined;
    listRef.current?.focus();
    const onPointerDown = (event: MouseEvent) => {
      if (rootRef.current && !rootRef.current.contains(event.target as Node)) setIsOpen(false);
    };
    document.addEventListener("mousedown", onPointerDown);
    return () => document.removeEventListener("mousedown", onPointerDown);
  }, [isOpen]);

  useEffect(() => {
    if (isOpen)
      listRef.current
        ?.querySelector(`[data-index="${active}"]`)
        ?.scrollIntoView?.({ block: "nearest" });
  }, [isOpen, active]);

  const open = (at: number) => {
    setActive(Math.max(0, Math.min(at, options.length - 1)));
    setIsOpen(true);
  };
  const close = (refocus: boolean) => {
    setIsOpen(false);
    if (refocus) buttonRef.current?.focus();
  };
  const choose = (index: number) => {
    const option = options[index];
    if (option) onChange(option.value);
    close(true);
  };
  const typeAhead = (key: string, from: number, now: number): number | null => {
    const text = now - typed.current.at < TYPE_AHEAD_MS ? typed.current.text + key : key;
    typed.current = { text, at: now };
    return matchTyped(
      options.map((o) => o.label),
      text,
      from,
    );
  };
  const isLetter = (event: KeyboardEvent) =>
    event.key.length === 1 &&
    event.key !== " " &&
    !event.ctrlKey &&
    !event.metaKey &&
    !event.altKey;

  const onButtonKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    const current = Math.max(selectedIndex, 0);
    let at: number | null = null;
    if (event.key === "ArrowDown" || event.key === "ArrowUp") at = current;
    else if (event.key === "Home") at = 0;
    else if (event.key === "End") at = options.length - 1;
    else if (isLetter(event)) at = typeAhead(event.key, current, event.timeStamp) ?? current;
    if (at === null) return;
    event.preventDefault();
    open(at);
  };

  const onListKeyDown = (event: KeyboardEvent<HTMLUListElement>) => {
    const moved = moveIndex(event.key, active, options.length, false);
    if (moved !== null) {
      event.preventDefault();
      setActive(moved);
    } else if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      choose(active);
    } else if (event.key === "Escape") {
      // Handled here, so a dialog around the control stays open.
      event.preventDefault();
      event.stopPropagation();
      close(true);
    } else if (event.key === "Tab") {
      close(false);
      buttonRef.current?.focus();
    } else if (isLetter(event)) {
      event.preventDefault();
      const at = typeAhead(event.key, active, event.timeStamp);
      if (at !== null) setActive(at);
    }
  };

  return (
    <div ref={rootRef} className={`relative ${className}`} style={style}>
      <button
        ref={buttonRef}
        type="button"
        aria-haspopup="listbox"
        aria-expanded={isOpen}
        aria-controls={isOpen ? listId : undefined}
        aria-label={ariaLabel}
        onClick={() => (isOpen ? close(false) : open(Math.max(selectedIndex, 0)))}
        onKeyDown={onButtonKeyDown}
        className="flex w-full items-center justify-between gap-2 rounded-lg px-3 py-2 text-left hover:bg-gray-100 focus-visible:ring-2 focus-visible:ring-blue-500 focus-visible:outline-none dark:hover:bg-gray-800"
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
          ref={listRef}
          id={listId}
          role="listbox"
          tabIndex={-1}
          aria-label={ariaLabel}
          aria-activedescendant={`${listId}-${active}`}
          onKeyDown={onListKeyDown}
          className="absolute left-0 z-50 mt-1 max-h-60 w-full overflow-y-auto rounded-lg border border-gray-200 bg-white py-1 shadow-lg outline-none dark:border-gray-700 dark:bg-gray-900"
        >
          {options.map((option, index) => {
            const isCurrent = option.value === value;
            return (
              <li
                key={option.value}
                id={`${listId}-${index}`}
                data-index={index}
                role="option"
                aria-selected={isCurrent}
                data-active={index === active ? "true" : undefined}
                onClick={() => choose(index)}
                onMouseMove={() => setActive(index)}
                style={option.color ? { color: option.color } : undefined}
                className={`cursor-pointer truncate px-3 py-2 data-[active=true]:ring-2 data-[active=true]:ring-blue-500 data-[active=true]:ring-inset ${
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

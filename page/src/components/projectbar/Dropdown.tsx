import { faChevronDown } from "@fortawesome/free-solid-svg-icons";
import { FaIcon } from "../FaIcon";
import { useEffect, useRef, useState } from "react";

/** An option: a text (value and label alike) or a value with its label. */
export type DropdownOption = string | { value: string; label: string };

/**
 * Props of `Dropdown`:
 * - `value`: the current value (shown as written when no option has it).
 * - `options`: the rows, in order.
 * - `onChange(value)`: called with the chosen row's value.
 * - `label`: accessible name of the control (e.g. "项目").
 */
export interface DropdownProps {
  value: string;
  options: readonly DropdownOption[];
  onChange(value: string): void;
  label?: string;
}

const valueOf = (option: DropdownOption) =>
  typeof option === "string" ? option : option.value;
const labelOf = (option: DropdownOption) =>
  typeof option === "string" ? option : option.label;

/** A button showing the current choice and a list of options below it. */
export function Dropdown({ value, options, onChange, label }: DropdownProps) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") setOpen(false);
    };
    const onPress = (event: MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node))
        setOpen(false);
    };
    document.addEventListener("keydown", onKey);
    document.addEventListener("mousedown", onPress);
    return () => {
      document.removeEventListener("keydown", onKey);
      document.removeEventListener("mousedown", onPress);
    };
  }, [open]);

  const current = options.find((option) => valueOf(option) === value);
  const shown = current ? labelOf(current) : value;

  return (
    <div className="kp-dropdown" ref={root}>
      <button
        type="button"
        className="kp-dropdown-button"
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-label={label}
        title={shown}
        onClick={() => setOpen((was) => !was)}
      >
        <span className="kp-dropdown-value">{shown}</span>
        <FaIcon
          icon={faChevronDown}
          className={`kp-dropdown-chevron${open ? " is-open" : ""}`}
        />
      </button>
      {open && (
        <ul className="kp-dropdown-list" role="listbox" aria-label={label}>
          {options.map((option) => {
            const optionValue = valueOf(option);
            const selected = optionValue === value;
            return (
              <li
                key={optionValue}
                role="option"
                aria-selected={selected}
                className={`kp-dropdown-option${selected ? " is-selected" : ""}`}
                onClick={() => {
                  onChange(optionValue);
                  setOpen(false);
                }}
              >
                {labelOf(option)}
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}

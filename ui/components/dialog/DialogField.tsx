import type { ReactNode } from "react";

/** A labelled control of a dialog form; a required one shows a red star after its label. */
export function DialogField({
  htmlFor,
  label,
  required = false,
  children,
}: {
  htmlFor: string;
  label: string;
  required?: boolean;
  children: ReactNode;
}) {
  return (
    <div>
      <label
        htmlFor={htmlFor}
        className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300"
      >
        {label}
        {required && (
          <>
            {" "}
            <span className="text-red-500">*</span>
          </>
        )}
      </label>
      {children}
    </div>
  );
}

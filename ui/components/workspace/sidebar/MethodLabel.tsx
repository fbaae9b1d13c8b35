import { methodColor, methodShortLabel } from "../../../services/methodColors";

/** Id of the full method name of a request's row, for the row's description. */
export const methodLabelId = (requestId: string) => `method-${requestId}`;

/**
 * A request's method in the sidebar's narrow column, shortened to fit ("DEL", "OPT"); the
 * full name stays in the page for assistive technology, under `id`.
 */
export function MethodLabel({ method, id }: { method: string; id: string }) {
  const short = methodShortLabel(method);
  return (
    <span
      data-testid="method-label"
      className="w-10 shrink-0 overflow-hidden text-[10px] font-bold whitespace-nowrap uppercase"
      style={{ color: methodColor(method) }}
      title={short === method ? undefined : method}
    >
      {short === method ? (
        <span id={id}>{method}</span>
      ) : (
        <>
          <span aria-hidden="true">{short}</span>
          <span id={id} className="sr-only">
            {method}
          </span>
        </>
      )}
    </span>
  );
}

import type { ResponseTimings } from "../../../../types/request";
import { formatNumber, useTranslation } from "../../../../i18n";

export const PHASES = [
  { key: "redirect", colour: "bg-gray-400" },
  { key: "dns", colour: "bg-teal-500" },
  { key: "connect", colour: "bg-amber-500" },
  { key: "tls", colour: "bg-purple-500" },
  { key: "send", colour: "bg-sky-500" },
  { key: "wait", colour: "bg-green-500" },
  { key: "download", colour: "bg-blue-600" },
] as const satisfies readonly { key: keyof ResponseTimings; colour: string }[];

export function ms(value: number): string {
  const digits = value >= 100 ? 0 : value >= 10 ? 1 : 2;
  const figure = formatNumber(value, {
    minimumFractionDigits: digits,
    maximumFractionDigits: digits,
    useGrouping: false,
  });
  return `${figure} ms`;
}

/** Each phase as a bar that starts where the one before ended, with its figure. */
export function Waterfall({ timings }: { timings: ResponseTimings }) {
  const total = Math.max(timings.total, 0.001);
  let start = 0;
  const { t } = useTranslation();
  return (
    <table className="w-full text-xs" aria-label={t("response.timing.phases.label")}>
      <tbody>
        {PHASES.map(({ key, colour }) => {
          const value = timings[key];
          const left = (start / total) * 100;
          // eslint-disable-next-line react-hooks/immutability -- map runs in this render: a running sum
          start += value;
          return (
            <tr key={key} data-phase={key}>
              <th
                scope="row"
                className="py-0.5 pr-3 text-left font-normal whitespace-nowrap text-gray-600 dark:text-gray-300"
              >
                {t(`response.timing.phases.${key}`)}
              </th>
              <td className="w-full py-0.5">
                <div className="relative h-3 rounded bg-gray-100 dark:bg-gray-800">
                  <div
                    className={`absolute top-0 h-3 rounded ${colour}`}
                    style={{
                      left: `${left}%`,
                      width: `max(${(value / total) * 100}%, ${value > 0 ? 2 : 0}px)`,
                    }}
                  />
                </div>
              </td>
              <td className="py-0.5 pl-3 text-right font-mono whitespace-nowrap tabular-nums">
                {ms(value)}
              </td>
            </tr>
          );
        })}
        <tr>
          <th scope="row" className="pt-1 pr-3 text-left font-semibold">
            {t("response.timing.total")}
          </th>
          <td />
          <td className="pt-1 pl-3 text-right font-mono font-semibold whitespace-nowrap tabular-nums">
            {ms(timings.total)}
          </td>
        </tr>
      </tbody>
    </table>
  );
}

import type { HttpResponse } from "../../../../types/request";
import { exactBytes } from "../body/humanSize";
import { Waterfall } from "./Waterfall";
import { useTranslation } from "../../../../i18n";

export function TimingTab({ response }: { response: HttpResponse }) {
  const { t } = useTranslation();
  if (!response.timings) {
    return <div className="p-4 text-sm text-gray-400">{t("response.timing.none")}</div>;
  }
  const facts: [string, string][] = [];
  if (response.http_version) facts.push([t("response.timing.protocol"), response.http_version]);
  if (response.remote_address) facts.push([t("response.timing.remote"), response.remote_address]);
  if (response.sizes) {
    facts.push([t("response.timing.headersReceived"), exactBytes(response.sizes.headers)]);
    facts.push([t("response.timing.bodyReceived"), exactBytes(response.sizes.body)]);
    if (response.sizes.decoded !== response.sizes.body) {
      facts.push([t("response.timing.bodyDecoded"), exactBytes(response.sizes.decoded)]);
    }
  }
  return (
    <div className="space-y-3 p-3">
      <Waterfall timings={response.timings} />
      <dl className="grid grid-cols-[max-content_1fr] gap-x-4 gap-y-0.5 text-xs">
        {facts.map(([k, v]) => (
          <div key={k} className="contents">
            <dt className="text-gray-500 dark:text-gray-400">{k}</dt>
            <dd className="font-mono">{v}</dd>
          </div>
        ))}
      </dl>
    </div>
  );
}

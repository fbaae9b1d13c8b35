import { useTranslation } from "../../../../i18n";
// An HTML body rendered where it can do nothing: the frame is sandboxed (no scripts, forms,
// plugins, pop-ups or navigation of the app) and its own policy refuses every network load.

const POLICY =
  "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; img-src data:; font-src data:; form-action 'none'\">";

/** The document for the frame: refresh directives removed, the policy first. */
export function previewDocument(html: string): string {
  const inert = html.replace(/<meta\b[^>]*http-equiv\s*=\s*["']?\s*refresh[^>]*>/gi, "");
  return POLICY + inert;
}

export function HtmlPreview({ html }: { html: string }) {
  const { t } = useTranslation();
  return (
    <iframe
      title={t("response.htmlPreview")}
      sandbox=""
      referrerPolicy="no-referrer"
      srcDoc={previewDocument(html)}
      className="h-full w-full border-0 bg-white"
    />
  );
}

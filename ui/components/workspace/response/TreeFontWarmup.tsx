import { useEffect, useState } from "react";
import { ChevronDown } from "lucide-react";

/** How long after the panel appears the sample is laid out: after the page's own first frames. */
const AFTER_MS = 300;

/**
 * A hidden line in the response tree's fonts, laid out once the page has settled. The first text
 * laid out in a font loads that font, which in the desktop's webview costs tens of milliseconds
 * for each face; paid here, it stays out of the task that shows a large response's first rows.
 * Only punctuation and digits, so that nothing looking for words in the page finds it.
 */
export function TreeFontWarmup() {
  const [shown, setShown] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setShown(true), AFTER_MS);
    return () => clearTimeout(timer);
  }, []);
  if (!shown) return null;
  return (
    <div
      aria-hidden="true"
      className="editor-row-text pointer-events-none invisible absolute top-0 -left-[9999px] flex font-mono whitespace-nowrap"
    >
      <ChevronDown size={14} />
      <span>{'{"": [0, -1.5]},'}</span>
      <span className="mx-1 text-xs italic">(0)</span>
    </div>
  );
}

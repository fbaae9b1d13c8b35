// XML and HTML laid out one tag or text run per line, indented by nesting. Only the layout
// changes: nothing is rendered, and the text of every tag stays as received.

const VOID_HTML = new Set([
  "area",
  "base",
  "br",
  "col",
  "embed",
  "hr",
  "img",
  "input",
  "link",
  "meta",
  "source",
  "track",
  "wbr",
]);
// Their content is not markup: it is kept as one run.
const RAW_TEXT = new Set(["script", "style", "textarea", "pre"]);

function tagName(tag: string): string {
  const m = /^<\/?\s*([A-Za-z][\w:.-]*)/.exec(tag);
  return m ? m[1].toLowerCase() : "";
}

export function prettyMarkup(source: string, html: boolean): string {
  const out: string[] = [];
  let depth = 0;
  const pad = () => "  ".repeat(Math.max(0, depth));
  const re = /<!--[\s\S]*?-->|<!\[CDATA\[[\s\S]*?\]\]>|<[^>]*>/g;
  let last = 0;
  const text = (run: string) => {
    const t = run.trim();
    if (t) out.push(pad() + t);
  };
  for (let m = re.exec(source); m; m = re.exec(source)) {
    text(source.slice(last, m.index));
    const tag = m[0];
    last = re.lastIndex;
    const name = tagName(tag);
    if (tag.startsWith("</")) {
      depth--;
      out.push(pad() + tag);
    } else if (tag.startsWith("<!") || tag.startsWith("<?") || tag.endsWith("/>")) {
      out.push(pad() + tag);
    } else if (html && VOID_HTML.has(name)) {
      out.push(pad() + tag);
    } else if (html && RAW_TEXT.has(name)) {
      const close = source.toLowerCase().indexOf(`</${name}`, last);
      const end = close < 0 ? source.length : close;
      out.push(pad() + tag);
      depth++; // its closing tag, next, steps back out
      text(source.slice(last, end));
      last = end;
      re.lastIndex = end;
    } else {
      out.push(pad() + tag);
      depth++;
    }
  }
  text(source.slice(last));
  return out.join("\n");
}

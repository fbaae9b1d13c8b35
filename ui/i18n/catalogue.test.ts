import { describe, expect, it } from "vitest";
import { en } from "./en";
import { es } from "./es";
import { i18n, languageOf } from "./i18n";
import { setCoreLanguage } from "./core";
import { formatNumber } from "./format";
import { runFilter } from "../components/workspace/response/body/bodyJobs";
import { headerRowProblem } from "../services/requestParts/headers";
import { readProjectDocument } from "../services/interchange/projectDocument";

type Tree = { [key: string]: string | Tree };

/** Every text of a catalogue by its dotted key. */
function flatten(tree: Tree, prefix = ""): Map<string, string> {
  const out = new Map<string, string>();
  for (const [key, value] of Object.entries(tree)) {
    const path = prefix + key;
    if (typeof value === "string") out.set(path, value);
    else for (const [k, v] of flatten(value, `${path}.`)) out.set(k, v);
  }
  return out;
}

/** The `{{name}}` placeholders and `<tag>`s a text carries, sorted. */
const slots = (text: string) =>
  [...text.matchAll(/\{\{\s*([\w.$]+)\s*\}\}|<\/?(\w+)>/g)].map((m) => m[1] ?? `<${m[2]}>`).sort();

const english = flatten(en);
const spanish = flatten(es);
// Spanish adds a "many" form to a plural group; it must match the group's "other".
const manyOf = (key: string) => key.replace(/_many$/, "_other");
const spanishKeys = [...spanish.keys()].filter(
  (key) => !key.endsWith("_many") || english.has(manyOf(key)),
);

describe("the Spanish catalogue", () => {
  it("has exactly the English keys", () => {
    const own = spanishKeys.filter((key) => !key.endsWith("_many"));
    expect(own.sort()).toEqual([...english.keys()].sort());
    expect(spanishKeys.length).toBe(spanish.size);
  });

  it("carries the same placeholders and tags in every text", () => {
    const differing = [...spanish]
      .filter(([key, text]) => {
        const source = english.get(manyOf(key));
        return source === undefined || slots(source).join() !== slots(text).join();
      })
      .map(([key]) => key);
    expect(differing).toEqual([]);
  });

  it("gives every plural group its many form", () => {
    const groups = [...english.keys()].filter((key) => key.endsWith("_other"));
    expect(groups.filter((key) => !spanish.has(key.replace(/_other$/, "_many")))).toEqual([]);
  });

  it("is translated: no text is left as the English one", () => {
    // Names, units and symbols read the same in both languages.
    const same = [...english].filter(([key, text]) => spanish.get(key) === text);
    const allowed = same.filter(([, text]) => !/[a-z]{4,}/.test(text.replace(/\{\{.*?\}\}/g, "")));
    expect(same.filter((entry) => !allowed.includes(entry)).map(([key]) => key)).toEqual(
      KEPT_AS_ENGLISH,
    );
  });
});

// Texts that are the same in Spanish on purpose.
const KEPT_AS_ENGLISH: string[] = [
  "workspace.auth.token",
  "response.timing.total",
  "response.bytes_one",
  "response.bytes_other",
];

describe("languageOf", () => {
  it.each([
    ["en", "en"],
    ["es", "es"],
    ["fr", "en"],
    ["", "en"],
    [undefined, "en"],
  ])("reads the setting %j as %s", (setting, language) => {
    expect(languageOf(setting)).toBe(language);
  });

  it("switches every text at once and back", async () => {
    await i18n.changeLanguage("es");
    expect(i18n.t("settings.language")).toBe("Idioma");
    expect(i18n.t("home.imported.requests", { count: 1_000_000 })).toBe("1000000 de peticiones");
    expect(formatNumber(12345.6)).toBe("12.345,6");
    await i18n.changeLanguage("en");
    expect(i18n.t("settings.language")).toBe("Language");
    expect(i18n.t("home.imported.requests", { count: 1 })).toBe("1 request");
    // Formatters are kept, each for its own language and options.
    expect(formatNumber(12345.6)).toBe("12,345.6");
    expect(formatNumber(12345.6, { useGrouping: false })).toBe("12345.6");
  });

  it("reaches the services' texts with the page and the workers' with each job", async () => {
    await i18n.changeLanguage("es");
    expect(headerRowProblem({ key: "Content-Length", value: "1" })).toBe("Lo pone el cliente");
    expect(readProjectDocument({ format: 7 })).toHaveProperty(
      "error",
      expect.stringMatching(/^El archivo del proyecto no es válido: format: \S+ no válido: se /),
    );
    await i18n.changeLanguage("en");
    expect(headerRowProblem({ key: "Content-Length", value: "1" })).toBe("Set by the client");
    expect(readProjectDocument({ format: 7 })).toHaveProperty(
      "error",
      expect.stringMatching(/^The project file is not valid: format: Invalid \w+: Expected /),
    );
    // A worker sets the language a job names, whatever its own was.
    setCoreLanguage("es");
    expect(runFilter("{", "$")).toEqual({ ok: false, error: "El cuerpo no es JSON" });
    setCoreLanguage("en");
    expect(runFilter("{", "$")).toEqual({ ok: false, error: "The body is not JSON" });
  });
});

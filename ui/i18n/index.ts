// The page's one entry to its texts: importing it sets the catalogue up.
export { applyLanguage, currentLanguage, i18n, LANGUAGES, languageOf, t } from "./i18n";
export type { Language } from "./i18n";
export { formatDate, formatDateTime, formatNumber, formatTime } from "./format";
export { Trans, useTranslation } from "react-i18next";

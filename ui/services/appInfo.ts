// Values of the build: shown on the home screen's status bar and in the settings credits.
export const APP_INFO = {
  name: "Tessarin",
  version: "0.1.5",
  year: "2026",
  authorName: "Orvendal Studio",
  authorUrl: "https://orvendal.dev/",
  repositoryUrl: "https://orvendal.dev/tessarin/source",
} as const;

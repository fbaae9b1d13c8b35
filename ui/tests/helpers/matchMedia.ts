// A controllable "(prefers-color-scheme: dark)" for jsdom, which has no matchMedia of its own.
type Listener = (event: MediaQueryListEvent) => void;

export interface FakeColorScheme {
  setDark(dark: boolean): void;
  listenerCount(): number;
}

export function installColorScheme(initiallyDark: boolean): FakeColorScheme {
  let dark = initiallyDark;
  const listeners = new Set<Listener>();
  window.matchMedia = (query: string) =>
    ({
      media: query,
      get matches() {
        return query.includes("dark") ? dark : !dark;
      },
      onchange: null,
      addEventListener: (_type: string, listener: Listener) => listeners.add(listener),
      removeEventListener: (_type: string, listener: Listener) => listeners.delete(listener),
      addListener: (listener: Listener) => listeners.add(listener),
      removeListener: (listener: Listener) => listeners.delete(listener),
      dispatchEvent: () => true,
    }) as unknown as MediaQueryList;
  return {
    setDark(next) {
      dark = next;
      for (const listener of [...listeners]) {
        listener({ matches: next, media: "(prefers-color-scheme: dark)" } as MediaQueryListEvent);
      }
    },
    listenerCount: () => listeners.size,
  };
}

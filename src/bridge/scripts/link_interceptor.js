// Sends outside links that would open a new window to the system's browser instead.
(() => {
  const SCHEMES = ["http:", "https:", "mailto:"];
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = event.composedPath().find((node) => node instanceof Element && node.nodeName === "A");
    if (!anchor || !anchor.href) return;
    if (!(anchor.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
    let url;
    try {
      url = new URL(anchor.href);
    } catch {
      return;
    }
    if (!SCHEMES.includes(url.protocol)) return;
    event.preventDefault();
    window.__BRIDGE__.invoke("plugin:opener|open_url", { url: url.href }).catch(() => {});
  });
})();

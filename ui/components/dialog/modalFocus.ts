// Keyboard side of a modal dialog: the rest of the page is made inert while it is open, and
// the focus goes back where it was once it closes.

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

/** The focusable elements inside `root`, in tab order of the document. */
export function focusables(root: HTMLElement): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (el) => !el.closest("[inert]") && el.getAttribute("aria-hidden") !== "true",
  );
}

/**
 * Makes every other child of the body inert while `host` (the dialog's own layer) is open;
 * answers the function that undoes exactly that and gives the focus back.
 */
export function holdFocus(host: HTMLElement, panel: HTMLElement): () => void {
  const returnTo = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  const madeInert = [...document.body.children].filter(
    (el): el is HTMLElement =>
      el instanceof HTMLElement && el !== host && !el.hasAttribute("inert"),
  );
  for (const el of madeInert) el.setAttribute("inert", "");
  if (!panel.contains(document.activeElement)) (focusables(panel)[0] ?? panel).focus();
  return () => {
    for (const el of madeInert) el.removeAttribute("inert");
    if (returnTo?.isConnected) returnTo.focus();
  };
}

/** Tab from the last control goes to the first, Shift+Tab from the first to the last. */
export function wrapTab(event: KeyboardEvent, panel: HTMLElement): void {
  if (event.key !== "Tab") return;
  const items = focusables(panel);
  if (items.length === 0) {
    event.preventDefault();
    return;
  }
  const first = items[0];
  const last = items[items.length - 1];
  const active = document.activeElement;
  if (event.shiftKey && (active === first || !panel.contains(active))) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && (active === last || !panel.contains(active))) {
    event.preventDefault();
    first.focus();
  }
}

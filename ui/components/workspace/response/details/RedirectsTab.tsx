import type { RedirectHop } from "../../../../types/request";

export function RedirectsTab({ hops }: { hops: RedirectHop[] }) {
  return (
    <ol className="space-y-1 p-3 font-mono text-xs" aria-label="Redirects followed">
      {hops.map((hop, i) => (
        <li key={i} className="flex gap-3">
          <span className="font-semibold text-amber-700 dark:text-amber-400">{hop.status}</span>
          <span className="break-all">{hop.url}</span>
        </li>
      ))}
    </ol>
  );
}

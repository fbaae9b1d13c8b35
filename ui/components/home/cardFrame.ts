// The frame shared by every card of the project grid.
export const cardFrame =
  "relative h-64 min-h-64 w-80 min-w-80 shrink-0 cursor-pointer rounded-3xl border border-[#0E61B1]/10 bg-[#0E61B1]/5 p-4 hover:bg-[#0E61B1]/10 dark:border-blue-900/40 dark:bg-black/20 dark:hover:bg-black/50";

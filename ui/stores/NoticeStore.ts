import { create } from "zustand";
import type { Notice, NoticeKind } from "../types/notice";

/**
 * Notices that services raise for the page. They wait here until the page takes them,
 * so one raised before the notice area is on screen is shown once it is.
 */
export interface NoticeState {
  pending: Notice[];
  post: (kind: NoticeKind, text: string) => void;
  /** Removes and returns every waiting notice, oldest first. */
  take: () => Notice[];
}

export const useNoticeStore = create<NoticeState>()((set, get) => ({
  pending: [],
  post: (kind, text) => set((state) => ({ pending: [...state.pending, { kind, text }] })),
  take: () => {
    const { pending } = get();
    if (pending.length > 0) set({ pending: [] });
    return pending;
  },
}));

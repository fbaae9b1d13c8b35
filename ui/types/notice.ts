/** A short message for the user that a service raises and the page shows. */
export type NoticeKind = "success" | "info" | "error";

export interface Notice {
  kind: NoticeKind;
  text: string;
}

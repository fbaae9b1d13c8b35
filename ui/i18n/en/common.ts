/** Words shared by many screens. */
export const common = {
  cancel: "Cancel",
  close: "Close",
  ok: "OK",
  delete: "Delete",
  save: "Save",
  notImplemented: "{{feature}} not implemented yet",
};

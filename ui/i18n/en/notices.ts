/** Texts the services write for the user: failures, validation, saving. */
export const notices = {
  loadSettingsFailed: "Failed to load settings",
  updateSettingFailed: "Failed to update setting: {{key}}",
  loadHistoryFailed: "Failed to load history",
  clearHistoryFailed: "Failed to clear history",
  wholeNumber: "Enter a whole number of 0 or more",
  numberTooLarge: "The number is too large",
  atMost: "At most {{most}}",
  saveDiskFull: "Could not save: the disk is full. Free some space and save again.",
  saveReadOnly: "Could not save: Tessarin's data folder cannot be written.",
  saveIoError: "Could not save: the disk reported an error. Check it and save again.",
  saveFailed: "Could not save the request.",
  saveKeyring:
    "Could not save: {{reason}}. The secret was not written anywhere; unlock the keyring and save again.",
};

import type { Catalogue } from "../Catalogue";

export const notices: Catalogue["notices"] = {
  loadSettingsFailed: "No se pudieron cargar los ajustes",
  updateSettingFailed: "No se pudo cambiar el ajuste: {{key}}",
  loadHistoryFailed: "No se pudo cargar el historial",
  clearHistoryFailed: "No se pudo borrar el historial",
  wholeNumber: "Escribe un número entero igual o mayor que 0",
  numberTooLarge: "El número es demasiado grande",
  atMost: "Como máximo {{most}}",
  saveDiskFull: "No se pudo guardar: el disco está lleno. Libera espacio y vuelve a guardar.",
  saveReadOnly: "No se pudo guardar: no se puede escribir en la carpeta de datos de Tessarin.",
  saveIoError: "No se pudo guardar: el disco ha dado un error. Revísalo y vuelve a guardar.",
  saveFailed: "No se pudo guardar la petición.",
  saveKeyring:
    "No se pudo guardar: {{reason}}. El secreto no se escribió en ningún sitio; desbloquea el llavero y vuelve a guardar.",
};

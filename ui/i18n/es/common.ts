import type { Catalogue } from "../Catalogue";

export const common: Catalogue["common"] = {
  cancel: "Cancelar",
  close: "Cerrar",
  ok: "Aceptar",
  delete: "Eliminar",
  save: "Guardar",
  notImplemented: "{{feature}}: aún no está disponible",
};

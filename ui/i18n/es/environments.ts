import type { Catalogue } from "../Catalogue";

export const environments: Catalogue["environments"] = {
  failed: {
    save: "No se pudo guardar el entorno: {{error}}",
    duplicate: "No se pudo duplicar el entorno",
    delete: "No se pudo eliminar el entorno: {{error}}",
    create: "No se pudo crear el entorno: {{error}}",
  },
  noKeyring:
    "No hay ningún llavero del escritorio (Secret Service): los valores secretos se ocultan aquí, pero se guardan en la base de datos de esta aplicación.",
  inKeyring:
    "Los valores secretos se guardan en el llavero del escritorio, no en la base de datos de esta aplicación.",
  keyringProblem:
    "No se pudo usar el llavero ({{problem}}): los valores secretos no se guardan hasta que se pueda.",
  unreadSecret: "No enviado: {{names}} está en el llavero, que no se pudo leer",
  delete: "Eliminar entorno",
  deleteQuestion: "¿Eliminar el entorno <strong>«{{name}}»</strong> y sus variables?",
  new: "Nuevo entorno",
  name: "Nombre del entorno",
  secret: "Secreto",
  title: "Entornos",
  list: "Lista de entornos",
  empty: "Aún no hay entornos. Crea uno para guardar variables.",
  select: "Entorno",
  none: "Sin entorno",
  manage: "Gestionar entornos",
  dynamic: "({{name}}, se genera al enviar)",
  unknown: "Variable desconocida: {{name}}",
  hideValue: "Ocultar valor",
  showValue: "Mostrar valor",
  variableName: "Nombre de la variable",
  namePlaceholder: "nombre",
  variableValue: "Valor de la variable",
  valuePlaceholder: "valor",
  deleteVariable: "Eliminar variable",
  invalidName: "Sin espacios ni llaves, y sin empezar por $",
  unknownList_one: "Variable desconocida: {{list}}",
  unknownList_other: "Variables desconocidas: {{list}}",
  unknownList_many: "Variables desconocidas: {{list}}",
};

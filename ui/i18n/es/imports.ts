import type { Catalogue } from "../Catalogue";

export const imports: Catalogue["imports"] = {
  unsupported:
    "El archivo no está en un formato que Tessarin importe (un proyecto de Tessarin, una colección de Postman v2.0 o v2.1, una exportación de Insomnia v4, una descripción OpenAPI 3 o Swagger 2.0, o un archivo HAR 1.2)",
  empty: "El archivo está vacío",
  badJson: "El archivo no es JSON válido: {{error}}",
  notJsonOrYaml: "El archivo no es ni JSON ni YAML: {{error}}",
  projectVersion:
    "Este archivo de proyecto tiene la versión {{version}}; este Tessarin lee la versión 1",
  postmanV1: "Las colecciones de Postman v1 no se admiten; exporta la colección como v2.1",
  insomniaFormat:
    "El formato de exportación {{format}} de Insomnia no se admite; exporta con el formato 4",
  apiVersion: "La versión {{version}} de la descripción de la API no se admite",
  item: {
    references: "Referencias",
    variable: "Entorno «{{environment}}», variable «{{variable}}»",
    entry: "Entrada {{index}} ({{name}})",
    request: "Petición «{{name}}»",
    operation: "Operación «{{name}}»",
    folder: "Carpeta «{{name}}»",
    collection: "Colección",
  },
  reason: {
    refs: "no se pudieron resolver algunos $ref: {{error}}",
    secret: "el valor secreto no se importó; vuelve a escribirlo",
    binary: "el cuerpo binario no se importó",
    filePath: "las rutas de archivo no se importaron; vuelve a elegir los archivos",
    uploads: "los archivos subidos no están en el archivo; vuelve a elegirlos",
    multipart: "el cuerpo multipart sin sus partes no se importó",
    auth: "el tipo de autorización «{{type}}» no se admite",
    preRequest: "el script previo a la petición no se importó",
    afterResponse: "el script posterior a la respuesta no se importó",
    testScript: "el script de pruebas no se importó",
    grpc: "las peticiones gRPC no se admiten",
    websocket: "las peticiones WebSocket no se admiten",
    tests: "las pruebas no se importan",
    proto: "los archivos proto no se importan",
    apiSpec: "los diseños de API no se importan",
    signIn: "el inicio de sesión {{type}} no se admite; se usa un token bearer",
    scheme: "el esquema de seguridad «{{name}}» ({{type}}) no se admite",
    cookie: "el parámetro de cookie «{{name}}» no se importó",
    bodyMode: "el modo de cuerpo «{{mode}}» no se admite",
  },
  unreadable: "No se pudo leer el archivo: {{error}}",
  folder: {
    noProject:
      "La carpeta no contiene project.yaml: elige una carpeta escrita con Guardar como carpeta",
    version:
      "Esta carpeta de proyecto tiene la versión {{version}}; este Tessarin lee la versión 1",
    badYaml: "no es YAML válido: {{error}}",
    invalid: "no es válido: {{fault}}",
    notFields: "no es válido: se esperan campos, uno por línea como nombre: valor",
    notOurs:
      "no es un archivo de una carpeta de proyecto (project.yaml, folder.yaml, *.request.yaml, *.environment.yaml)",
    environmentPlace: "los entornos van en la carpeta superior del proyecto",
  },
};

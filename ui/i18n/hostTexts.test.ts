import { describe, expect, it } from "vitest";
import { hostError, hostText } from "./hostTexts";

// Texts as the host sends them (src/http, src/files, src/app, src/secrets, src/storage), each
// with its Spanish wording; English shows every one of them unchanged.
const TEXTS: [host: string, spanish: string][] = [
  ["request cancelled", "petición cancelada"],
  [
    "error sending request for url (http://127.0.0.1:9/a?b=c)",
    "error al enviar la petición a la URL (http://127.0.0.1:9/a?b=c)",
  ],
  [
    "error following redirect for url (http://127.0.0.1:8080/next)",
    "error al seguir la redirección a la URL (http://127.0.0.1:8080/next)",
  ],
  ["error decoding response body", "error al decodificar el cuerpo de la respuesta"],
  ["invalid HTTP method", "método HTTP no válido"],
  ["could not create the HTTP client", "no se pudo crear el cliente HTTP"],
  [
    "could not create the HTTP client: the trust store cannot be read",
    "no se pudo crear el cliente HTTP: no se puede leer el almacén de certificados de confianza",
  ],
  ["the HTTP client has shut down", "el cliente HTTP se ha detenido"],
  ["request timed out after 30000 ms", "la petición superó el tiempo de espera tras 30.000 ms"],
  ["request timed out after 250 ms", "la petición superó el tiempo de espera tras 250 ms"],
  [
    "the response is larger than the maximum response size (1 MiB)",
    "la respuesta supera el tamaño máximo de respuesta (1 MiB)",
  ],
  [
    "the decoded response is larger than the maximum response size (1 GiB)",
    "la respuesta decodificada supera el tamaño máximo de respuesta (1 GiB)",
  ],
  [
    "the response is larger than the maximum response size (10000001 bytes)",
    "la respuesta supera el tamaño máximo de respuesta (10.000.001 bytes)",
  ],
  [
    "the response head is too large (more than 1000 header fields or 256 KiB)",
    "la cabecera de la respuesta es demasiado grande (más de 1000 campos de cabecera o 256 KiB)",
  ],
  [
    'header "content-length" is set by the HTTP client and cannot be given',
    'la cabecera "content-length" la pone el cliente HTTP y no se puede indicar',
  ],
  [
    "cannot read file /tmp/up.bin: No such file or directory",
    "no se puede leer el archivo /tmp/up.bin: No existe el archivo o el directorio",
  ],
  [
    "the file was not chosen in an open dialog",
    "el archivo no se eligió en un diálogo de apertura",
  ],
  ["the file was not chosen in a save dialog", "el archivo no se eligió en un diálogo de guardado"],
  [
    "the folder was not chosen in a folder dialog",
    "la carpeta no se eligió en un diálogo de carpetas",
  ],
  ["no Secret Service is available", "no hay ningún Secret Service disponible"],
  ["the keyring is locked", "el llavero está bloqueado"],
  ["the keyring refused the request", "el llavero rechazó la petición"],
  // A path with ": " in it: the reason is what follows the last one.
  [
    "could not read /home/a: b/api.json: the file is larger than 64 MB",
    "no se pudo leer /home/a: b/api.json: el archivo supera los 64 MB",
  ],
  [
    "could not read /srv/project: the folder holds more than 10000 files",
    "no se pudo leer /srv/project: la carpeta contiene más de 10.000 archivos",
  ],
  [
    "cannot write /srv/out/requests/a.yaml: a symbolic link is in the way",
    "no se puede escribir /srv/out/requests/a.yaml: hay un enlace simbólico en medio",
  ],
  [
    "could not write /ro/api.json: Read-only file system",
    "no se pudo escribir /ro/api.json: Sistema de archivos de solo lectura",
  ],
  [
    "error returned from database: (code: 13) database or disk is full",
    "error devuelto por la base de datos: (código: 13) la base de datos o el disco está lleno",
  ],
  [
    "error returned from database: (code: 1032) attempt to write a readonly database",
    "error devuelto por la base de datos: (código: 1032) intento de escribir en una base de datos de solo lectura",
  ],
  // A reason the table does not know stays as the host gave it; the frame is still translated.
  [
    "could not write /x/y.json: Too many levels of symbolic links",
    "no se pudo escribir /x/y.json: Too many levels of symbolic links",
  ],
];

// Texts the table does not know, or that only look like one it knows.
const UNKNOWN = [
  "something new from the host",
  "request cancelled by the server",
  "request timed out after soon ms",
  "the response is larger than the maximum response size (1 PiB)",
  "",
];

describe("hostText", () => {
  it.each(TEXTS)("words %j in Spanish", (text, spanish) => {
    expect(hostText(text, "es")).toBe(spanish);
  });

  it.each(TEXTS)("shows %j unchanged in English", (text) => {
    expect(hostText(text, "en")).toBe(text);
  });

  it.each(UNKNOWN)("passes %j through in both languages", (text) => {
    expect(hostText(text, "es")).toBe(text);
    expect(hostText(text, "en")).toBe(text);
  });

  it("reads the text of an Error as well as a bare text", () => {
    expect(hostError(new Error("the keyring is locked"), "es")).toBe("el llavero está bloqueado");
    expect(hostError("the keyring is locked", "es")).toBe("el llavero está bloqueado");
  });
});

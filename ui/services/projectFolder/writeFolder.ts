// A project document as the files of a folder: a folder per folder, a file per request and per
// environment. The same document always gives the same bytes, and a change to one request
// changes its file alone. Secret values never reach a file.
import type {
  AuthDoc,
  EnvironmentDoc,
  FolderDoc,
  ProjectDocument,
  RequestDoc,
} from "../interchange/projectDocument";
import { NameSet, safeName } from "./fileNames";
import {
  ENVIRONMENT_SUFFIX,
  FOLDER_FILE,
  FOLDER_FORMAT,
  FOLDER_FORMAT_VERSION,
  PROJECT_FILE,
  REQUEST_SUFFIX,
  yamlText,
  type FolderFile,
} from "./layout";

/** Text that only names variables (`{{token}}`) holds no secret of its own. */
const ONLY_VARIABLES = /^(\s*\{\{[^{}]+\}\}\s*)*$/;
const keepReference = (value: string) => (ONLY_VARIABLES.test(value) ? value : "");

/** The auth with every secret left out, unless it only refers to variables. */
export function authWithoutSecrets(auth: AuthDoc): AuthDoc {
  switch (auth.type) {
    case "bearer":
      return { ...auth, token: keepReference(auth.token) };
    case "basic":
      return { ...auth, password: keepReference(auth.password) };
    case "apikey":
      return { ...auth, value: keepReference(auth.value) };
    default:
      return auth;
  }
}

function requestText(request: RequestDoc): string {
  return yamlText({
    name: request.name,
    method: request.method,
    url: request.url,
    params: request.params,
    headers: request.headers,
    auth: authWithoutSecrets(request.auth),
    body: request.body,
    options: request.options,
  });
}

function environmentText(environment: EnvironmentDoc): string {
  return yamlText({
    name: environment.name,
    variables: environment.variables.map(({ name, value, enabled, secret }) => ({
      name,
      value: secret ? "" : value,
      enabled,
      secret,
    })),
  });
}

const join = (dir: string, name: string) => (dir === "" ? name : `${dir}/${name}`);

/** Writes a folder's subfolders and requests into `files`; answers the order of its entries. */
function addEntries(
  dir: string,
  folder: Pick<FolderDoc, "folders" | "requests">,
  names: NameSet,
  files: FolderFile[],
): string[] {
  const order: string[] = [];
  for (const child of folder.folders) {
    const name = names.take(safeName(child.name, "folder"));
    order.push(name);
    const path = join(dir, name);
    const childNames = new NameSet([FOLDER_FILE]);
    const childFiles: FolderFile[] = [];
    const childOrder = addEntries(path, child, childNames, childFiles);
    files.push({
      path: join(path, FOLDER_FILE),
      text: yamlText({ name: child.name, order: childOrder }),
    });
    files.push(...childFiles);
  }
  for (const request of folder.requests) {
    const name = names.take(safeName(request.name, "request"), REQUEST_SUFFIX);
    order.push(name);
    files.push({ path: join(dir, name), text: requestText(request) });
  }
  return order;
}

/** The files of the project, project.yaml first, then in the order of the project's tree. */
export function projectFolderFiles(doc: ProjectDocument): FolderFile[] {
  const names = new NameSet([PROJECT_FILE]);
  const files: FolderFile[] = [];
  const order = addEntries("", doc, names, files);
  const environments = doc.environments.map((environment) => {
    const name = names.take(safeName(environment.name, "environment"), ENVIRONMENT_SUFFIX);
    files.push({ path: name, text: environmentText(environment) });
    return name;
  });
  const project = {
    format: FOLDER_FORMAT,
    version: FOLDER_FORMAT_VERSION,
    name: doc.project.name,
    description: doc.project.description,
    icon_color: doc.project.icon_color,
    order,
    environments,
  };
  return [{ path: PROJECT_FILE, text: yamlText(project) }, ...files];
}

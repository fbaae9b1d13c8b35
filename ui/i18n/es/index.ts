// The Spanish catalogue: exactly the English keys (catalogue.test.ts checks it).
import type { Catalogue } from "../Catalogue";
import { common } from "./common";
import { environments } from "./environments";
import { errors } from "./errors";
import { history } from "./history";
import { host } from "./host";
import { home } from "./home";
import { imports } from "./imports";
import { notices } from "./notices";
import { response } from "./response";
import { settings } from "./settings";
import { sidebar } from "./sidebar";
import { workspace } from "./workspace";

export const es: Catalogue = {
  common,
  home,
  notices,
  settings,
  workspace,
  response,
  sidebar,
  history,
  environments,
  imports,
  errors,
  host,
};

// The English catalogue: the texts the interface has always shown, and the reference every
// other language's catalogue is checked against.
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

export const en = {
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

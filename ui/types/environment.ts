// Environments: named sets of variables per project (the stored form is described in
// services/environments/environmentTypes.ts).

export interface EnvironmentVariable {
  name: string;
  value: string;
  enabled: boolean;
  secret: boolean;
  /** "keyring" when the value lives in the desktop's Secret Service, not in the database. */
  stored?: "keyring";
  /** Page only: kept in the keyring, which could not be read; `value` is then "". */
  unread?: boolean;
}

export interface Environment {
  id: string;
  project_id: string;
  name: string;
  variables: EnvironmentVariable[];
}

/** A row of `environments` as the database gives it. */
export interface EnvironmentRow {
  id: string;
  project_id: string;
  name: string;
  variables: string;
}

// Joins environment SQL to the store; remembers each project's chosen environment.
import { useEnvironmentStore } from "../../stores/EnvironmentStore";
import { keyring } from "../secrets/keyring";
import { clearSecrets } from "../secrets/clearSecrets";
import { protectVariables, resolveVariables } from "../secrets/environmentSecrets";
import { workspaceStateRepository } from "../workspace/WorkspaceStateRepository";
import { environmentRepository } from "./EnvironmentRepository";
import {
  isEnvironmentRow,
  parseVariables,
  type Environment,
  type EnvironmentVariable,
} from "./environmentTypes";
import { coreT } from "../../i18n/core";

const listOf = (projectId: string) =>
  useEnvironmentStore.getState().environmentsByProject[projectId] ?? [];

export class EnvironmentController {
  private get repository() {
    return environmentRepository;
  }
  private get state() {
    return workspaceStateRepository;
  }

  async loadEnvironments(projectId: string): Promise<void> {
    try {
      await clearSecrets.settle(projectId);
      const rows = (await this.repository.getEnvironments(projectId)).filter(isEnvironmentRow);
      const environments = await resolveVariables(
        projectId,
        rows.map((r) => ({
          id: r.id,
          project_id: r.project_id,
          name: r.name,
          variables: parseVariables(r.variables),
        })),
      );
      const saved = await this.state.getProjectState(projectId);
      const store = useEnvironmentStore.getState();
      store.setEnvironments(projectId, environments);
      const chosen = saved?.environment_id ?? null;
      store.setSelected(projectId, environments.some((e) => e.id === chosen) ? chosen : null);
    } catch (error) {
      console.error("Failed to load environments:", error);
    }
  }

  /** Chooses the project's environment (null: none) and remembers it. */
  async select(projectId: string, environmentId: string | null): Promise<void> {
    useEnvironmentStore.getState().setSelected(projectId, environmentId);
    try {
      await this.state.setProjectState(projectId, "environment_id", environmentId);
    } catch (error) {
      console.error("Failed to remember environment:", error);
    }
  }

  async create(
    projectId: string,
    name: string,
    variables: EnvironmentVariable[] = [],
  ): Promise<Environment> {
    let environment: Environment = {
      id: crypto.randomUUID(),
      project_id: projectId,
      name,
      variables,
    };
    try {
      const { row, kept } = await this.toRow(environment, undefined);
      await this.repository.createEnvironment(row);
      environment = kept;
    } catch (error) {
      console.error("Failed to create environment:", error);
      throw error;
    }
    useEnvironmentStore.getState().setEnvironments(projectId, [...listOf(projectId), environment]);
    return environment;
  }

  async duplicate(projectId: string, id: string): Promise<Environment> {
    const original = listOf(projectId).find((e) => e.id === id);
    if (!original) throw coreT("errors.environmentNotFound");
    return this.create(
      projectId,
      `${original.name} (copy)`,
      original.variables.map((v) => ({ ...v })),
    );
  }

  /**
   * Writes the environment's name and variables as given; secret values go to the keyring
   * first, and a keyring that refuses stops the whole write.
   */
  async save(given: Environment): Promise<void> {
    let environment = given;
    try {
      const previous = listOf(given.project_id).find((e) => e.id === given.id);
      const { row, kept } = await this.toRow(given, previous);
      await this.repository.updateEnvironment(row);
      environment = kept;
    } catch (error) {
      console.error("Failed to save environment:", error);
      throw error;
    }
    const projectId = environment.project_id;
    useEnvironmentStore.getState().setEnvironments(
      projectId,
      listOf(projectId).map((e) => (e.id === environment.id ? environment : e)),
    );
  }

  async delete(projectId: string, id: string): Promise<void> {
    try {
      await this.repository.deleteEnvironment(id);
    } catch (error) {
      console.error("Failed to delete environment:", error);
      throw error;
    }
    await keyring.remove({ project: projectId, scope: "environment", owner: id });
    useEnvironmentStore.getState().setEnvironments(
      projectId,
      listOf(projectId).filter((e) => e.id !== id),
    );
    if (useEnvironmentStore.getState().selectedByProject[projectId] === id) {
      await this.select(projectId, null);
    }
  }

  /** The row to store and the environment as the page keeps it (see environmentSecrets.ts). */
  private async toRow(environment: Environment, previous: Environment | undefined) {
    const { stored, kept } = await protectVariables(environment, previous);
    return {
      row: {
        id: environment.id,
        project_id: environment.project_id,
        name: environment.name,
        variables: JSON.stringify(stored),
      },
      kept: { ...environment, variables: kept },
    };
  }
}

export const environmentController = new EnvironmentController();

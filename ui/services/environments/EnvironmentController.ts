// Joins environment SQL to the store; remembers each project's chosen environment.
import { useEnvironmentStore } from "../../stores/EnvironmentStore";
import { workspaceStateRepository } from "../workspace/WorkspaceStateRepository";
import { environmentRepository } from "./EnvironmentRepository";
import {
  isEnvironmentRow,
  parseVariables,
  type Environment,
  type EnvironmentVariable,
} from "./environmentTypes";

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
      const rows = (await this.repository.getEnvironments(projectId)).filter(isEnvironmentRow);
      const environments: Environment[] = rows.map((r) => ({
        id: r.id,
        project_id: r.project_id,
        name: r.name,
        variables: parseVariables(r.variables),
      }));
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
    const environment: Environment = {
      id: crypto.randomUUID(),
      project_id: projectId,
      name,
      variables,
    };
    try {
      await this.repository.createEnvironment(this.toRow(environment));
    } catch (error) {
      console.error("Failed to create environment:", error);
      throw error;
    }
    useEnvironmentStore.getState().setEnvironments(projectId, [...listOf(projectId), environment]);
    return environment;
  }

  async duplicate(projectId: string, id: string): Promise<Environment> {
    const original = listOf(projectId).find((e) => e.id === id);
    if (!original) throw "Environment not found";
    return this.create(
      projectId,
      `${original.name} (copy)`,
      original.variables.map((v) => ({ ...v })),
    );
  }

  /** Writes the environment's name and variables as given. */
  async save(environment: Environment): Promise<void> {
    try {
      await this.repository.updateEnvironment(this.toRow(environment));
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
    useEnvironmentStore.getState().setEnvironments(
      projectId,
      listOf(projectId).filter((e) => e.id !== id),
    );
    if (useEnvironmentStore.getState().selectedByProject[projectId] === id) {
      await this.select(projectId, null);
    }
  }

  private toRow(environment: Environment) {
    return {
      id: environment.id,
      project_id: environment.project_id,
      name: environment.name,
      variables: JSON.stringify(
        environment.variables.map(({ name, value, enabled, secret }) => ({
          name,
          value,
          enabled,
          secret,
        })),
      ),
    };
  }
}

export const environmentController = new EnvironmentController();

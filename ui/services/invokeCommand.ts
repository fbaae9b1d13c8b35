// The one gateway to the host: every command goes through here. Its answer is unchecked;
// callHost (hostCommands.ts) gives each command's answer its type once a guard has passed it.
import { coreT } from "../i18n/core";

export interface HostBridge {
  invoke(name: string, args?: Record<string, unknown>, options?: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    __BRIDGE__?: HostBridge;
  }
}

export async function invokeCommand(
  name: string,
  args?: object,
  options?: unknown,
): Promise<unknown> {
  const bridge = window.__BRIDGE__;
  if (!bridge) {
    throw coreT("errors.bridgeMissing");
  }
  return bridge.invoke(name, args as Record<string, unknown> | undefined, options);
}

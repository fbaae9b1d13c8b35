// The one gateway to the host: every command goes through here.
export interface HostBridge {
  invoke(name: string, args?: Record<string, unknown>, options?: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    __BRIDGE__?: HostBridge;
  }
}

export async function invokeCommand<T = unknown>(
  name: string,
  args?: Record<string, unknown>,
  options?: unknown,
): Promise<T> {
  const bridge = window.__BRIDGE__;
  if (!bridge) {
    throw "The host bridge is not available";
  }
  return (await bridge.invoke(name, args, options)) as T;
}

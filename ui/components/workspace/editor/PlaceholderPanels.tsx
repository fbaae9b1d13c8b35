function Placeholder({ heading, text }: { heading: string; text: string }) {
  return (
    <div className="p-4">
      <h3 className="mb-1 text-sm font-semibold text-gray-700 dark:text-gray-300">{heading}</h3>
      <p className="text-sm text-gray-500 dark:text-gray-400">{text}</p>
    </div>
  );
}

export const AuthorizationPanel = () => (
  <Placeholder heading="Authorization" text="Authorization configuration will go here." />
);
export const HeadersPanel = () => (
  <Placeholder heading="Headers" text="Headers configuration will go here." />
);
export const RequestSettingsPanel = () => (
  <Placeholder heading="Settings" text="Request settings will go here." />
);

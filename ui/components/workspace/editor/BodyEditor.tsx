import { JsonBodyEditor } from "../json/JsonBodyEditor";

export const bodyTypes = [
  { id: "none", label: "None" },
  { id: "json", label: "JSON" },
] as const;

export interface BodyEditorProps {
  body: string;
  setBody: (body: string) => void;
  bodyType: string;
  setBodyType: (bodyType: string) => void;
}

export const NoBodyPanel = () => (
  <div className="flex h-32 items-center justify-center text-sm text-gray-400 dark:text-gray-500">
    This request does not have a body
  </div>
);

export const FormDataPanel = () => (
  <p className="text-sm text-gray-500 dark:text-gray-400">
    Form Data editor will be here (Key-Value pairs)
  </p>
);

export const UrlEncodedPanel = () => (
  <p className="text-sm text-gray-500 dark:text-gray-400">
    x-www-form-urlencoded editor will be here (Key-Value pairs)
  </p>
);

/** Not bound to the request: what is typed here is neither kept nor sent. */
export const RawTextPanel = () => (
  <textarea
    aria-label="Raw body"
    placeholder="Raw text content..."
    className="h-64 w-full resize-none rounded-lg border border-gray-300 p-2 font-mono text-sm outline-none focus:border-[#0E61B1] dark:border-gray-700 dark:bg-gray-900 dark:text-gray-100"
  />
);

function BodyPanel({ body, setBody, bodyType }: BodyEditorProps) {
  switch (bodyType) {
    case "none":
      return <NoBodyPanel />;
    case "json":
      return (
        <div className="h-64">
          <JsonBodyEditor value={body} onChange={setBody} />
        </div>
      );
    case "form-data":
      return <FormDataPanel />;
    case "x-www-form-urlencoded":
      return <UrlEncodedPanel />;
    case "raw":
      return <RawTextPanel />;
    default:
      return null;
  }
}

export function BodyEditor(props: BodyEditorProps) {
  const { bodyType, setBodyType } = props;
  return (
    <div className="space-y-3">
      <div className="flex gap-4" role="radiogroup" aria-label="Body type">
        {bodyTypes.map((type) => {
          const checked = bodyType === type.id;
          return (
            <label
              key={type.id}
              className={`flex cursor-pointer items-center gap-1.5 text-sm ${
                checked
                  ? "font-medium text-gray-900 dark:text-gray-100"
                  : "text-gray-500 dark:text-gray-400"
              }`}
            >
              <input
                type="radio"
                name="bodyType"
                value={type.id}
                checked={checked}
                onChange={() => setBodyType(type.id)}
              />
              {type.label}
            </label>
          );
        })}
      </div>
      <BodyPanel {...props} />
    </div>
  );
}

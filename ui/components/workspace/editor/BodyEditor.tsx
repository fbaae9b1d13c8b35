import { bodyTypes } from "../../../services/requestParts/bodies";
import { JsonBodyEditor } from "../json/JsonBodyEditor";
import { BinaryFilePanel, FormFieldsTable, TextBodyPanel } from "./BodyPanels";
import { useTranslation } from "../../../i18n";

export { bodyTypes };

export interface BodyEditorProps {
  body: string;
  setBody: (body: string) => void;
  bodyType: string;
  setBodyType: (bodyType: string) => void;
}

export function NoBodyPanel() {
  const { t } = useTranslation();
  return (
    <div className="flex h-32 items-center justify-center text-sm text-gray-400 dark:text-gray-500">
      {t("workspace.body.none")}
    </div>
  );
}

const TYPE_KEYS = {
  none: "none",
  json: "json",
  raw: "raw",
  "x-www-form-urlencoded": "urlencoded",
  "form-data": "multipart",
  binary: "binary",
} as const satisfies Record<(typeof bodyTypes)[number]["id"], string>;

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
      return <FormFieldsTable raw={body} onChange={setBody} files />;
    case "x-www-form-urlencoded":
      return <FormFieldsTable raw={body} onChange={setBody} files={false} />;
    case "raw":
      return <TextBodyPanel raw={body} onChange={setBody} />;
    case "binary":
      return <BinaryFilePanel raw={body} onChange={setBody} />;
    default:
      return null;
  }
}

export function BodyEditor(props: BodyEditorProps) {
  const { bodyType, setBodyType } = props;
  const { t } = useTranslation();
  return (
    <div className="space-y-3">
      <div className="flex flex-wrap gap-4" role="radiogroup" aria-label={t("workspace.body.type")}>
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
              {t(`workspace.body.types.${TYPE_KEYS[type.id]}`)}
            </label>
          );
        })}
      </div>
      <BodyPanel {...props} />
    </div>
  );
}

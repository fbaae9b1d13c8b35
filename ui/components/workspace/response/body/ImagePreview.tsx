import { useEffect, useState } from "react";
import { useTranslation } from "../../../../i18n";

/** The image drawn from the exact bytes received; a placeholder when they do not decode. */
export function ImagePreview({ bytes, type }: { bytes: Uint8Array; type: string }) {
  const [url, setUrl] = useState<string | null>(null);
  const { t } = useTranslation();
  const [broken, setBroken] = useState(false);
  useEffect(() => {
    setBroken(false);
    if (typeof URL.createObjectURL !== "function") return undefined;
    const made = URL.createObjectURL(new Blob([bytes as BlobPart], { type }));
    setUrl(made);
    return () => URL.revokeObjectURL(made);
  }, [bytes, type]);
  if (broken || bytes.length === 0) {
    return (
      <div role="note" className="p-4 text-sm text-gray-500 dark:text-gray-400">
        {t("response.image.broken", { type: type.replace("image/", "") })}
      </div>
    );
  }
  return (
    <div className="flex h-full items-start justify-center overflow-auto p-4">
      {url && (
        <img
          src={url}
          alt={t("response.image.alt")}
          onError={() => setBroken(true)}
          className="max-w-full border border-gray-200 bg-[repeating-conic-gradient(#eee_0_25%,#fff_0_50%)] bg-[length:16px_16px] dark:border-gray-700"
        />
      )}
    </div>
  );
}

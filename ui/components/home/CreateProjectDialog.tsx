import { useEffect, useRef, useState, type FormEvent } from "react";
import { projectController } from "../../services/ProjectController";
import { randomIconColor } from "../../services/projectSearch";
import { useTranslation } from "../../i18n";
import { DialogFrame } from "../dialog/DialogFrame";
import { DialogActions } from "../dialog/DialogActions";
import { DialogField } from "../dialog/DialogField";

export interface CreateProjectDialogProps {
  isOpen: boolean;
  onClose: () => void;
}

const field =
  "w-full rounded-xl border border-gray-300 bg-white px-3 py-2 text-gray-900 outline-none focus:ring-2 focus:ring-blue-500 dark:border-gray-600 dark:bg-gray-900 dark:text-gray-100";

// Stays mounted while closed so the typed text survives a cancel.
export function CreateProjectDialog({ isOpen, onClose }: CreateProjectDialogProps) {
  const [name, setName] = useState("");
  const [description, setDescription] = useState("");
  const [isCreating, setIsCreating] = useState(false);
  const creating = useRef(false);
  const nameRef = useRef<HTMLInputElement>(null);
  const { t } = useTranslation();

  useEffect(() => {
    if (isOpen) nameRef.current?.focus();
  }, [isOpen]);

  if (!isOpen) return null;

  const disabled = name.trim() === "" || isCreating;

  const handleSubmit = async (event: FormEvent) => {
    event.preventDefault();
    if (name.trim() === "" || creating.current) return;
    creating.current = true;
    setIsCreating(true);
    try {
      await projectController.createNewProject(name, description, randomIconColor());
      onClose();
      setName("");
      setDescription("");
    } catch (error) {
      console.error("Error creating project:", error);
    } finally {
      creating.current = false;
      setIsCreating(false);
    }
  };

  return (
    <DialogFrame title={t("home.create.title")} onClose={onClose}>
      <form onSubmit={handleSubmit} className="space-y-4">
        <DialogField htmlFor="name" label={t("home.create.name")} required>
          <input
            id="name"
            ref={nameRef}
            type="text"
            value={name}
            onChange={(event) => setName(event.target.value)}
            placeholder={t("home.create.namePlaceholder")}
            autoComplete="off"
            className={field}
          />
        </DialogField>
        <DialogField htmlFor="description" label={t("home.create.description")}>
          <textarea
            id="description"
            value={description}
            onChange={(event) => setDescription(event.target.value)}
            placeholder={t("home.create.descriptionPlaceholder")}
            className={`${field} h-24 resize-none`}
          />
        </DialogField>
        <DialogActions
          onCancel={onClose}
          submitLabel={isCreating ? t("home.create.creating") : t("home.create.submit")}
          disabled={disabled}
          className="pt-2"
        />
      </form>
    </DialogFrame>
  );
}

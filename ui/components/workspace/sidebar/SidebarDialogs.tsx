// The dialogs behind the sidebar's menus and keys, and the one place that opens them.
import { useState, type ReactNode } from "react";
import { toast } from "../../Toasts";
import { folderController } from "../../../services/folders/FolderController";
import { deletionSummary } from "../../../services/folders/folderTree";
import type { Folder } from "../../../services/folders/folderTypes";
import type { RequestRecord } from "../../../types/request";
import { useFolderStore } from "../../../stores/FolderStore";
import { useRequestStore } from "../../../stores/RequestStore";
import { createFromCurl, notCarriedMessage } from "../../../services/curl/importCurl";
import { ConfirmDialog } from "../../dialog/ConfirmDialog";
import { ImportCurlDialog } from "./ImportCurlDialog";
import { CopyAsCodeDialog } from "./CopyAsCodeDialog";
import { toCurl } from "../../../services/curl/toCurl";
import { type Generator, requestAsText } from "../../../services/snippets/copyRequest";
import { MoveToDialog } from "./MoveToDialog";
import { NameDialog } from "./NameDialog";
import { Trans, t } from "../../../i18n";
import { hostError } from "../../../i18n/hostTexts";

type Open =
  | { kind: "new-folder"; parentId: string | null }
  | { kind: "rename-folder"; folder: Folder }
  | { kind: "delete-folder"; folder: Folder }
  | { kind: "rename-request"; request: RequestRecord }
  | { kind: "move-request"; request: RequestRecord }
  | { kind: "delete-request"; request: RequestRecord }
  | { kind: "import-curl" }
  | { kind: "copy-as-code"; request: RequestRecord };

export interface SidebarActions {
  newFolder: (parentId: string | null) => void;
  renameFolder: (folder: Folder) => void;
  deleteFolder: (folder: Folder) => void;
  renameRequest: (request: RequestRecord) => void;
  moveRequest: (request: RequestRecord) => void;
  deleteRequest: (request: RequestRecord) => void;
  duplicateRequest: (request: RequestRecord) => void;
  importCurl: () => void;
  copyAsCurl: (request: RequestRecord) => void;
  copyAsCode: (request: RequestRecord) => void;
}

/** A failure toast with the reason; the promise still rejects so dialogs stay open. */
async function reported<T>(what: string, work: Promise<T>): Promise<T> {
  try {
    return await work;
  } catch (error) {
    toast.error(`${what}: ${hostError(error)}`);
    throw error;
  }
}

/** Copies the request as the generator writes it; the toast names what was copied. */
async function copyRequest(request: RequestRecord, what: string, generate: Generator) {
  // The record in the store is the working copy, unsaved edits included.
  const current =
    useRequestStore
      .getState()
      .requestsByProject[request.project_id]?.find((r) => r.id === request.id) ?? request;
  const text = requestAsText(current, generate);
  if (typeof text !== "string") {
    toast.error(t("sidebar.copy.cannot", { what, error: text.error }));
    return;
  }
  try {
    await navigator.clipboard.writeText(text);
  } catch (error) {
    toast.error(t("sidebar.copy.clipboardFailed", { error: String(error) }));
    return;
  }
  toast.success(t("response.copied", { what: what === "cURL" ? t("sidebar.curl.command") : what }));
}

export function useSidebarDialogs(
  projectId: string,
  onSelect: (request: RequestRecord) => void,
): { actions: SidebarActions; dialog: ReactNode } {
  const [open, setOpen] = useState<Open | null>(null);
  const [curlText, setCurlText] = useState("");
  const close = () => setOpen(null);

  const actions: SidebarActions = {
    newFolder: (parentId) => setOpen({ kind: "new-folder", parentId }),
    renameFolder: (folder) => setOpen({ kind: "rename-folder", folder }),
    deleteFolder: (folder) => setOpen({ kind: "delete-folder", folder }),
    renameRequest: (request) => setOpen({ kind: "rename-request", request }),
    moveRequest: (request) => setOpen({ kind: "move-request", request }),
    deleteRequest: (request) => setOpen({ kind: "delete-request", request }),
    importCurl: () => setOpen({ kind: "import-curl" }),
    copyAsCurl: (request) => void copyRequest(request, "cURL", toCurl),
    copyAsCode: (request) => setOpen({ kind: "copy-as-code", request }),
    duplicateRequest: (request) => {
      void reported(
        t("sidebar.failed.duplicate"),
        folderController.duplicateRequest(projectId, request.id),
      ).then(onSelect, () => undefined);
    },
  };

  let dialog: ReactNode = null;
  if (open?.kind === "new-folder") {
    dialog = (
      <NameDialog
        title={t("sidebar.newFolder")}
        label={t("sidebar.folderName")}
        submitLabel={t("sidebar.createFolder")}
        onClose={close}
        onSubmit={async (name) => {
          await reported(
            t("sidebar.failed.createFolder"),
            folderController.createFolder(projectId, name, open.parentId),
          );
        }}
      />
    );
  } else if (open?.kind === "rename-folder" || open?.kind === "rename-request") {
    const isFolder = open.kind === "rename-folder";
    const current = isFolder ? open.folder : open.request;
    dialog = (
      <NameDialog
        title={isFolder ? t("sidebar.renameFolder") : t("sidebar.renameRequest")}
        label={isFolder ? t("sidebar.folderName") : t("sidebar.requestName")}
        submitLabel={t("sidebar.menu.rename")}
        initial={current.name}
        onClose={close}
        onSubmit={(name) =>
          isFolder
            ? reported(
                t("sidebar.failed.renameFolder"),
                folderController.renameFolder(projectId, current.id, name),
              )
            : reported(
                t("sidebar.failed.renameRequest"),
                folderController.renameRequest(projectId, current.id, name),
              )
        }
      />
    );
  } else if (open?.kind === "delete-folder") {
    const { folders, requests } = deletionSummary(
      useFolderStore.getState().foldersByProject[projectId] ?? [],
      useRequestStore.getState().requestsByProject[projectId] ?? [],
      open.folder.id,
    );
    dialog = (
      <ConfirmDialog
        title={t("sidebar.deleteFolder")}
        confirmLabel={t("sidebar.deleteFolder")}
        onClose={close}
        onConfirm={() =>
          reported(
            t("sidebar.failed.deleteFolder"),
            folderController.deleteFolder(projectId, open.folder.id),
          )
        }
      >
        <p>
          <Trans
            i18nKey="sidebar.deleteFolderQuestion"
            values={{
              name: open.folder.name,
              folders: t("sidebar.subFolders", { count: folders }),
              requests: t("home.imported.requests", { count: requests }),
            }}
            components={{ strong: <strong /> }}
          />
        </p>
      </ConfirmDialog>
    );
  } else if (open?.kind === "delete-request") {
    dialog = (
      <ConfirmDialog
        title={t("sidebar.deleteRequest")}
        confirmLabel={t("sidebar.deleteRequest")}
        onClose={close}
        onConfirm={() =>
          reported(
            t("sidebar.failed.deleteRequest"),
            folderController.deleteRequest(projectId, open.request.id),
          )
        }
      >
        <p>
          <Trans
            i18nKey="sidebar.deleteRequestQuestion"
            values={{ name: open.request.name }}
            components={{ strong: <strong /> }}
          />
        </p>
      </ConfirmDialog>
    );
  } else if (open?.kind === "move-request") {
    dialog = (
      <MoveToDialog
        name={open.request.name}
        item={{ kind: "request", id: open.request.id }}
        folders={useFolderStore.getState().foldersByProject[projectId] ?? []}
        current={open.request.collection_id}
        onClose={close}
        onMove={async (target) => {
          await reported(
            t("sidebar.failed.moveRequest"),
            folderController.move(projectId, { kind: "request", id: open.request.id }, target),
          );
        }}
      />
    );
  } else if (open?.kind === "import-curl") {
    dialog = (
      <ImportCurlDialog
        text={curlText}
        setText={setCurlText}
        onClose={close}
        onImport={async (imported) => {
          const created = await reported(
            t("sidebar.failed.importCurl"),
            createFromCurl(projectId, imported),
          );
          setCurlText("");
          onSelect(created);
          const note = notCarriedMessage(imported);
          if (note) toast.info(note);
        }}
      />
    );
  } else if (open?.kind === "copy-as-code") {
    dialog = (
      <CopyAsCodeDialog
        name={open.request.name}
        onClose={close}
        onCopy={(target) => void copyRequest(open.request, target.label, target.generate)}
      />
    );
  }
  return { actions, dialog };
}

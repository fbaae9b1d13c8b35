import { useState, type DragEvent } from "react";
import { SettingsDialog } from "../settings/SettingsDialog";
import { HomeHeader } from "./HomeHeader";
import { ImportFinishedDialog } from "./ImportFinishedDialog";
import { ProjectGrid } from "./ProjectGrid";
import { StatusBar } from "./StatusBar";
import { useProjectImport } from "./useProjectImport";

const carriesFiles = (event: DragEvent) => event.dataTransfer.types.includes("Files");

export function HomeScreen() {
  const [searchTerm, setSearchTerm] = useState("");
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [dropping, setDropping] = useState(false);
  const projectImport = useProjectImport();

  return (
    <div
      data-testid="home-screen"
      className={`flex h-full flex-col bg-[#e4e8f1b7] dark:bg-gray-950/80 ${dropping ? "outline-2 -outline-offset-4 outline-[#0E61B1] outline-dashed" : ""}`}
      onDragOver={(event) => {
        if (!carriesFiles(event)) return;
        event.preventDefault();
        event.dataTransfer.dropEffect = "copy";
        setDropping(true);
      }}
      onDragLeave={(event) => {
        if (event.currentTarget === event.target) setDropping(false);
      }}
      onDrop={(event) => {
        if (!carriesFiles(event)) return;
        event.preventDefault();
        setDropping(false);
        const file = event.dataTransfer.files[0];
        if (file) void projectImport.importDropped(file);
      }}
    >
      <HomeHeader
        searchTerm={searchTerm}
        onSearchChange={setSearchTerm}
        onOpenSettings={() => setSettingsOpen(true)}
        onImport={() => void projectImport.importFromDialog()}
        onOpenFolder={() => void projectImport.importFromFolder()}
        importing={projectImport.importing}
        importProgress={projectImport.progress}
      />
      <ProjectGrid searchFilter={searchTerm} />
      <StatusBar />
      {settingsOpen && <SettingsDialog onClose={() => setSettingsOpen(false)} />}
      {projectImport.summary && (
        <ImportFinishedDialog
          summary={projectImport.summary}
          onClose={projectImport.closeSummary}
        />
      )}
    </div>
  );
}

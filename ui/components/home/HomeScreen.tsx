import { useState } from "react";
import { SettingsDialog } from "../settings/SettingsDialog";
import { HomeHeader } from "./HomeHeader";
import { ProjectGrid } from "./ProjectGrid";
import { StatusBar } from "./StatusBar";

export function HomeScreen() {
  const [searchTerm, setSearchTerm] = useState("");
  const [settingsOpen, setSettingsOpen] = useState(false);

  return (
    <div className="flex h-full flex-col bg-[#e4e8f1b7] dark:bg-gray-950/80">
      <HomeHeader
        searchTerm={searchTerm}
        onSearchChange={setSearchTerm}
        onOpenSettings={() => setSettingsOpen(true)}
      />
      <ProjectGrid searchFilter={searchTerm} />
      <StatusBar />
      {settingsOpen && <SettingsDialog onClose={() => setSettingsOpen(false)} />}
    </div>
  );
}

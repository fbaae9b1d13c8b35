// Import, export and project folders load on first use: the home screen starts without the
// importers and their parsers.
export const loadExchange = () => import("../../services/interchange/ProjectExchangeController");
export const loadFolders = () => import("../../services/projectFolder/ProjectFolderController");

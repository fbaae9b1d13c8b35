// The look shared by the small dialogs of the home screen and the sidebar.
export const smallDialog = "w-full max-w-md rounded-2xl bg-white p-6 shadow-lg dark:bg-gray-800";
export const smallTitle = "flex items-center gap-2 text-xl font-bold text-gray-900 dark:text-white";

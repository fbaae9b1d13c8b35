// Colours of JSON tokens, shared by the body editor and the response tree.
export const jsonPalette = {
  key: "text-purple-700 dark:text-purple-400 font-semibold",
  string: "text-green-700 dark:text-green-400",
  number: "text-blue-600 dark:text-blue-400",
  boolean: "text-orange-600 dark:text-orange-400 font-bold",
  null: "text-gray-500 dark:text-gray-400 italic",
  punctuation: "text-gray-500 dark:text-gray-400",
} as const;

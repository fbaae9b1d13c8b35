import type { en } from "./en";

/**
 * The shape every language's catalogue has: the English keys, each a text. A plural group
 * (`x_one`, `x_other`) may add `x_many`, which languages such as Spanish use for large
 * round numbers.
 */
export type CatalogueOf<T> = {
  [K in keyof T]: T[K] extends string ? string : CatalogueOf<T[K]>;
} & {
  [K in keyof T as K extends `${infer Base}_other` ? `${Base}_many` : never]?: string;
};

export type Catalogue = CatalogueOf<typeof en>;

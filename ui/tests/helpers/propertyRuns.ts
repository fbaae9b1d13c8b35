// How many cases each property tries: a quick 100 in `npm test`, more on demand
// (PROPERTY_RUNS=5000 npx vitest run …) when hunting.
export const propertyRuns = (quick = 100): { numRuns: number } => ({
  numRuns: Number(process.env.PROPERTY_RUNS) || quick,
});

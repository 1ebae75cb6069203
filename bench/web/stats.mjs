// What the browser benchmarks share: their command line and the figures
// they print.

// The value after `name` on the command line, or `fallback`.
export const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
export const median = (xs) => (xs.length ? [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)] : NaN);
// The `p` quantile (0..1), the nearest rank at or below it.
export const pct = (xs, p) => (xs.length ? [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))] : NaN);
export const f1 = (v) => (Number.isFinite(v) ? v.toFixed(1) : '-');

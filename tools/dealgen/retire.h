#pragma once
// Keeps a set version that is about to be replaced dealable: every deal of
// the shipped sets is found among the seeded candidates it was chosen from,
// and the four lists of candidate numbers are written as one small file the
// game rebuilds those deals from.

#include <cstdint>
#include <ostream>
#include <string>

namespace tallowby::dealgen {

// Reads ASSET_DIR/decks/<set>.txt and writes ASSET_DIR/decks/<file_name>
// (retired_v<N>.txt for a version being replaced, seeds.txt for the sets as shipped):
// one line a set, "<set> <base> <n0> <n1> ...", where deal k of the set is
// the ordered deck shuffled with seed base + n_k. Fails when a deal is not
// among the first million candidates of its draw mode for `seed`.
int run_retire(const std::string& asset_dir, const std::string& file_name, std::int64_t seed, int threads,
               std::ostream& out, std::ostream& err);

}  // namespace tallowby::dealgen

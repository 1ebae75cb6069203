#pragma once
#include <cstdint>
#include <ostream>
#include <string>

namespace tallowby::dealgen {

struct GenerateOptions {
    std::string asset_dir;
    std::int64_t seed = 20261222;
    int threads = 1;
};

// Builds the four sets of 1000 rated, solved deals and writes them under
// asset_dir (decks/ and GAMES/).
int run_generate(const GenerateOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tallowby::dealgen

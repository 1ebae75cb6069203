#pragma once
#include <ostream>
#include <string>

namespace tallowby::dealgen {

// Re-checks the shipped sets under asset_dir; 0 when all is well.
int run_verify(const std::string& asset_dir, std::ostream& out, std::ostream& err);

}  // namespace tallowby::dealgen

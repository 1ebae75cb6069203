#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace tallowby::dealgen {

// Parses the command line and runs one command; returns the exit status.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tallowby::dealgen

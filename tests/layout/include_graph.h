#pragma once
// The project's folders as a graph of #include lines, and the rules the
// graph keeps: the base library and the solver stand alone, the engine knows
// nothing of the game, the game's folders form no loop, and nothing under
// src/ reaches into tools/ or tests/.

#include <filesystem>
#include <string>
#include <vector>

namespace tallowby::layout {

// One #include "..." line, both ends as paths from the project's root
// ("src/table/card.cpp" includes "src/table/card.h").
struct Include {
    std::string file;
    std::string header;
};

// Every quoted include of the C++ files under src/, tools/ and tests/ (not
// the npm packages of tests/web/node_modules) that
// names a file of the project: the name is looked up beside the including
// file first, then under src/, tools/ and tests/, as the build's include
// paths do. Includes naming nothing in the project (generated or system
// files) are left out.
std::vector<Include> read_includes(const std::filesystem::path& root);

// The folder a path belongs to, as the rules name it: "src/table" for
// "src/table/card.cpp", "tools/sim" for "tools/sim/main.cpp".
std::string folder_of(const std::string& path);

// One line per broken rule, naming the includes that break it; empty when
// the graph keeps every rule.
std::vector<std::string> layering_faults(const std::vector<Include>& includes);

}  // namespace tallowby::layout

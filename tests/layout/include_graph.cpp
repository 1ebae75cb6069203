/*
 * Collects the quoted includes of the project's sources from disk and judges such a list against
 * the layering rules. read_includes turns each include it can resolve into a pair of root-relative
 * paths; layering_faults works on those pairs alone and does not touch the disk, so a hand-made
 * list serves as well as a read one. Faults gather in one vector in the order the rules run, the
 * loops last.
 */
#include "layout/include_graph.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace tallowby::layout {

namespace fs = std::filesystem;

namespace {

// The folders of the game's own components: no loop may run through them.
const std::set<std::string> kGameFolders = {"src/table",   "src/deal",    "src/moves", "src/flow",
                                            "src/persistence", "src/screens", "src/ads",   "src/scene"};

bool is_source(const fs::path& p) {
    const auto ext = p.extension();
    return ext == ".h" || ext == ".cpp";
}

// The name between the quotes of an #include "..." line, or empty.
std::string quoted_include(const std::string& line) {
    std::size_t i = line.find_first_not_of(" \t");
    // The # must be the first character after blanks, so an include commented out with // yields
    // nothing.
    if (i == std::string::npos || line[i] != '#') return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
    const std::size_t open = line.find('"', i + 7);
    if (open == std::string::npos) return {};
    const std::size_t close = line.find('"', open + 1);
    if (close == std::string::npos) return {};
    return line.substr(open + 1, close - open - 1);
}

// Works on the text of the paths, so root must already be absolute and normal, as read_includes
// makes it. The result has forward slashes on every platform, which folder_of and under search
// for.
std::string from_root(const fs::path& p, const fs::path& root) {
    return p.lexically_normal().lexically_relative(root).generic_string();
}

// The slash test keeps "srcs/a.h" from counting as under "src"; the size test comes first so that
// the index stays in range.
bool under(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

std::string arrow(const Include& inc) { return inc.file + " includes " + inc.header; }

// Includes from `folder` that land outside `allowed`, one fault each.
void only_into(const std::vector<Include>& includes, const std::string& folder,
               const std::set<std::string>& allowed, const std::string& rule, std::vector<std::string>& faults) {
    for (const Include& inc : includes) {
        if (folder_of(inc.file) != folder) continue;
        if (allowed.count(folder_of(inc.header))) continue;
        faults.push_back(arrow(inc) + ": " + rule);
    }
}

// A loop among the game's folders, found by depth-first search, as the
// folders it passes through with the first include that makes each arrow.
void game_loops(const std::vector<Include>& includes, std::vector<std::string>& faults) {
    // For each folder, the folders it includes, with one include as evidence. The pointers lead
    // into `includes`, which must stay unchanged while they are in use.
    std::map<std::string, std::map<std::string, const Include*>> edges;
    for (const Include& inc : includes) {
        const std::string from = folder_of(inc.file);
        const std::string to = folder_of(inc.header);
        if (from == to || !kGameFolders.count(from) || !kGameFolders.count(to)) continue;
        // An entry already there is kept, so the first include in list order is the one reported.
        edges[from].emplace(to, &inc);
    }
    std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    std::set<std::string> reported;
    std::function<void(const std::string&)> visit = [&](const std::string& folder) {
        state[folder] = 1;
        path.push_back(folder);
        // Adding keys to a std::map leaves its references and iterators valid, so the nested
        // visits may add to edges during this loop.
        for (const auto& [next, inc] : edges[folder]) {
            // If flow includes table, table includes moves and moves includes flow, the path is
            // flow, table, moves when flow turns up again: the loop runs from flow's place on the
            // path to its end.
            if (state[next] == 1) {
                const auto start = std::find(path.begin(), path.end(), next);
                std::string line = "loop between game folders:";
                std::vector<std::string> members(start, path.end());
                for (std::size_t i = 0; i < members.size(); ++i) {
                    const std::string& a = members[i];
                    const std::string& b = i + 1 < members.size() ? members[i + 1] : next;
                    line += (i ? "; " : " ") + arrow(*edges[a][b]);
                }
                // Sorted only now, since the line above needs the path's order. The sorted key
                // makes loops through the same set of folders count as one.
                std::sort(members.begin(), members.end());
                std::string key;
                for (const auto& m : members) key += m + " ";
                if (reported.insert(key).second) faults.push_back(line);
            } else if (state[next] == 0) {
                visit(next);
            }
        }
        path.pop_back();
        // A finished folder is not entered again, which bounds the search: if there is a loop at
        // least one is found, but not necessarily each one.
        state[folder] = 2;
    };
    for (const std::string& folder : kGameFolders)
        if (state[folder] == 0) visit(folder);
}

}  // namespace

// For "src/table/card.cpp" the slashes are at 3 and 9, and the first 9 characters are "src/table".
// A file directly in a top folder gives that folder alone.
std::string folder_of(const std::string& path) {
    const std::size_t first = path.find('/');
    if (first == std::string::npos) return path;
    const std::size_t second = path.find('/', first + 1);
    if (second == std::string::npos) return path.substr(0, first);
    return path.substr(0, second);
}

std::vector<Include> read_includes(const fs::path& root_in) {
    const fs::path root = fs::absolute(root_in).lexically_normal();
    std::vector<Include> out;
    for (const char* top : {"src", "tools", "tests"}) {
        if (!fs::is_directory(root / top)) continue;
        std::vector<fs::path> files;
        for (auto it = fs::recursive_directory_iterator(root / top); it != fs::recursive_directory_iterator(); ++it) {
            // The browser tests' npm packages are no part of the project.
            if (it->is_directory() && it->path().filename() == "node_modules") {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file() && is_source(it->path())) files.push_back(it->path());
        }
        // Directory iteration has no set order; sorting makes the faults and the includes they
        // name the same on each run.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::ifstream in(file);
            std::string line;
            while (std::getline(in, line)) {
                const std::string name = quoted_include(line);
                if (name.empty()) continue;
                // The first base that holds the file wins. "base/random.h" in a file of src/solver
                // is tried as src/solver/base/random.h, then as src/base/random.h.
                for (const fs::path& base : {file.parent_path(), root / "src", root / "tools", root / "tests"}) {
                    const fs::path candidate = (base / name).lexically_normal();
                    if (fs::is_regular_file(candidate)) {
                        out.push_back({from_root(file, root), from_root(candidate, root)});
                        break;
                    }
                }
            }
        }
    }
    return out;
}

std::vector<std::string> layering_faults(const std::vector<Include>& includes) {
    std::vector<std::string> faults;
    // Each allowed set names the folder itself, because includes within a folder pass through the
    // same check.
    only_into(includes, "src/base", {"src/base"}, "src/base stands under everything and includes only itself", faults);
    only_into(includes, "src/solver", {"src/solver", "src/base"},
              "the solver depends on no engine and no game: only src/base", faults);
    only_into(includes, "src/platform", {"src/platform", "src/base"},
              "the engine knows nothing of the game: only src/base below it", faults);
    only_into(includes, "src/front", {"src/front", "src/art", "src/platform", "src/base"},
              "the front ends' shared library knows nothing of the game: only src/art, the engine and src/base",
              faults);
    // Tested on the top folder, as folder_of would give "tools/sim" and not "tools". An include
    // from src/solver into tools/ breaks two rules and yields two faults.
    for (const Include& inc : includes)
        if (under(inc.file, "src") && (under(inc.header, "tools") || under(inc.header, "tests")))
            faults.push_back(arrow(inc) + ": what ships (src/) includes nothing under tools/ or tests/");
    game_loops(includes, faults);
    return faults;
}

}  // namespace tallowby::layout

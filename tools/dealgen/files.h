#pragma once
// Small file helpers: whole-file reads, and writes that never leave a
// half-written file behind (a temporary name in the same folder, then a rename).

#include <optional>
#include <string>
#include <vector>

namespace tallowby::dealgen {

std::optional<std::string> read_file(const std::string& path);

// Splits on '\n'; a final newline does not start another line.
std::vector<std::string> split_lines(const std::string& text);

// Writes 'text' to path atomically; on failure returns the reason and
// leaves no temporary file.
std::optional<std::string> write_file_atomic(const std::string& path, const std::string& text);

// Creates the folder (and parents) and checks that files can be made in it.
std::optional<std::string> prepare_folder(const std::string& path);

// The names the four sets go by.
struct SetName {
    const char* deck;   // file stem under decks/
    const char* games;  // folder under GAMES/
    int draw_count;
    bool easy;
};
inline constexpr SetName kSets[4] = {
    {"GCSet1_EASY", "DRAW1/EASY", 1, true},
    {"GCSet1_HARD", "DRAW1/HARD", 1, false},
    {"GCSet2_EASY", "DRAW3/EASY", 3, true},
    {"GCSet2_HARD", "DRAW3/HARD", 3, false},
};
inline constexpr int kSetSize = 1000;
inline constexpr int kGameFiles = 10;

}  // namespace tallowby::dealgen

#pragma once
// Where the game keeps the user's own files (preferences, saves).

#include <filesystem>
#include <system_error>

namespace tallowby {

// $XDG_DATA_HOME/tallowby when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/tallowby (the account's home folder when HOME is unset
// or relative). Empty when no home folder can be found at all.
std::filesystem::path user_data_dir();

// The preference store's file inside `dir`.
std::filesystem::path prefs_file(const std::filesystem::path& dir);

// Creates `dir` and any missing parents, and makes `dir` itself readable by
// its owner only: preferences and saves are nobody else's business. Parents
// keep the modes they are created with.
[[nodiscard]] std::error_code ensure_private_dir(const std::filesystem::path& dir);

}  // namespace tallowby

/*
 * Chooses the per-user data folder from the environment, then the account database, and prepares
 * it for private use. An empty path means no usable location was found; ensure_private_dir turns
 * that into an error instead of creating something in the working directory.
 */
#include "platform/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace tallowby {

namespace {

// An environment path counts only when absolute, as the XDG rules say of
// relative values: they would depend on the folder the game was started in.
std::filesystem::path absolute_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return {};
    std::filesystem::path path(value);
    // An empty variable gives a relative path, so it counts as unset.
    return path.is_absolute() ? path : std::filesystem::path{};
}

std::filesystem::path home_dir() {
    auto home = absolute_env("HOME");
    if (!home.empty()) return home;
    // Reached when HOME is missing or relative. The entry belongs to the C library, so its folder
    // is copied into a path at once.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        std::filesystem::path path(entry->pw_dir);
        if (path.is_absolute()) return path;
    }
    return {};
}

}  // namespace

std::filesystem::path user_data_dir() {
    if (auto xdg = absolute_env("XDG_DATA_HOME"); !xdg.empty()) return xdg / "tallowby";
    if (auto home = home_dir(); !home.empty()) return home / ".local" / "share" / "tallowby";
    return {};
}

std::filesystem::path prefs_file(const std::filesystem::path& dir) { return dir / "prefs.db"; }

std::error_code ensure_private_dir(const std::filesystem::path& dir) {
    std::error_code error;
    if (dir.empty()) return std::make_error_code(std::errc::invalid_argument);
    std::filesystem::create_directories(dir, error);
    if (error) return error;
    if (!std::filesystem::is_directory(dir, error)) {
        return error ? error : std::make_error_code(std::errc::not_a_directory);
    }
    // Replaces the mode with owner-only access (0700) even on an existing folder; parents created
    // above keep their default permissions.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
    return error;
}

}  // namespace tallowby

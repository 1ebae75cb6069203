#pragma once
// A fresh folder under the system's temporary folder, removed with
// everything in it when the object goes. For tests and benchmarks.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tallowby::test {

class TempDir {
public:
    TempDir() : TempDir(std::filesystem::temp_directory_path()) {}
    // Under `base` instead: a memory file system makes tests that write
    // thousands of small durable files cheap.
    explicit TempDir(const std::filesystem::path& base) {
        std::string pattern = (base / "tallowby-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // The store file a test or benchmark opens in it.
    std::filesystem::path file() const { return path_ / "prefs.db"; }

private:
    std::filesystem::path path_;
};

}  // namespace tallowby::test

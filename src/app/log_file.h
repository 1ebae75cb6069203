#pragma once
// The window's diagnostic log on disk: "tallowby.log" beside the store,
// each line with its local time. When the file would pass its size limit it
// becomes "tallowby.log.1" (replacing the one before) and a new file starts,
// so the log never holds more than two files' worth.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace tallowby {

class LogFile {
public:
    static constexpr std::uintmax_t kDefaultLimit = 512 * 1024;

    explicit LogFile(std::filesystem::path file, std::uintmax_t limit_bytes = kDefaultLimit);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Appends one line (a time stamp, the text, a newline) and hands it to
    // the system, so a crash right after still finds it in the file.
    void write(const std::string& line);

    const std::filesystem::path& path() const { return file_; }
    std::filesystem::path previous_path() const { return file_.string() + ".1"; }
    // False when the file could not be opened; lines are dropped then.
    bool is_open() const { return out_ != nullptr; }

private:
    void open();
    void rotate();

    std::filesystem::path file_;
    std::uintmax_t limit_;
    std::uintmax_t size_ = 0;
    std::FILE* out_ = nullptr;
};

}  // namespace tallowby

/*
 * Appends stamped lines to one file and counts its bytes, so the limit is checked without asking
 * the file system before each line.
 */
#include "app/log_file.h"

#include <ctime>
#include <system_error>

namespace tallowby {

namespace {

std::string local_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
    return stamp;
}

}  // namespace

LogFile::LogFile(std::filesystem::path file, std::uintmax_t limit_bytes) : file_(std::move(file)), limit_(limit_bytes) {
    open();
}

LogFile::~LogFile() {
    if (out_) std::fclose(out_);
}

void LogFile::open() {
    out_ = std::fopen(file_.c_str(), "a");
    std::error_code ec;
    const auto size = std::filesystem::file_size(file_, ec);
    // Counting goes on from what an earlier run left; an unreadable size counts as 0.
    size_ = ec ? 0 : size;
}

void LogFile::rotate() {
    if (out_) std::fclose(out_);
    out_ = nullptr;
    std::error_code ec;
    std::filesystem::rename(file_, previous_path(), ec);
    // Deleting the file keeps the limit when it cannot be renamed.
    if (ec) std::filesystem::remove(file_, ec);
    open();
}

void LogFile::write(const std::string& line) {
    const std::string text = local_stamp() + line + "\n";
    // An empty file is not rotated, so a line longer than the limit still goes in whole.
    if (size_ > 0 && size_ + text.size() > limit_) rotate();
    if (!out_) return;
    std::fputs(text.c_str(), out_);
    std::fflush(out_);
    size_ += text.size();
}

}  // namespace tallowby

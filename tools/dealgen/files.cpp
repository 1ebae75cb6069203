/*
 * Reads and writes whole files, and reports trouble through the return value. The meaning of
 * nullopt differs: from read_file it is a failure, while from write_file_atomic and prepare_folder
 * it is success and a string is the reason for failure.
 */
#include "files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace tallowby::dealgen {

namespace fs = std::filesystem;

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        // Steps over the newline: "a\n\nb\n" gives "a", "" and "b", and then pos equals the size
        // and the loop ends.
        pos = end + 1;
    }
    return lines;
}

std::optional<std::string> write_file_atomic(const std::string& path, const std::string& text) {
    // The process id keeps two runs writing the same path from sharing a temporary file.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot write " + temp;
        out << text;
        // Buffered text may fail only when it reaches the disk, so it is flushed before the check.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return "failed writing " + temp;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return "cannot rename " + temp + " to " + path + ": " + ec.message();
    }
    return std::nullopt;
}

std::optional<std::string> prepare_folder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return "cannot create folder " + path + ": " + ec.message();
    const std::string probe = (fs::path(path) / (".dealgen-probe" + std::to_string(::getpid()))).string();
    {
        std::ofstream out(probe);
        if (!out) return "folder " + path + " is not writable";
    }
    std::remove(probe.c_str());
    return std::nullopt;
}

}  // namespace tallowby::dealgen

#pragma once
// What a front end agrees to open for the game: web addresses only, no
// longer than a browser takes, with no spaces or control characters that a
// handler could read as more than one address.

#include <string>

namespace tallowby {

inline bool is_web_address(const std::string& url) {
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7F) return false;
    return true;
}

}  // namespace tallowby

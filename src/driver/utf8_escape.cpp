/*
 * Rewrites bytes that cannot stand in a JSON string as visible text, in one string or throughout a
 * JSON tree. Checking and rewriting share one sequence test, so they agree on what is well formed.
 * The tree walk goes depth first and rebuilds an object only when one of its keys has to change.
 */
#include "driver/utf8_escape.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace tallowby::sim {

namespace {

// The length of the well-formed UTF-8 sequence at text[i], or 0 when the
// byte there does not start one (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF).
std::size_t sequence_at(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t b = byte(i);
    if (b < 0x80) return 1;
    std::size_t length = 0;
    // Narrowed below for four lead bytes: E0 80 80 fails as overlong because lo is A0, and ED A0
    // 80 fails as a surrogate because hi is 9F.
    std::uint8_t lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads that follow: a sequence cut off by the end of the text counts as
    // malformed.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

bool valid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = sequence_at(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

}  // namespace

std::string escape_invalid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    static constexpr char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t n = sequence_at(text, i); n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        // Only one byte is consumed, and the scan resumes at the next. E2 82 41 thus becomes
        // \xe2\x82A, keeping the A.
        const auto b = static_cast<std::uint8_t>(text[i++]);
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    return out;
}

void escape_invalid_utf8(nlohmann::json& value) {
    if (value.is_string()) {
        auto& text = value.get_ref<std::string&>();
        if (!valid(text)) text = escape_invalid_utf8(text);
    } else if (value.is_array()) {
        for (auto& item : value) escape_invalid_utf8(item);
    } else if (value.is_object()) {
        bool keys_valid = true;
        for (auto& [key, item] : value.items()) {
            escape_invalid_utf8(item);
            keys_valid = keys_valid && valid(key);
        }
        if (keys_valid) return;
        // Keys cannot be altered in place, so the items, already escaped by the loop above, are
        // moved into a new object under their escaped keys.
        nlohmann::json fixed = nlohmann::json::object();
        for (auto& [key, item] : value.items()) fixed[escape_invalid_utf8(key)] = std::move(item);
        value = std::move(fixed);
    }
}

}  // namespace tallowby::sim

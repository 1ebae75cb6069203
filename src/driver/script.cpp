/*
 * Reads a driver script into commands and refuses it at the first line that does not fit the
 * grammar. parse_script splits each line into a verb and its words, and check then judges the
 * number of words and their form and range. The session relies on this: it indexes arguments and
 * unwraps numbers without testing them again. A verb or argument added here needs its counterpart
 * in SimSession::run, and the other way round.
 */
#include "driver/script.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

#include "driver/controls.h"
#include "platform/clock.h"

namespace tallowby::sim {

namespace {

// The whole word as a whole number within [lo, hi].
bool int_in(const std::string& w, long long lo, long long hi) {
    const auto v = whole_number(w);
    return v && *v >= lo && *v <= hi;
}

// A finite number within [lo, hi].
bool real_in(const std::string& w, double lo, double hi) {
    const auto v = number(w);
    return v && std::isfinite(*v) && *v >= lo && *v <= hi;
}

// A value a float can hold: NaN and the infinities (which a stored float
// may be), and finite numbers that neither overflow a float nor vanish
// into zero.
bool fits_float(const std::string& w) {
    // Nothing is held for a word that is not a number or lies beyond a double, such as 1e400, so
    // that is refused before the float limits matter.
    const auto v = number(w);
    if (!v) return false;
    if (!std::isfinite(*v)) return true;
    const double size = std::fabs(*v);
    // 1e39 is above the largest float and 1e-50 below the smallest one, so both are refused; a
    // plain 0 passes through the first half of the test.
    return size <= static_cast<double>(std::numeric_limits<float>::max()) &&
           (size == 0 || size >= static_cast<double>(std::numeric_limits<float>::denorm_min()));
}

// A move is `s` for the stock or a card code, `>` and a zone.
bool is_move_token(const std::string& t) {
    if (t == "s") return true;
    const auto gt = t.find('>');
    // The zone has to be exactly two characters: in "101>c0" the sign is at 3 and the length is 6,
    // so 3 + 3 matches. play_moves cuts the token at the same sign.
    if (gt == std::string::npos || gt + 3 != t.size()) return false;
    const std::string code = t.substr(0, gt), zone = t.substr(gt + 1);
    return is_card_code(code) && is_zone_name(zone);
}

// Why the command is malformed, or empty when it is well formed.
std::string check(const Command& c) {
    const auto n = c.args.size();
    const auto& a = c.args;
    // Gives the complaint about a wrong number of arguments, or an empty string when the number is
    // right.
    const auto want = [&](std::size_t count) {
        return n == count ? std::string() : c.verb + " takes " + std::to_string(count) + " argument(s)";
    };
    if (c.verb == "clock") {
        if (n != 1) return want(1);
        DateTime t;
        return DateTime::parse_iso(a[0], t) ? "" : "clock wants YYYY-MM-DDTHH:MM:SS";
    }
    if (c.verb == "tick") {
        if (n != 1) return want(1);
        return int_in(a[0], 0, kMaxTick) ? ""
                                         : "tick wants a whole number of milliseconds from 0 to " +
                                               std::to_string(kMaxTick);
    }
    if (c.verb == "launch" || c.verb == "quit" || c.verb == "crash" || c.verb == "settle" || c.verb == "dump")
        return want(0);
    if (c.verb == "frames") {
        if (n != 1) return want(1);
        return int_in(a[0], 0, kMaxFrames) ? "" : "frames wants a whole number from 0 to " + std::to_string(kMaxFrames);
    }
    if (c.verb == "wait") {
        if (n != 1) return want(1);
        return real_in(a[0], 0, kMaxWaitSeconds) ? ""
                                                 : "wait wants a number of seconds from 0 to " +
                                                       std::to_string(static_cast<int>(kMaxWaitSeconds));
    }
    if (c.verb == "tap") {
        if (n != 1) return want(1);
        return a[0] == "stock" || is_card_code(a[0]) ? "" : "tap wants a card code or stock";
    }
    if (c.verb == "drag") {
        if (n != 2 && n != 3) return "drag takes CARD ZONE or CARD X Y";
        if (!is_card_code(a[0])) return "drag wants a card code first";
        if (n == 2) return is_zone_name(a[1]) ? "" : "drag wants a zone c0-c3 or p0-p6";
        return real_in(a[1], -kMaxCoordinate, kMaxCoordinate) && real_in(a[2], -kMaxCoordinate, kMaxCoordinate)
                   ? ""
                   : "drag wants a canvas point X Y, each within " +
                         std::to_string(static_cast<int>(kMaxCoordinate)) + " of the origin";
    }
    // The name is looked up only when there is one, so a bare `press` gets the same message as an
    // unknown control.
    if (c.verb == "press") {
        const Control* control = n < 1 ? nullptr : find_control(a[0]);
        if (!control) return "press wants a known control";
        // The table entry decides what may follow the name. A new kind of argument needs a case
        // here and a way to turn it into a path in SimSession::press.
        switch (control->argument) {
            case Control::Argument::back_index:
                return n == 2 && int_in(a[1], 0, 5) ? "" : "press back wants an index from 0 to 5";
            case Control::Argument::draw_count:
                return n == 2 && (a[1] == "1" || a[1] == "3") ? "" : "press draw wants 1 or 3";
            case Control::Argument::day_of_month:
                return n == 2 && int_in(a[1], 1, 31) ? "" : "press day wants a day of the month from 1 to 31";
            case Control::Argument::none:
                return n == 1 ? "" : "press " + a[0] + " takes no argument";
        }
        return "press wants a known control";
    }
    // An empty list of moves is well formed and does nothing.
    if (c.verb == "moves") {
        for (const auto& t : a)
            if (!is_move_token(t)) return "bad move token " + t;
        return "";
    }
    if (c.verb == "size") {
        if (n != 2 && n != 3) return "size takes W H or W H DENSITY";
        if (!int_in(a[0], 1, kMaxSurface) || !int_in(a[1], 1, kMaxSurface))
            return "size wants a width and a height in pixels, each from 1 to " + std::to_string(kMaxSurface);
        // Without a third argument the session uses a density of 1.
        if (n == 3 && !real_in(a[2], kMinDensity, kMaxDensity))
            return "size wants a density (pixels per CSS pixel) from 0.25 to 8";
        return "";
    }
    if (c.verb == "focus") {
        if (n != 1) return want(1);
        return a[0] == "0" || a[0] == "1" ? "" : "focus wants 0 or 1";
    }
    if (c.verb == "pref") {
        if (n != 3) return "pref takes TYPE KEY VALUE";
        if (a[0] == "int")
            return int_in(a[2], std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())
                       ? ""
                       : "pref int wants a whole number that fits in 32 bits";
        if (a[0] == "float") return fits_float(a[2]) ? "" : "pref float wants a number a float can hold";
        // Words are split at blanks, so a text value is a single word and cannot be empty.
        if (a[0] == "text") return "";
        return "pref wants int, float or text";
    }
    if (c.verb == "ad") {
        static const std::set<std::string> kinds = {"banner", "interstitial", "rewarded"};
        if (n == 2 && a[0] == "mode" && (a[1] == "auto" || a[1] == "manual")) return "";
        if (n == 1 && a[0] == "init") return "";
        if (n == 3 && a[0] == "load" && kinds.count(a[1]) && a[2] == "ok") return "";
        // The words after `fail` are the error message, and at least one is required: `ad load
        // banner fail no fill` has five arguments and the session joins the last two again.
        if (n >= 4 && a[0] == "load" && kinds.count(a[1]) && a[2] == "fail") return "";
        if (n == 2 && a[0] == "rewarded" && (a[1] == "earned" || a[1] == "closed")) return "";
        // The message starts one word earlier here than for `load`, as no kind of advert is named.
        if (n >= 3 && a[0] == "rewarded" && a[1] == "failed") return "";
        if (n == 2 && a[0] == "interstitial" && a[1] == "closed") return "";
        return "malformed ad command";
    }
    return "unknown command " + c.verb;
}

}  // namespace

std::optional<double> number(const std::string& w) {
    double v = 0;
    // from_chars stops at the first character it cannot use, so the end is compared with the end
    // of the word: "12x" stops after 12 and is refused.
    const auto [end, err] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (w.empty() || err != std::errc() || end != w.data() + w.size()) return std::nullopt;
    return v;
}

std::optional<long long> whole_number(const std::string& w) {
    long long v = 0;
    // Decimal digits with an optional minus; "1.5" stops at the point and is refused, as is a
    // number too large for 64 bits.
    const auto [end, err] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (w.empty() || err != std::errc() || end != w.data() + w.size()) return std::nullopt;
    return v;
}

bool is_card_code(const std::string& w) {
    // The length test keeps out padded forms such as "0101", which would otherwise read as 101.
    if (w.size() != 3 || !int_in(w, 100, 999)) return false;
    const auto v = *whole_number(w);
    // The hundreds are the first part of the code and the rest the second: 213 splits into 2 and
    // 13 and passes, while 214 and 200 fail on the second part.
    return v / 100 >= 1 && v / 100 <= 4 && v % 100 >= 1 && v % 100 <= 13;
}

bool is_zone_name(const std::string& w) {
    if (w.size() != 2) return false;
    if (w[0] == 'c') return w[1] >= '0' && w[1] <= '3';
    if (w[0] == 'p') return w[1] >= '0' && w[1] <= '6';
    return false;
}

Script parse_script(const std::string& text) {
    Script script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Skipped lines are counted too, so a reported number is the line's place in the text.
        ++number;
        // getline leaves the carriage return of a CRLF line in place.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        Command c;
        c.line = number;
        // Reading the verb skips leading blanks, so an indented # also starts a comment. Further
        // along a line, # is part of an ordinary argument.
        if (!(words >> c.verb) || c.verb[0] == '#') continue;
        for (std::string w; words >> w;) c.args.push_back(w);
        if (auto why = check(c); !why.empty()) {
            // Commands read before the bad line stay in the result, so callers must look at
            // `error` before they run any; run_script and run_line both do.
            script.error = ParseError{number, why};
            return script;
        }
        script.commands.push_back(std::move(c));
    }
    return script;
}

}  // namespace tallowby::sim

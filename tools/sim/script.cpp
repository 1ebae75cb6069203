/*
 * Turns script text into a list of commands, one per line, and checks the form of each before it
 * is accepted. parse_script splits a line into a verb and its arguments and hands them to check,
 * which answers with an empty string or the reason for refusal. The first refusal ends the parse,
 * so later lines are not looked at. The checks cover only how words are written; whether a command
 * makes sense in the current game is not decided here.
 */
#include "sim/script.h"

#include <charconv>
#include <set>
#include <sstream>

#include "platform/clock.h"

namespace tallowby::sim {

namespace {

bool is_int(const std::string& w) {
    long long v = 0;
    // from_chars takes no leading space or plus sign and reports overflow through err. Comparing
    // end with the end of the word rejects trailing text: "12x" stops at the x.
    const auto [end, err] = std::from_chars(w.data(), w.data() + w.size(), v);
    return !w.empty() && err == std::errc() && end == w.data() + w.size();
}

bool is_number(const std::string& w) {
    if (w.empty()) return false;
    std::size_t used = 0;
    try {
        (void)std::stod(w, &used);
    } catch (...) {
        return false;
    }
    return used == w.size();
}

// is_int has already refused an empty word, so w[0] is valid. The test is on the sign character,
// which means "-0" is refused too.
bool is_nonnegative_int(const std::string& w) { return is_int(w) && w[0] != '-'; }

const std::set<std::string> kControls = {
    "undo", "hint", "auto_complete", "settings", "close_settings", "pause", "close_pause", "new_game",
    "new_solvable_game", "new_daily_game", "try_again", "mini", "not_mini", "back", "draw", "sound", "notif",
    "magic", "shuffle", "rate_yes", "rate_later", "rate_never", "stats", "close_stats", "win_new_game"};

// Accepts a lone "s" or CARD>ZONE. Exactly two characters must follow the '>': in "101>c2" it is
// at 3, and 3 + 3 equals the length 6.
bool is_move_token(const std::string& t) {
    if (t == "s") return true;
    const auto gt = t.find('>');
    if (gt == std::string::npos || gt + 3 != t.size()) return false;
    const std::string code = t.substr(0, gt), zone = t.substr(gt + 1);
    return is_card_code(code) && is_zone_name(zone);
}

// Why the command is malformed, or empty when it is well formed.
std::string check(const Command& c) {
    const auto n = c.args.size();
    const auto& a = c.args;
    // Gives an empty string when the count matches. Branches that go on to read a[0] call it only
    // after a mismatch, while verbs without arguments return its answer directly.
    const auto want = [&](std::size_t count) {
        return n == count ? std::string() : c.verb + " takes " + std::to_string(count) + " argument(s)";
    };
    if (c.verb == "clock") {
        if (n != 1) return want(1);
        DateTime t;
        // Only the success of the parse matters here; t is thrown away and the command keeps the
        // text.
        return DateTime::parse_iso(a[0], t) ? "" : "clock wants YYYY-MM-DDTHH:MM:SS";
    }
    if (c.verb == "tick") {
        if (n != 1) return want(1);
        return is_nonnegative_int(a[0]) ? "" : "tick wants a whole number of milliseconds";
    }
    if (c.verb == "launch" || c.verb == "quit" || c.verb == "crash" || c.verb == "settle" || c.verb == "dump")
        return want(0);
    if (c.verb == "frames") {
        if (n != 1) return want(1);
        return is_nonnegative_int(a[0]) ? "" : "frames wants a whole number";
    }
    if (c.verb == "wait") {
        if (n != 1) return want(1);
        return is_number(a[0]) && a[0][0] != '-' ? "" : "wait wants a number of seconds";
    }
    if (c.verb == "tap") {
        if (n != 1) return want(1);
        return a[0] == "stock" || is_card_code(a[0]) ? "" : "tap wants a card code or stock";
    }
    if (c.verb == "drag") {
        if (n != 2 && n != 3) return "drag takes CARD ZONE or CARD X Y";
        if (!is_card_code(a[0])) return "drag wants a card code first";
        // The argument count picks the form: two means a named zone, three means a point, whose
        // coordinates may be negative.
        if (n == 2) return is_zone_name(a[1]) ? "" : "drag wants a zone c0-c3 or p0-p6";
        return is_number(a[1]) && is_number(a[2]) ? "" : "drag wants a canvas point X Y";
    }
    if (c.verb == "press") {
        // The count is tested first so that a[0] is not read from an empty list.
        if (n < 1 || !kControls.count(a[0])) return "press wants a known control";
        const bool takes_index = a[0] == "back" || a[0] == "draw";
        if (takes_index) return n == 2 && is_int(a[1]) ? "" : "press " + a[0] + " wants an index";
        return n == 1 ? "" : "press " + a[0] + " takes no argument";
    }
    if (c.verb == "moves") {
        // An empty list passes, and the first bad token is the one reported.
        for (const auto& t : a)
            if (!is_move_token(t)) return "bad move token " + t;
        return "";
    }
    if (c.verb == "focus") {
        if (n != 1) return want(1);
        return a[0] == "0" || a[0] == "1" ? "" : "focus wants 0 or 1";
    }
    if (c.verb == "pref") {
        if (n != 3) return "pref takes TYPE KEY VALUE";
        if (a[0] == "int") return is_int(a[2]) ? "" : "pref int wants a whole number";
        if (a[0] == "float") return is_number(a[2]) ? "" : "pref float wants a number";
        // Arguments are split at whitespace, so a text value is a single word here.
        if (a[0] == "text") return "";
        return "pref wants int, float or text";
    }
    if (c.verb == "ad") {
        static const std::set<std::string> kinds = {"banner", "interstitial", "rewarded"};
        if (n == 2 && a[0] == "mode" && (a[1] == "auto" || a[1] == "manual")) return "";
        if (n == 1 && a[0] == "init") return "";
        if (n == 3 && a[0] == "load" && kinds.count(a[1]) && a[2] == "ok") return "";
        // The words after "fail" may be several, hence a minimum rather than an exact count: "ad
        // load banner fail no fill" has five arguments.
        if (n >= 4 && a[0] == "load" && kinds.count(a[1]) && a[2] == "fail") return "";
        if (n == 2 && a[0] == "rewarded" && (a[1] == "earned" || a[1] == "closed")) return "";
        if (n >= 3 && a[0] == "rewarded" && a[1] == "failed") return "";
        if (n == 2 && a[0] == "interstitial" && a[1] == "closed") return "";
        return "malformed ad command";
    }
    return "unknown command " + c.verb;
}

}  // namespace

bool is_card_code(const std::string& w) {
    // Three characters that form a non-negative integer are three digits, so the stoi below cannot
    // throw or overflow.
    if (!is_nonnegative_int(w) || w.size() != 3) return false;
    const int v = std::stoi(w);
    // The hundreds digit must be 1 to 4 and the remainder 1 to 13: 312 splits into 3 and 12 and
    // passes, 114 leaves 14 and fails.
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
        ++number;
        // getline removes only the newline, so a line from a CRLF file still ends in a carriage
        // return.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        Command c;
        c.line = number;
        // Blank lines and comments are skipped after number has advanced, so reported numbers
        // match the text. A '#' counts only at the start of the first word; later it is part of an
        // argument.
        if (!(words >> c.verb) || c.verb[0] == '#') continue;
        for (std::string w; words >> w;) c.args.push_back(w);
        if (auto why = check(c); !why.empty()) {
            // Commands accepted before the bad line stay in the script beside the error, so a
            // caller must look at error as well as commands.
            script.error = ParseError{number, why};
            return script;
        }
        script.commands.push_back(std::move(c));
    }
    return script;
}

}  // namespace tallowby::sim

/*
 * Turns the argument list into an AppOptions value in one pass from left to right. Each option
 * that wants a value consumes the argument after it, and the first argument that cannot be
 * understood ends the pass with an error. Rules that involve two options are checked after the
 * loop, because they may come in either order. Nothing is opened here, so a wrong path is only
 * found by the code that uses it.
 */
#include "app/options.h"

#include <charconv>

namespace tallowby {

namespace {

// "1080x1920" -> {1080, 1920}; sizes from 16 to 16384 pixels.
std::optional<std::pair<int, int>> parse_size(const std::string& s) {
    const auto x = s.find('x');
    if (x == std::string::npos) return std::nullopt;
    int w = 0, h = 0;
    const char* b = s.data();
    const auto [wend, werr] = std::from_chars(b, b + x, w);
    const auto [hend, herr] = std::from_chars(b + x + 1, b + s.size(), h);
    // Both numbers must use up their whole side of the x, so "1080x1920px", "x1920" and
    // "1080x1920x2" are refused. A number too large for an int fails here as well, through its
    // error code.
    if (werr != std::errc() || herr != std::errc() || wend != b + x || hend != b + s.size()) return std::nullopt;
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return std::nullopt;
    return std::pair{w, h};
}

}  // namespace

// The option list here is plain text, kept apart from the parser: a new option has to be added in
// both places.
std::string usage() {
    return "usage: tallowby [options]\n"
           "  --store FILE       the preference store (default: prefs.db in the user's data folder)\n"
           "  --data DIR         the read-only data folder (default: the built-in assets)\n"
           "  --font FILE        the TrueType font (default: DejaVu Sans Bold)\n"
           "  --window WxH       the window's first size in screen points (default: fits the screen)\n"
           "  --screenshot FILE  run --script offscreen on the fake clock and write the last frame as PNG\n"
           "  --script FILE      the driver script for --screenshot (the tallowby-sim grammar)\n"
           "  --size WxH         the screenshot's size in pixels (default 1080x1920)\n"
           "  --quit-after N     close the window by itself after N frames (timing and tests)\n"
           "  --verbose          also write the diagnostic log on stderr (it always goes to tallowby.log\n"
           "                     beside the store), with a line for each input and for the table at rest\n"
           "  --help             this list\n"
           "\n"
           "keys in the window:\n"
           "  Ctrl+Z, Backspace  undo\n"
           "  Ctrl+Y             redo what was undone (Ctrl+Shift+Z too)\n"
           "  Space              draw from the stock\n"
           "  H                  hint\n"
           "  Escape             pause, or back out of the open panel; closes a house interstitial\n"
           "  Enter              finish the game automatically, when offered\n"
           "  F11, Alt+Enter     fullscreen, and back\n";
}

// On an error the options hold whatever was read before it, so a caller must look at the error
// first. An option given twice keeps its last value.
ParsedOptions parse_options(const std::vector<std::string>& args) {
    ParsedOptions out;
    AppOptions& o = out.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool has_value = i + 1 < args.size();
        // Moves the loop's own index on, so the value is not read again as an option. It may be
        // called once per option, and only after the test for a missing value below has passed.
        const auto value = [&]() -> const std::string& { return args[++i]; };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--verbose" || a == "-v") {
            o.verbose = true;
        } else if (!has_value && (a == "--store" || a == "--data" || a == "--font" || a == "--window" ||
                                  a == "--screenshot" || a == "--script" || a == "--size" || a == "--quit-after")) {
            // Reached only for a known option in last place; an unknown one there falls through to
            // the final branch. A following option is not noticed: "--store --verbose" takes
            // "--verbose" as the file name.
            out.error = a + " wants a value";
            return out;
        } else if (a == "--store") {
            o.store = value();
        } else if (a == "--data") {
            o.data = value();
        } else if (a == "--font") {
            o.font = value();
        } else if (a == "--screenshot") {
            o.screenshot = value();
        } else if (a == "--script") {
            o.script = value();
        } else if (a == "--size" || a == "--window") {
            const auto size = parse_size(value());
            if (!size) {
                out.error = a + " wants WIDTHxHEIGHT, 16 to 16384 pixels each";
                return out;
            }
            if (a == "--size") {
                o.shot_w = size->first;
                o.shot_h = size->second;
            } else {
                o.window_size = size;
            }
        } else if (a == "--quit-after") {
            const std::string& v = value();
            int n = 0;
            const auto [end, err] = std::from_chars(v.data(), v.data() + v.size(), n);
            // Since 0 means no limit in AppOptions, it is refused here along with negative numbers
            // and trailing text such as "10s".
            if (err != std::errc() || end != v.data() + v.size() || n < 1) {
                out.error = "--quit-after wants a number of frames, 1 or more";
                return out;
            }
            o.quit_after_frames = n;
        } else {
            out.error = "unknown option " + a;
            return out;
        }
    }
    // run_screenshot reads the script's path without testing it, so this check is what guarantees
    // that one is there.
    if (o.screenshot && !o.script) out.error = "--screenshot needs --script FILE";
    else if (o.script && !o.screenshot) out.error = "--script is for --screenshot FILE";
    return out;
}

}  // namespace tallowby

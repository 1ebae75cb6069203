// tallowby-sim: the headless game driven by a script, printing the table as
// JSON. Usage: tallowby-sim [--store FILE] [--data DIR] [--script FILE]

#include <fstream>
#include <iostream>
#include <sstream>

#include "driver/sim_session.h"

#ifndef TALLOWBY_DEFAULT_ASSETS
// A build can define this macro to point elsewhere. The fallback is a relative path, so it depends
// on the directory the program is started from.
#define TALLOWBY_DEFAULT_ASSETS "assets"
#endif

int main(int argc, char** argv) {
    using namespace tallowby::sim;
    SessionOptions options;
    options.data_dir = TALLOWBY_DEFAULT_ASSETS;
    std::optional<std::string> script_file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        // An option given last, without its value, fails this test and the two like it and ends in
        // the final branch with exit code 2. The ++i consumes the value, so the loop does not read
        // it as an option.
        if (arg == "--store" && has_value) {
            options.store_file = argv[++i];
        } else if (arg == "--data" && has_value) {
            options.data_dir = argv[++i];
        } else if (arg == "--script" && has_value) {
            script_file = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::cout << "usage: tallowby-sim [--store FILE] [--data DIR] [--script FILE]\n"
                         "  --store FILE   the preference store (default: a fresh temporary one)\n"
                         "  --data DIR     the read-only data folder (default: the built-in assets)\n"
                         "  --script FILE  the commands to run (default: standard input)\n";
            return 0;
        } else {
            std::cerr << "error: unknown option " << arg << " (see --help)\n";
            return 2;
        }
    }
    std::ostringstream text;
    if (script_file) {
        std::ifstream in(*script_file);
        if (!in) {
            std::cerr << "error: cannot read " << *script_file << "\n";
            return 2;
        }
        // An empty file sets the fail bit on text here, but text.str() still returns an empty
        // string, which parses to a script with no commands.
        text << in.rdbuf();
    } else {
        text << std::cin.rdbuf();
    }
    // The input is read to its end before the session exists. A parse error is not tested here; it
    // travels inside script to run_script, whose result becomes the exit code.
    const Script script = parse_script(text.str());
    SimSession session(options);
    return session.run_script(script, std::cout, std::cerr);
}

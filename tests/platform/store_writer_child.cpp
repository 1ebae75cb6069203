// Writes frames to a preference store until it is killed, for the crash test.
//
//   store_writer_child FILE [PAUSE_MICROSECONDS]
//
// Frame i sets 300 keys f<i>_k<j> = i * 1000 + j and last_frame = i, then
// commits the frame. It continues after the last frame already in FILE, so
// runs killed one after another build one history. It writes 'r' to standard
// output once the store is open and 'f' before handing each frame over, so
// the parent can kill it while it is writing, not while it starts up.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sqlite_store.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [PAUSE_MICROSECONDS]\n", argv[0]);
        return 2;
    }
    const auto pause = std::chrono::microseconds(argc > 2 ? std::atoi(argv[2]) : 0);

    tallowby::Log log;
    log.set_sink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    tallowby::PreferenceStore store(std::make_unique<tallowby::SqliteBackend>(argv[1], log));
    const auto signal = [](char c) { return ::write(STDOUT_FILENO, &c, 1) == 1; };
    if (!signal('r')) return 1;

    // Stops by itself should the parent never kill it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string key;
    for (std::int32_t frame = store.get_int("last_frame", -1) + 1; std::chrono::steady_clock::now() < deadline;
         ++frame) {
        for (std::int32_t j = 0; j < 300; ++j) {
            key = "f" + std::to_string(frame) + "_k" + std::to_string(j);
            store.set_int(key, frame * 1000 + j);
        }
        store.set_int("last_frame", frame);
        if (!signal('f')) return 1;
        store.commit_frame();
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
    store.close();
    return 0;
}

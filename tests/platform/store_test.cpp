/*
 * Tests the preference store from its in-memory front down to the SQLite file, and the choice of
 * the folder that holds it. A recording backend shows what the front hands over at the end of each
 * frame. The SQLite tests write through one store, then damage, lock, fill up, delete or replace
 * its file, and read the outcome back with reopen(), which starts a second store on the same path.
 * The log is checked as closely as the values, because a lasting failure should give one line and
 * not one per frame. A last group kills a separate writer program at random moments and checks
 * that the file holds whole frames in order.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/sqlite_store.h"
#include "support/temp_dir.h"

// POSIX leaves the declaration of this variable to the program. It stands outside the namespace so
// that it names the C library's variable; run_and_kill() passes it on to give the child the same
// environment.
extern char** environ;

namespace tallowby {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, PrefValue, std::less<>>;

// ---------------------------------------------------------------- helpers

using test::TempDir;

// A file that cannot be opened reads as an empty string rather than as an error, so a comparison
// with expected contents is what catches a missing file.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The names are sorted because a directory iterator gives its entries in no defined order.
std::vector<std::string> dir_names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. A
// path that cannot be examined gives 0, which matches none of the modes the tests expect, so a
// missing file fails them.
unsigned mode_of(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// Runs SQL on a file directly, to make files the store itself never would.
void run_sql(const fs::path& file, const char* sql) {
    // The ASSERT macros return from the function they stand in, which is why this helper returns
    // void. A failure here ends the helper but not the test that called it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The backend takes the log by reference and may still write to it while it is being destroyed, so
// callers declare the Log before the store that uses it.
std::unique_ptr<SqliteBackend> sqlite(const fs::path& file, Log& log, SqliteBackend::Options options = {}) {
    return std::make_unique<SqliteBackend>(file, log, options);
}

// Everything the file holds, as a fresh start of the game would see it;
// every file reopened here is expected to be sound, so opening is quiet.
Values reopen(const fs::path& file, SqliteBackend::Options options = {}) {
    // The values are copied out and the store is closed before the log is read, so a line written
    // on closing counts against the file as well.
    Log log;
    Values values;
    {
        PreferenceStore store(sqlite(file, log, options));
        values = store.all();
    }
    const auto lines = log.take_lines();
    // The streamed message is evaluated only if the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(lines.empty()) << "reopening logged: " << lines.front();
    return values;
}

// The last line of a run that closed with changes it could not write: how
// many, and their keys.
void expect_lost_at_close(const std::string& line, std::size_t changes, const std::string& keys) {
    // The line comes when the store is destroyed, not from close(): tests that close a failing
    // store and read the log at once find just the failure line. rfind() with position 0 tests for
    // a prefix. Callers give the keys in sorted order, and each key counts once however often it
    // was set.
    EXPECT_EQ(line.rfind("prefs: closing with " + std::to_string(changes) + " changes that could not be saved to ", 0), 0u)
        << line;
    EXPECT_NE(line.find("; they are lost: " + keys), std::string::npos) << line;
}

// A backend that records what the front asks of it.
struct Recorder : PrefBackend {
    // Kept outside the recorder because the store owns the recorder and destroys it, while some
    // tests look at the calls after the store has gone.
    struct Calls {
        std::vector<PrefBatch> submitted;
        std::vector<std::string> order;  // "submit", "poll", "flush"
    };
    explicit Recorder(Calls& calls, Values initial = {}) : calls_(calls), initial_(std::move(initial)) {}

    Values load_all() override { return initial_; }
    void submit(PrefBatch batch) override {
        calls_.submitted.push_back(std::move(batch));
        calls_.order.push_back("submit");
    }
    void flush() override { calls_.order.push_back("flush"); }
    void poll() override { calls_.order.push_back("poll"); }

    Calls& calls_;
    Values initial_;
};

// ---------------------------------------------------------------- the front

TEST(PreferenceStore, ReadsBackEachTypeAndDefaultsOnAnotherType) {
    PreferenceStore store;
    store.set_int("i", -7);
    store.set_float("f", 2.5f);
    store.set_text("t", "green felt");

    EXPECT_EQ(store.get_int("i", 0), -7);
    EXPECT_EQ(store.get_float("f", 0.0f), 2.5f);
    EXPECT_EQ(store.get_text("t", ""), "green felt");

    // Reading a key as another type does not convert it: the int -7 read as a float gives the
    // caller's 9, not -7. The defaults differ from the stored values and from zero, so neither a
    // conversion nor a zero could pass.
    EXPECT_EQ(store.get_float("i", 9.0f), 9.0f);
    EXPECT_EQ(store.get_text("i", "dflt"), "dflt");
    EXPECT_EQ(store.get_int("f", 9), 9);
    EXPECT_EQ(store.get_text("f", "dflt"), "dflt");
    EXPECT_EQ(store.get_int("t", 9), 9);
    EXPECT_EQ(store.get_float("t", 9.0f), 9.0f);
    EXPECT_EQ(store.get_int("missing", 4), 4);

    // Rewriting a key with another type replaces the value and its type.
    store.set_text("i", "now text");
    EXPECT_EQ(store.get_int("i", 0), 0);
    EXPECT_EQ(store.get_text("i", ""), "now text");
}

TEST(PreferenceStore, InMemoryStoreKeepsValuesAcrossFramesWithoutABackend) {
    PreferenceStore store;
    store.set_int("a", 1);
    store.commit_frame();
    EXPECT_EQ(store.pending_writes(), 0u);
    store.set_int("a", 2);
    // Dropping a frame forgets the pending write, not the value in memory: "a" stays 2 and does
    // not go back to 1.
    store.drop_frame();
    store.close();
    EXPECT_EQ(store.get_int("a", 0), 2);
}

TEST(PreferenceStore, CommitHandsOverOneBatchWithTheLastValueOfEachKey) {
    Recorder::Calls calls;
    PreferenceStore store(std::make_unique<Recorder>(calls));
    store.set_int("a", 1);
    store.set_text("b", "x");
    store.set_int("a", 2);
    store.set_float("c", 0.5f);
    store.set_text("b", "y");
    // The pending count goes by calls, not by keys: two writes of "a", two of "b" and one of "c"
    // make 5, while the batch handed over below has three entries.
    EXPECT_EQ(store.pending_writes(), 5u);
    EXPECT_EQ(store.get_int("a", 0), 2) << "a write is visible before its frame is committed";

    store.commit_frame();
    EXPECT_EQ(store.pending_writes(), 0u);
    ASSERT_EQ(calls.submitted.size(), 1u);
    Values batch;
    for (const auto& write : calls.submitted[0]) {
        // Collecting into a map alone would hide a key that was handed over twice, so the result
        // of emplace() is checked too. The order of entries within a batch is left open.
        EXPECT_TRUE(batch.emplace(write.key, write.value).second) << "key handed over twice: " << write.key;
    }
    EXPECT_EQ(batch, (Values{{"a", 2}, {"b", std::string("y")}, {"c", 0.5f}}));
    EXPECT_EQ(calls.order, (std::vector<std::string>{"submit", "poll"}));
}

TEST(PreferenceStore, EmptyFrameSubmitsNothingButStillPolls) {
    Recorder::Calls calls;
    PreferenceStore store(std::make_unique<Recorder>(calls));
    // Polling has to go on in frames without writes, since that is where a backend gets the chance
    // to retry earlier frames that failed.
    store.commit_frame();
    store.commit_frame();
    EXPECT_TRUE(calls.submitted.empty());
    EXPECT_EQ(calls.order, (std::vector<std::string>{"poll", "poll"}));
}

TEST(PreferenceStore, DroppedFrameIsNeverHandedOverButStaysInMemory) {
    Recorder::Calls calls;
    {
        PreferenceStore store(std::make_unique<Recorder>(calls));
        store.set_int("kept", 1);
        store.commit_frame();
        store.set_int("lost", 2);
        store.drop_frame();
        EXPECT_EQ(store.pending_writes(), 0u);
        EXPECT_EQ(store.get_int("lost", 0), 2);
    }  // the destructor closes: nothing more to hand over
    ASSERT_EQ(calls.submitted.size(), 1u);
    ASSERT_EQ(calls.submitted[0].size(), 1u);
    EXPECT_EQ(calls.submitted[0][0].key, "kept");
}

TEST(PreferenceStore, CloseCommitsTheFrameThenWaitsForTheBackend) {
    Recorder::Calls calls;
    PreferenceStore store(std::make_unique<Recorder>(calls));
    store.set_int("a", 1);
    store.close();
    // The flush must come last: it waits for work already handed over, so before the submit it
    // would miss the final frame.
    EXPECT_EQ(calls.order, (std::vector<std::string>{"submit", "poll", "flush"}));
}

TEST(PreferenceStore, DestructorSavesTheUncommittedFrame) {
    Recorder::Calls calls;
    {
        PreferenceStore store(std::make_unique<Recorder>(calls));
        store.set_int("a", 1);
    }
    ASSERT_EQ(calls.submitted.size(), 1u);
    EXPECT_EQ(calls.order.back(), "flush");
}

TEST(PreferenceStore, StartsFromWhatTheBackendHolds) {
    Recorder::Calls calls;
    PreferenceStore store(std::make_unique<Recorder>(calls, Values{{"volume", 0.25f}, {"name", std::string("x")}}));
    EXPECT_EQ(store.get_float("volume", 1.0f), 0.25f);
    EXPECT_EQ(store.get_text("name", ""), "x");
    EXPECT_EQ(store.all().size(), 2u);
}

// ---------------------------------------------------------------- SQLite: normal use

TEST(SqliteStore, EveryValueComesBackExactlyAfterARestart) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The values are picked for the ways they could be changed on the way: the limits of each
    // type, floats that look like ints, and text with a zero byte, which needs the explicit length
    // 3 because a plain literal would end at the zero. The keys and values made of SQL must come
    // back as plain text.
    const Values written{
        {"int_min", std::numeric_limits<std::int32_t>::min()},
        {"int_max", std::numeric_limits<std::int32_t>::max()},
        {"zero", 0},
        {"tenth", 0.1f},
        {"whole_float", 3.0f},  // must stay a float, not turn into an int
        {"neg_zero", -0.0f},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"float_max", std::numeric_limits<float>::max()},
        {"inf", -std::numeric_limits<float>::infinity()},
        {"nan", nan},
        {"empty", std::string()},
        {"unicode", std::string("Cœur \xE2\x99\xA5 \xF0\x9F\x83\x8F")},
        {"nul", std::string("a\0b", 3)},
        {"x'); DROP TABLE prefs; --", std::string("'; DELETE FROM prefs; --")},
        {"", std::string("empty key")},
    };
    {
        Log log;
        PreferenceStore store(sqlite(file, log));
        for (const auto& [key, value] : written) {
            // The type held by the variant picks the setter, so each value goes in through the
            // call for its own type. The init capture gives the lambda its own name for the key,
            // since C++17 did not let lambdas capture structured bindings.
            std::visit(
                [&, &k = key](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::int32_t>) store.set_int(k, v);
                    if constexpr (std::is_same_v<T, float>) store.set_float(k, v);
                    if constexpr (std::is_same_v<T, std::string>) store.set_text(k, v);
                },
                value);
        }
        store.close();
        EXPECT_TRUE(log.take_lines().empty());
    }
    const Values read = reopen(file);
    ASSERT_EQ(read.size(), written.size());
    for (const auto& [key, value] : written) {
        SCOPED_TRACE(key);
        const auto it = read.find(key);
        ASSERT_NE(it, read.end());
        // The type is compared before the value, so that 3.0f coming back as an int is reported
        // here instead of making std::get throw below.
        ASSERT_EQ(it->second.index(), value.index());
        if (const auto* f = std::get_if<float>(&value)) {
            const float back = std::get<float>(it->second);
            // NaN is unequal to itself, so it needs a check of its own. The other floats are
            // compared by their bits, because -0.0f == 0.0f holds and would hide a lost sign.
            if (std::isnan(*f)) {
                EXPECT_TRUE(std::isnan(back));
            } else {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(*f));
            }
        } else {
            EXPECT_EQ(it->second, value);
        }
    }
}

TEST(SqliteStore, LaterFramesOverwriteAndChangeTypesDurably) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    {
        Log log;
        PreferenceStore store(sqlite(file, log));
        store.set_int("a", 1);
        store.set_int("b", 1);
        store.commit_frame();
        store.set_text("a", "text now");
        store.commit_frame();
        store.set_int("b", 2);
        store.set_int("b", 3);
        store.commit_frame();
        store.set_int("c", 1);
        store.drop_frame();  // dies before this frame reaches the disk
    }
    // "a" has its second type, "b" the last of the two values set in one frame, and "c" is missing
    // because its frame was dropped before the destructor could commit it.
    EXPECT_EQ(reopen(file), (Values{{"a", std::string("text now")}, {"b", 3}}));
}

TEST(SqliteStore, NewFilesAreOwnerOnly) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    // With this mask a file created in the ordinary way would come out as 0644, so 0600 has to be
    // the store's doing. The mask belongs to the whole process and is put back before the checks,
    // so a failed ASSERT cannot leave it changed.
    const mode_t old_mask = ::umask(022);
    Log log;
    PreferenceStore store(sqlite(file, log));
    store.set_int("a", 1);
    store.close();  // the connection stays open, so its journal is still there
    ::umask(old_mask);
    EXPECT_EQ(mode_of(file), 0600u);
    ASSERT_TRUE(fs::exists(file.string() + "-wal"));
    EXPECT_EQ(mode_of(file.string() + "-wal"), 0600u);
}

// ---------------------------------------------------------------- SQLite: damaged files

fs::path write_store(const fs::path& file, int keys) {
    // Returns the path so that a call can be nested in the one that does the damage. With 2000
    // keys the text alone is at least 2000 × 44 = 88,000 bytes, enough to spread over many pages;
    // 10 keys give a tiny file.
    Log log;
    PreferenceStore store(sqlite(file, log));
    for (int i = 0; i < keys; ++i) store.set_text("key" + std::to_string(i), std::string(40, 'v'));
    store.close();
    return file;
}

void set_byte(const fs::path& file, std::size_t at, int value) {
    std::string bytes = read_file(file);
    // at() throws for an offset past the end of the file, so a store that is shorter than assumed
    // fails the test instead of being written out of bounds.
    bytes.at(at) = static_cast<char>(value);
    write_file(file, bytes);
}

// Turns the last character of `key` into 'z' where the file holds it, so
// that the key sorts after its neighbours.
void change_key_in_place(const fs::path& file, const std::string& key) {
    std::string bytes = read_file(file);
    // The key must occur exactly once, so that the edit hits the row and nothing else. That is
    // also why callers pick "key3" from a store of ten keys: with "key30" present the search would
    // find a second match.
    const auto at = bytes.find(key);
    ASSERT_NE(at, std::string::npos) << key << " is not in the file";
    ASSERT_EQ(bytes.find(key, at + 1), std::string::npos) << key << " is in the file twice";
    // "key3" becomes "keyz", which sorts after "key9", while its row stays between "key2" and
    // "key4". The length is unchanged, so nothing else in the file moves.
    bytes[at + key.size() - 1] = 'z';
    write_file(file, bytes);
}

std::string random_bytes(std::size_t n, unsigned seed) {
    // A fixed seed gives the same junk in every run, as the output of this generator is laid down
    // by the C++ standard.
    std::mt19937 gen(seed);
    std::string bytes(n, '\0');
    for (auto& b : bytes) b = static_cast<char>(gen() & 0xff);
    return bytes;
}

// prefs.db.corrupt-YYYYMMDD-HHMMSS
bool is_aside_name(const std::string& name) {
    const std::string prefix = "prefs.db.corrupt-";
    const std::string shape = prefix + "dddddddd-dddddd";
    if (name.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        // A 'd' stands for a digit only after the prefix, because "prefs.db" contains a plain 'd'
        // of its own. The length test above keeps name[i] in range and also turns away the longer
        // names of journals moved aside with the file.
        const bool ok = shape[i] == 'd' && i >= prefix.size() ? std::isdigit(static_cast<unsigned char>(name[i])) != 0
                                                               : name[i] == shape[i];
        if (!ok) return false;
    }
    return true;
}

struct Damage {
    const char* name;
    std::function<void(const fs::path&)> make;  // leaves a damaged store at the path
    bool with_wal;                               // also leaves a journal beside it
};

const std::vector<Damage>& damages() {
    static const std::vector<Damage> cases{
        {"random bytes", [](const fs::path& f) { write_file(f, random_bytes(8192, 1)); }, false},
        {"random bytes with a journal beside", [](const fs::path& f) { write_file(f, random_bytes(8192, 2)); }, true},
        {"a text file", [](const fs::path& f) { write_file(f, "volume = 0.8\nname = Ada\n"); }, false},
        {"a database cut in half",
         [](const fs::path& f) {
             write_store(f, 2000);
             // The header survives and the file still looks like a database, but half of the pages
             // it refers to are gone.
             fs::resize_file(f, fs::file_size(f) / 2);
         },
         false},
        {"a database cut inside its header",
         [](const fs::path& f) {
             write_store(f, 10);
             // SQLite's header is 100 bytes long, so 60 bytes leave the identifying text at the
             // front but not the whole header.
             fs::resize_file(f, 60);
         },
         false},
        {"a database with a page overwritten",
         [](const fs::path& f) {
             write_store(f, 2000);
             std::string bytes = read_file(f);
             const std::string junk = random_bytes(4096, 3);
             // With pages of 4096 bytes this starts at byte 12,288 and covers exactly the fourth
             // page, leaving the header and the first three pages as they were.
             bytes.replace(4096 * 3, junk.size(), junk);
             write_file(f, bytes);
         },
         false},
        {"a database whose prefs table has another shape",
         [](const fs::path& f) { run_sql(f, "CREATE TABLE prefs (name TEXT, setting BLOB)"); }, false},
        // SQLite opens these as empty databases; no store is ever this short.
        {"an empty file", [](const fs::path& f) { write_file(f, ""); }, false},
        {"a one-byte file", [](const fs::path& f) { write_file(f, "S"); }, false},
        {"an empty file with a journal beside", [](const fs::path& f) { write_file(f, ""); }, true},
        // One byte of a key changed: the rows are out of order, which
        // quick_check does not look at and integrity_check does.
        {"a key changed in place", [](const fs::path& f) { change_key_in_place(write_store(f, 10), "key3"); },
         false},
        // A header byte that makes SQLite refuse the file as "unsupported
        // file format", a plain error: no store could ever be saved there.
        {"a header naming a schema format no SQLite knows",
         [](const fs::path& f) { set_byte(write_store(f, 10), 47, 99); }, false},
        // Schema objects we never make, beside a table of the right shape:
        // a trigger runs on our writes (this one empties the table at the
        // first), an index or a view is not ours to keep up to date.
        {"an extra trigger",
         [](const fs::path& f) {
             run_sql(write_store(f, 10), "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END");
         },
         false},
        {"an extra view", [](const fs::path& f) { run_sql(write_store(f, 10), "CREATE VIEW keys AS SELECT key FROM prefs"); },
         false},
        {"an extra index", [](const fs::path& f) { run_sql(write_store(f, 10), "CREATE INDEX by_kind ON prefs (kind)"); },
         false},
        {"an extra table", [](const fs::path& f) { run_sql(write_store(f, 10), "CREATE TABLE notes (text)"); }, false},
    };
    return cases;
}

TEST(SqliteStore, DamagedFileIsMovedAsideAndTheGameStartsOnDefaults) {
    for (const auto& damage : damages()) {
        SCOPED_TRACE(damage.name);
        TempDir dir;
        const auto file = dir / "prefs.db";
        damage.make(file);
        // Read before the store touches the file, to compare later with the copy moved aside, byte
        // for byte.
        const std::string bad = read_file(file);
        const std::string journal = "not really a journal";
        if (damage.with_wal) write_file(file.string() + "-wal", journal);
        // An unrelated neighbour in the same folder, which must be left alone when the damaged
        // store is moved.
        write_file(dir / "save.json", "{}");

        Log log;
        {
            PreferenceStore store(sqlite(file, log));
            EXPECT_TRUE(store.all().empty());
            store.set_int("after", 1);
            store.close();
        }
        const auto lines = log.take_lines();
        // One line covers the whole event: the replacement file takes the new value without
        // anything further to report.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("damaged"), std::string::npos) << lines[0];

        std::optional<fs::path> aside;
        for (const auto& name : dir_names(dir.path())) {
            if (is_aside_name(name)) aside = dir / name;
        }
        ASSERT_TRUE(aside) << "no file moved aside";
        EXPECT_NE(lines[0].find(aside->filename().string()), std::string::npos) << lines[0];
        EXPECT_TRUE(read_file(*aside) == bad) << "the damaged file must be kept as it was found";
        if (damage.with_wal) {
            // The journal has to move along under the matching name. SQLite looks for a
            // write-ahead log by adding "-wal" to the name of the database, so one left behind
            // would sit beside the new file.
            EXPECT_EQ(read_file(aside->string() + "-wal"), journal);
        }
        EXPECT_EQ(read_file(dir / "save.json"), "{}");

        // The new store at the usual place works, quietly.
        EXPECT_EQ(reopen(file), (Values{{"after", 1}}));
    }
}

// The player's lifetime figures and settings outlive damage elsewhere in the
// file; the saved game and anything not asked for do not.
TEST(SqliteStore, DamagedFileCarriesOverWhatCanStillBeReadOfTheKeysAskedFor) {
    // These are the three keys written below that are also asked for. "isSaved" and "saved_move"
    // are in the file as well but not in the list, so their absence from the result shows that the
    // list decides.
    const Values lifetime{{"number_of_play", 12}, {"win_number", 7}, {"volume", 0.5f}};
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        Values carried;
    };
    const Case cases[] = {
        {"a key out of order", [](const fs::path& f) { change_key_in_place(f, "key0500"); }, lifetime},
        // The filler keys sort first, so an early leaf page holds only them.
        {"an early leaf page overwritten",
         [](const fs::path& f) {
             std::string bytes = read_file(f);
             const std::string junk = random_bytes(4096, 7);
             // This overwrites bytes 8,192 to 12,287, the third page. "key..." sorts before
             // "number_of_play", "volume" and "win_number", so the rows to be carried lie further
             // on.
             bytes.replace(4096 * 2, junk.size(), junk);
             write_file(f, bytes);
         },
         lifetime},
        {"a trigger that empties the table at the first write",
         [](const fs::path& f) {
             run_sql(f, "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END");
         },
         lifetime},
        {"a view beside the table", [](const fs::path& f) { run_sql(f, "CREATE VIEW every_key AS SELECT key FROM prefs"); },
         lifetime},
        {"an index beside the table", [](const fs::path& f) { run_sql(f, "CREATE INDEX by_value ON prefs (value)"); },
         lifetime},
        {"the header overwritten", [](const fs::path& f) {
             std::string bytes = read_file(f);
             // The replacement is exactly 16 bytes long, the length of the text that identifies an
             // SQLite file. The rows behind it are untouched, yet without that text nothing can be
             // read, so nothing is carried over.
             bytes.replace(0, 16, "not a database!!");
             write_file(f, bytes);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "prefs.db";
        {
            Log log;
            PreferenceStore store(sqlite(file, log));
            // The added zero turns 500 into "key0500", the key that the first case looks for and
            // changes to "key050z".
            for (int i = 0; i < 2000; ++i) store.set_text("key" + std::string(i < 1000 ? "0" : "") + std::to_string(i),
                                                          std::string(40, 'v'));
            store.set_int("number_of_play", 12);
            store.set_int("win_number", 7);
            store.set_float("volume", 0.5f);
            store.set_int("isSaved", 1);  // a saved game: not carried
            store.set_int("saved_move", 40);
            store.close();
        }
        c.damage(file);

        SqliteBackend::Options options;
        // The last two names are not in the file. They must be passed over and not counted, so the
        // log line says "keeping 3" although five keys were asked for.
        options.carried_keys = {"number_of_play", "win_number", "volume", "isSaved_not_asked", "missing"};
        Log log;
        {
            PreferenceStore store(sqlite(file, log, options));
            EXPECT_EQ(store.all(), c.carried);
        }
        const auto lines = log.take_lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("moved it aside"), std::string::npos) << lines[0];
        if (!c.carried.empty()) {
            EXPECT_NE(lines[0].find("keeping " + std::to_string(c.carried.size())), std::string::npos) << lines[0];
        }
        // This start asks for no keys, so whatever it finds must have been written into the new
        // file by the run before, which set nothing itself.
        EXPECT_EQ(reopen(file), c.carried) << "the carried values must be in the new file";
    }
}

// ---------------------------------------------------------------- SQLite: held by another program

// Another program's connection holding the file exclusively: no other
// connection can even read it until it lets go.
class ForeignLock {
public:
    explicit ForeignLock(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        // The locking mode is needed besides the transaction: in write-ahead mode BEGIN EXCLUSIVE
        // keeps out other writers but still lets readers in.
        EXPECT_EQ(sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db_);
    }
    ~ForeignLock() { release(); }
    // A copy would close the same connection a second time.
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;
    void release() {
        // Tests release the lock early and the destructor calls this again; the null pointer turns
        // the second call into nothing.
        if (!db_) return;
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        // Closing is what lets go: in the exclusive locking mode a connection keeps its lock after
        // the COMMIT.
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

Values players_store(const fs::path& file) {
    Log log;
    PreferenceStore store(sqlite(file, log));
    store.set_int("win_number", 7);
    store.set_int("number_of_play", 3);
    store.set_text("try_again_random_deck", "412");
    store.close();
    // The values come from the store's memory, which can still be read after close().
    return store.all();
}

// Seven wins must not become one: a run that could not read the file at
// start plays in memory and never writes into it, not even once the
// other program has let go.
TEST(SqliteStore, StoreHeldByAnotherProgramAtStartIsNeverWrittenThatRun) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    const Values before = players_store(file);
    ForeignLock other(file);

    SqliteBackend::Options options;
    options.lock_wait = std::chrono::milliseconds(50);
    // With no interval between retries, each commit after the release is a chance to write to the
    // file, which makes this the hardest setting for the rule under test.
    options.retry_interval = std::chrono::milliseconds(0);
    Log log;
    {
        auto backend = sqlite(file, log, options);
        // The backend stays at the same address when its unique_ptr is moved into the store, so
        // this reference is good for as long as the store lives.
        const SqliteBackend& seen = *backend;
        PreferenceStore store(std::move(backend));
        EXPECT_TRUE(store.all().empty());
        EXPECT_TRUE(seen.memory_only());
        store.set_int("win_number", 1);
        store.set_int("number_of_play", 1);
        store.set_text("try_again_random_deck", "5");
        store.commit_frame();
        other.release();
        for (int frame = 0; frame < 5; ++frame) {
            store.set_int("number_of_play", 2 + frame);
            store.commit_frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        store.close();
        EXPECT_EQ(store.get_int("number_of_play", 0), 6) << "the run plays on in memory";
    }
    const auto lines = log.take_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("held by another program"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("nothing of this run is saved"), std::string::npos) << lines[0];
    // Eight writes were made after the start but they touch three keys, and the line counts keys:
    // "number_of_play" was set six times and appears once.
    expect_lost_at_close(lines[1], 3, "number_of_play, try_again_random_deck, win_number");
    EXPECT_EQ(reopen(file), before);
}

// A lock let go within the wait is only a short delay.
TEST(SqliteStore, LockLetGoWhileWaitingOpensTheStoreAsUsual) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    const Values before = players_store(file);
    auto other = std::make_unique<ForeignLock>(file);
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        other->release();
    });
    SqliteBackend::Options options;
    // Far longer than the 100 ms the lock is held, so a slow machine does not make the wait run
    // out.
    options.lock_wait = std::chrono::seconds(20);
    Log log;
    {
        auto backend = sqlite(file, log, options);
        EXPECT_FALSE(backend->memory_only());
        PreferenceStore store(std::move(backend));
        EXPECT_EQ(store.all(), before);
        store.set_int("win_number", 8);
    }
    // The thread uses `other`, so it must have ended before that goes out of scope. A std::thread
    // destroyed without a join would also end the program.
    holder.join();
    EXPECT_TRUE(log.take_lines().empty());
    EXPECT_EQ(reopen(file).at("win_number"), PrefValue(8));
}

// A store that could not be opened at start is written on a retry only
// while it holds nothing this run has not read.
TEST(SqliteStore, RetryNeverWritesIntoAFileThatFilledUpUnread) {
    for (const bool filled : {true, false}) {
        SCOPED_TRACE(filled ? "filled meanwhile" : "still empty");
        TempDir dir;
        const auto folder = dir / "data";
        // A plain file where the folder should be makes the store impossible to open at the start.
        // Replacing it by a real folder further down clears the obstacle in the middle of the run.
        write_file(folder, "not a folder yet");
        const auto file = folder / "prefs.db";
        SqliteBackend::Options options;
        options.retry_interval = std::chrono::milliseconds(0);
        Log log;
        Values before;
        {
            PreferenceStore store(sqlite(file, log, options));
            store.set_int("win_number", 1);
            store.close();
            fs::remove(folder);
            fs::create_directory(folder);
            if (filled) before = players_store(file);
            store.set_int("number_of_play", 1);
            store.close();
            // A second attempt after the first was refused: in the filled case it must neither
            // write to the file nor add a line to the log.
            store.set_int("number_of_play", 2);
            store.close();
        }
        const auto lines = log.take_lines();
        if (filled) {
            // The three lines are the failure to open at the start, the refusal to write over
            // unread values, and the loss on closing. The empty case has two, as the retry
            // succeeds and nothing is lost.
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_NE(lines[1].find("never read"), std::string::npos) << lines[1];
            expect_lost_at_close(lines[2], 2, "number_of_play, win_number");
            EXPECT_EQ(reopen(file), before);
        } else {
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_NE(lines[1].find("works again"), std::string::npos) << lines[1];
            EXPECT_EQ(reopen(file), (Values{{"win_number", 1}, {"number_of_play", 2}}));
        }
    }
}

TEST(SqliteStore, DamageFoundTwiceInOneSecondKeepsBothCopies) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    Log log;
    write_file(file, "first");
    { PreferenceStore store(sqlite(file, log)); }
    // The time in the name goes down to whole seconds, so the second file may find its name
    // already taken and must not replace the first copy.
    write_file(file, "second");
    { PreferenceStore store(sqlite(file, log)); }
    EXPECT_EQ(log.take_lines().size(), 2u);
    std::vector<std::string> contents;
    for (const auto& name : dir_names(dir.path())) {
        // Matches on part of the name and not with is_aside_name(), because a second copy from the
        // same second cannot have the plain form of the name too.
        if (name.find(".corrupt-") != std::string::npos) contents.push_back(read_file(dir / name));
    }
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

// ---------------------------------------------------------------- SQLite: stores that refuse writes

TEST(SqliteStore, ReadOnlyStoreKeepsChangesInMemoryAndLogsOnce) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    {
        Log log;
        PreferenceStore store(sqlite(file, log));
        store.set_int("old", 1);
    }
    const std::string before = read_file(file);

    Log log;
    SqliteBackend::Options options;
    options.read_only = true;
    options.retry_interval = std::chrono::milliseconds(0);
    {
        PreferenceStore store(sqlite(file, log, options));
        EXPECT_EQ(store.get_int("old", 0), 1);
        for (int frame = 0; frame < 5; ++frame) {
            store.set_int("old", 10 + frame);
            // Each frame adds a key and changes "old" again, so the changes that cannot be saved
            // pile up to six keys: "new0" to "new4" and "old".
            store.set_int("new" + std::to_string(frame), frame);
            store.commit_frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        store.close();
        EXPECT_EQ(store.get_int("old", 0), 14);
        EXPECT_EQ(store.get_int("new4", -1), 4);
    }
    const auto lines = log.take_lines();
    // Five failed frames and the retries between them give a single "cannot save" line; the other
    // line comes at closing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("cannot save"), std::string::npos) << lines[0];
    expect_lost_at_close(lines[1], 6, "new0, new1, new2, new3, new4, old");
    EXPECT_TRUE(read_file(file) == before) << "a read-only store was written to";
    EXPECT_EQ(reopen(file), (Values{{"old", 1}}));
}

TEST(SqliteStore, StoreInAPlaceThatCannotExistStartsOnDefaultsAndLogsOnce) {
    TempDir dir;
    write_file(dir / "not_a_folder", "x");
    // A path that leads through a plain file can be neither opened nor created, whatever rights
    // the test runs with.
    const auto file = dir / "not_a_folder" / "prefs.db";
    Log log;
    SqliteBackend::Options options;
    options.retry_interval = std::chrono::milliseconds(0);
    {
        PreferenceStore store(sqlite(file, log, options));
        for (int frame = 0; frame < 5; ++frame) {
            store.set_int("a", frame);
            store.commit_frame();
        }
        store.close();
        EXPECT_EQ(store.get_int("a", -1), 4);
    }
    const auto lines = log.take_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("cannot open"), std::string::npos) << lines[0];
    expect_lost_at_close(lines[1], 1, "a");
    EXPECT_EQ(read_file(dir / "not_a_folder"), "x");
}

// The disk "fills up" when a frame writes a value larger than the page cap
// allows; a later frame that shrinks it again lets the kept batch through.
TEST(SqliteStore, FullDiskKeepsFailedFramesWholeAndSavesThemOnRecovery) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    Log log;
    SqliteBackend::Options options;
    // At 4096 bytes a page, eight pages are 32,768 bytes, so a value of 200,000 characters cannot
    // fit while small ones can.
    options.max_page_count = 8;
    options.retry_interval = std::chrono::hours(1);  // only flush() retries here
    SqliteBackend::Options reader;
    // The first store still has the file open while it is looked at, so the second one must not
    // change anything in it.
    reader.read_only = true;

    PreferenceStore store(sqlite(file, log, options));
    store.set_int("before", 1);
    // close() does not end the store. It commits the frame and flushes, and later writes are
    // accepted, so these tests use it as "save now".
    store.close();

    // Small enough to fit by itself, but it shares a frame with the large value and so must fail
    // with it.
    store.set_int("with_big_1", 1);
    store.set_text("big", std::string(200'000, 'x'));
    store.close();
    ASSERT_EQ(log.take_lines().size(), 1u);
    EXPECT_EQ(reopen(file, reader), (Values{{"before", 1}})) << "nothing of a failed frame may be on disk";

    store.set_int("with_big_2", 2);
    store.set_text("big", std::string(300'000, 'y'));
    store.close();
    store.set_int("during", 3);
    store.commit_frame();  // poll() waits out the retry interval
    EXPECT_TRUE(log.take_lines().empty()) << "one line per streak of failures";
    EXPECT_EQ(reopen(file, reader), (Values{{"before", 1}}));

    // Until the retry interval has passed, nothing is tried again, even
    // though this frame would now fit.
    store.set_text("big", "small again");
    store.commit_frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    store.commit_frame();
    EXPECT_EQ(reopen(file, reader), (Values{{"before", 1}}));

    // The flush inside close() tries again without regard to the one-hour interval.
    store.close();
    const auto lines = log.take_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("works again"), std::string::npos) << lines[0];
    // The failed frames must have been merged by key: replayed one at a time, the first would fail
    // again on its 200,000 characters. Only the last value of "big" is written, together with the
    // small keys of every frame that was held back.
    EXPECT_EQ(reopen(file, reader), (Values{{"before", 1},
                                            {"with_big_1", 1},
                                            {"with_big_2", 2},
                                            {"during", 3},
                                            {"big", std::string("small again")}}));
}

TEST(SqliteStore, RowsOfUnknownKindAreSkippedAndLeftInTheFile) {
    TempDir dir;
    const auto file = write_store(dir / "prefs.db", 1);
    // Four rows the store cannot use: a kind of 7, text where kinds 0 and 1 expect a number, and
    // 5,000,000,000, which is over the 32-bit limit of 2,147,483,647. They must not make the file
    // count as damaged, so the log stays empty.
    run_sql(file,
            "INSERT INTO prefs VALUES ('future', 7, 'x'), ('int_as_text', 0, 'seven'), "
            "('too_big', 0, 5000000000), ('float_as_text', 1, 'x')");
    Log log;
    {
        PreferenceStore store(sqlite(file, log));
        EXPECT_EQ(store.all(), (Values{{"key0", std::string(40, 'v')}}));
        store.set_int("more", 1);
    }
    EXPECT_TRUE(log.take_lines().empty());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    // One row from write_store(), the four inserted by hand and "more" make 6, so the rows that
    // were skipped survived both the reading and a later write.
    EXPECT_EQ(sqlite3_column_int(count, 0), 6);
    sqlite3_finalize(count);
    sqlite3_close(db);
}

TEST(SqliteStore, FailedFramesAreRetriedFromPollWithoutNewWrites) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    Log log;
    SqliteBackend::Options options;
    options.max_page_count = 8;
    options.retry_interval = std::chrono::milliseconds(0);
    PreferenceStore store(sqlite(file, log, options));
    store.set_text("big", std::string(200'000, 'x'));
    store.close();
    ASSERT_EQ(log.take_lines().size(), 1u);

    store.set_text("big", "small");
    store.commit_frame();
    std::vector<std::string> lines;
    // The time limit makes a store that never recovers fail the check below instead of looping for
    // ever.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (lines.empty() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        store.commit_frame();  // an empty frame: only poll() runs
        lines = log.take_lines();
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("works again"), std::string::npos) << lines[0];
    SqliteBackend::Options reader;
    reader.read_only = true;
    EXPECT_EQ(reopen(file, reader), (Values{{"big", std::string("small")}}));
}

// ---------------------------------------------------------------- SQLite: the file goes under the game

// The store file deleted or replaced while the game runs: the backend knows
// its file by identity, notices at the next write, and writes everything
// the game holds anew at the name, so the next start finds all of it.
TEST(SqliteStore, AStoreDeletedOrReplacedUnderTheGameIsWrittenAnewWhole) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file, const fs::path& dir)> go;
        bool moved_aside;  // what was put at the name was damaged
    };
    const Case cases[] = {
        {"the file deleted", [](const fs::path& f, const fs::path&) { fs::remove(f); }, false},
        {"the file and its journals deleted",
         [](const fs::path& f, const fs::path&) {
             // All three names are tried in each case; fs::remove() just returns false for one
             // that does not exist.
             for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(f.string() + suffix);
         },
         false},
        {"another store renamed over it",
         [](const fs::path& f, const fs::path& dir) {
             const fs::path other = dir / "other.db";
             {
                 Log log;
                 PreferenceStore store(sqlite(other, log));
                 store.set_int("win_number", 99);
                 store.set_int("theirs", 5);
             }
             // The rename puts another file at the name while the running store still has the old
             // one open. Writes through that open connection would go to a file that no longer has
             // a name.
             fs::rename(other, f);
         },
         false},
        {"junk renamed over it",
         [](const fs::path& f, const fs::path& dir) {
             write_file(dir / "junk", random_bytes(8192, 9));
             fs::rename(dir / "junk", f);
         },
         true},
        {"the file moved away", [](const fs::path& f, const fs::path& dir) { fs::rename(f, dir / "moved.db"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "prefs.db";
        Log log;
        {
            auto backend = sqlite(file, log);
            const SqliteBackend& seen = *backend;
            PreferenceStore store(std::move(backend));
            store.set_int("win_number", 41);
            store.set_text("try_again_diff", "HARD");
            store.close();
            c.go(file, dir.path());
            // This frame sets two keys and leaves out "try_again_diff", so finding that key after
            // the restart proves that the whole contents were written and not just the latest
            // changes.
            store.set_int("win_number", 42);
            store.set_int("saved_move", 7);
            store.close();
            EXPECT_TRUE(seen.keeping());
        }
        const auto lines = log.take_lines();
        // Junk at the name costs a second line, since it is found to be damaged and moved aside
        // before the new file is written. The choice in the message keeps front() off an empty
        // list.
        ASSERT_EQ(lines.size(), c.moved_aside ? 2u : 1u) << (lines.empty() ? "no line" : lines.front());
        EXPECT_NE(lines[0].find("while the game ran; writing all 3 values anew"), std::string::npos) << lines[0];
        if (c.moved_aside) {
            EXPECT_NE(lines[1].find("is damaged"), std::string::npos) << lines[1];
            const auto names = dir_names(dir.path());
            EXPECT_EQ(std::count_if(names.begin(), names.end(), is_aside_name), 1);
        }
        const Values after = reopen(file);
        EXPECT_EQ(after.at("win_number"), PrefValue(42));
        EXPECT_EQ(after.at("try_again_diff"), PrefValue(std::string("HARD"))) << "only the new frame was written";
        EXPECT_EQ(after.at("saved_move"), PrefValue(7));
    }
}

// A frame that cannot be written is shown as not kept until a write
// succeeds again; a close that still cannot write it says what is lost.
TEST(SqliteStore, KeepingSaysWhetherWritesSucceedAndAClosingFailureNamesWhatIsLost) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    Log log;
    SqliteBackend::Options options;
    options.max_page_count = 8;
    options.retry_interval = std::chrono::hours(1);  // only flush() retries here
    auto backend = sqlite(file, log, options);
    const SqliteBackend& seen = *backend;
    {
        PreferenceStore store(std::move(backend));
        store.set_int("win_number", 41);
        store.close();
        EXPECT_TRUE(store.keeping());

        store.set_text("big", std::string(200'000, 'x'));
        store.close();
        EXPECT_FALSE(store.keeping());
        EXPECT_FALSE(seen.keeping());
        EXPECT_FALSE(seen.memory_only()) << "a full disk is retried, not given up";
        store.set_text("big", "fits");
        store.close();
        EXPECT_TRUE(store.keeping()) << "saved again";

        // The game won on a full disk, and closed before space came back.
        store.set_text("big", std::string(300'000, 'y'));
        // It shares its frame with a value that cannot fit, so it is lost too: the file keeps 41,
        // and the closing line names both keys.
        store.set_int("win_number", 42);
        store.commit_frame();
        store.close();
        EXPECT_FALSE(store.keeping());
    }
    const auto lines = log.take_lines();
    // In order: the first failure, the recovery, a new failure that starts a streak of its own,
    // and the loss at closing.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[1].find("works again"), std::string::npos) << lines[1];
    expect_lost_at_close(lines[3], 2, "big, win_number");
    SqliteBackend::Options reader;
    reader.read_only = true;
    EXPECT_EQ(reopen(file, reader), (Values{{"win_number", 41}, {"big", std::string("fits")}}));
}

// ---------------------------------------------------------------- SQLite: killed mid-run

struct ChildRun {
    // Counted as the bytes the child printed after its opening 'r', one for each frame. It is an
    // upper limit for what may be on disk, as a frame handed over need not have been saved.
    int frames_handed_over = 0;
};

// Starts the writer program, waits until its store is open, lets it write
// for `run_for`, then kills it without warning.
ChildRun run_and_kill(const fs::path& file, std::chrono::microseconds run_for) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's output becomes the writing end of the pipe, and its copy of the reading end is
    // closed. The parent closes its own writing end after the start; otherwise the final read loop
    // would never see the end of the data.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The argument list takes pointers to non-const characters, so the texts are kept in strings
    // whose buffers can be passed and which live until the child has started.
    std::string program = TALLOWBY_STORE_WRITER_CHILD;
    std::string path = file.string();
    std::string pause = "300";
    char* argv[] = {program.data(), path.data(), pause.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        throw std::runtime_error("cannot start " + program);
    }

    ChildRun run;
    char c = 0;
    pollfd ready{out[0], POLLIN, 0};
    // The read runs only once poll() reports something, so it cannot block for longer than the ten
    // seconds. A child that died early also wakes the poll, but the read then returns 0. The 'r'
    // is consumed here and so is not counted as a frame.
    const bool opened = ::poll(&ready, 1, 10'000) == 1 && ::read(out[0], &c, 1) == 1 && c == 'r';
    if (opened) std::this_thread::sleep_for(run_for);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    char buffer[4096];
    // Read after the child is dead: what it wrote stays in the pipe, and the loop ends when that
    // is used up. The count is then final.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) run.frames_handed_over += static_cast<int>(n);
    ::close(out[0]);
    // Thrown only after the child has been reaped and the pipe closed, so a failed start leaves
    // neither behind.
    if (!opened) throw std::runtime_error("the writer program did not open its store");
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own";
    return run;
}

// Checks that the file holds frames 0..last_frame, each whole, and nothing
// else; returns last_frame (-1 for none).
int check_whole_frames(const fs::path& file) {
    const Values values = reopen(file);
    const auto last_it = values.find("last_frame");
    // Frames are numbered from 0, so -1 stands for a file in which no frame was saved and fits the
    // sums below.
    const int last = last_it == values.end() ? -1 : std::get<std::int32_t>(last_it->second);
    std::map<int, int> keys_per_frame;
    for (const auto& [key, value] : values) {
        if (key == "last_frame") continue;
        int frame = -1;
        int j = -1;
        if (std::sscanf(key.c_str(), "f%d_k%d", &frame, &j) != 2) {
            ADD_FAILURE() << "unexpected key " << key;
            continue;
        }
        // Each value can be worked out from its key: "f2_k17" must hold 2017. A value that ended
        // up under another frame's key is therefore noticed.
        EXPECT_EQ(value, PrefValue(frame * 1000 + j)) << key;
        ++keys_per_frame[frame];
    }
    for (const auto& [frame, count] : keys_per_frame) {
        EXPECT_LE(frame, last) << "frame " << frame << " is on disk, but last_frame says " << last;
        EXPECT_EQ(count, 300) << "frame " << frame << " is only partly on disk";
    }
    // Frames 0 to `last` are last + 1 in number. As none may be above `last`, having that many
    // different ones means there is no gap; with nothing saved both sides are 0.
    EXPECT_EQ(keys_per_frame.size(), static_cast<std::size_t>(last + 1)) << "a frame is missing before " << last;
    return last;
}

TEST(SqliteStore, KilledWriterLeavesOnlyWholeFramesInOrder) {
    // The seed differs from run to run and is put in the trace, so the same kill times can be
    // asked for again after a failure.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> run_for_us(0, 25'000);

    int kills = 0;
    int frames_saved = 0;
    int runs_that_lost_frames = 0;
    // Four histories of six kills make 24. Within a history the child starts again on the file the
    // last kill left behind, so recovery is tested on top of earlier recoveries.
    for (int history = 0; history < 4; ++history) {
        TempDir dir;
        const auto file = dir / "prefs.db";
        int last = -1;
        for (int run = 0; run < 6; ++run) {
            const ChildRun child = run_and_kill(file, std::chrono::microseconds(run_for_us(gen)));
            ++kills;
            const int now_last = check_whole_frames(file);
            // check_whole_frames() records failures without stopping the test, so this ends it at
            // the first bad kill, before later runs write over the evidence.
            ASSERT_FALSE(testing::Test::HasFailure()) << "after kill " << kills;
            ASSERT_GE(now_last, last) << "a frame saved before was lost";
            // The child carries on numbering after the last saved frame. If `last` was 4 and it
            // handed over 3, the file may end anywhere from 4 to 7: below that a saved frame was
            // lost, above it one appeared from nowhere.
            ASSERT_LE(now_last, last + child.frames_handed_over) << "more frames on disk than were written";
            if (now_last < last + child.frames_handed_over) ++runs_that_lost_frames;
            frames_saved += now_last - last;
            last = now_last;
        }
        EXPECT_EQ(dir_names(dir.path()).front(), "prefs.db") << "nothing may be moved aside";
    }
    EXPECT_GE(kills, 20);
    // If each child were killed before its first save, the checks above would pass on empty files,
    // so at least one frame must have reached the disk.
    EXPECT_GT(frames_saved, 0) << "the child never got a frame to disk, so the test showed nothing";
    RecordProperty("frames_saved", frames_saved);
    RecordProperty("runs_killed_before_their_last_frame_was_saved", runs_that_lost_frames);
}

// ---------------------------------------------------------------- the data folder

class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        // The old value is copied, since the pointer from getenv() may stop being good once the
        // variable is changed. An empty optional means the variable was not set, which is
        // different from set but empty.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvOverride() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Copies are ruled out because each one would restore the variable again, and the last to go
    // would decide its value.
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDir, FollowsXdgDataHomeOnlyWhenAbsolute) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Only the absolute path is used as given. Unset, empty and relative values all fall back to
    // .local/share under the home folder.
    const Case cases[] = {
        {"/data/xdg", "/home/ada", "/data/xdg/tallowby"},
        {nullptr, "/home/ada", "/home/ada/.local/share/tallowby"},
        {"", "/home/ada", "/home/ada/.local/share/tallowby"},
        {"relative/xdg", "/home/ada", "/home/ada/.local/share/tallowby"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        EnvOverride xdg("XDG_DATA_HOME", c.xdg);
        EnvOverride home("HOME", c.home);
        EXPECT_EQ(user_data_dir(), fs::path(c.expected));
    }
    EXPECT_EQ(prefs_file("/data/xdg/tallowby"), fs::path("/data/xdg/tallowby/prefs.db"));
}

TEST(DataDir, WithoutHomeFallsBackToTheAccountsHomeFolder) {
    // A null value removes the variable instead of making it empty, so neither one can supply the
    // path.
    EnvOverride xdg("XDG_DATA_HOME", nullptr);
    EnvOverride home("HOME", nullptr);
    const fs::path dir = user_data_dir();
    ASSERT_FALSE(dir.empty());  // the test account has a passwd entry
    EXPECT_TRUE(dir.is_absolute());
    EXPECT_EQ(dir.filename(), "tallowby");
}

TEST(DataDir, EnsurePrivateDirMakesParentsAndLocksOnlyTheLastFolder) {
    TempDir root;
    // With the mask at 0 a folder made in the ordinary way comes out as 0777. That makes it
    // visible that only the last folder is narrowed; under a mask of 022 the parent would show
    // 0755.
    const mode_t old_mask = ::umask(0);
    const fs::path dir = root / "share/tallowby";
    // The result converts to true on an error, so false means the folder is ready.
    EXPECT_FALSE(ensure_private_dir(dir));
    EXPECT_EQ(mode_of(dir), 0700u);
    EXPECT_EQ(mode_of(root / "share"), 0777u) << "parents keep the mode they were made with";

    // A folder that already exists with an open mode is closed up.
    fs::permissions(dir, fs::perms::all);
    EXPECT_FALSE(ensure_private_dir(dir));
    EXPECT_EQ(mode_of(dir), 0700u);
    ::umask(old_mask);

    write_file(root / "file", "x");
    // Three paths that must report an error: a plain file where the folder should be, a plain file
    // as its parent, and an empty path.
    EXPECT_TRUE(ensure_private_dir(root / "file"));
    EXPECT_TRUE(ensure_private_dir(root / "file/tallowby"));
    EXPECT_TRUE(ensure_private_dir(""));
}

}  // namespace
}  // namespace tallowby

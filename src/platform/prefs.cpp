#include "platform/prefs.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>

namespace tallowby {

namespace {

template <typename T, typename Table>
const T* find_as(const Table& values, std::string_view key) {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

// Keeps only the last write of each key. Frames seldom repeat a key, so
// the batch is handed on as it is unless a repeat turns up. This runs on the
// main thread every frame, hence one open-addressed table of indices rather
// than a node per key.
PrefBatch coalesce(PrefBatch batch) {
    const std::size_t n = batch.size();
    if (n < 2) return batch;
    constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();
    const std::size_t mask = std::bit_ceil(n * 2) - 1;
    std::vector<std::uint32_t> slots(mask + 1, kEmpty);
    std::vector<bool> repeated;  // made only once a repeat is found
    for (std::size_t i = n; i-- > 0;) {  // from the back: the last write wins
        const std::string& key = batch[i].key;
        std::size_t slot = std::hash<std::string_view>{}(key) & mask;
        while (slots[slot] != kEmpty && batch[slots[slot]].key != key) slot = (slot + 1) & mask;
        if (slots[slot] == kEmpty) {
            slots[slot] = static_cast<std::uint32_t>(i);
        } else {
            if (repeated.empty()) repeated.resize(n, false);
            repeated[i] = true;
        }
    }
    if (repeated.empty()) return batch;
    PrefBatch out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!repeated[i]) out.push_back(std::move(batch[i]));
    }
    return out;
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(std::unique_ptr<PrefBackend> backend) : backend_(std::move(backend)) {
    if (backend_) {
        auto loaded = backend_->load_all();
        values_.reserve(loaded.size() * 2);
        for (auto& [key, value] : loaded) values_.emplace(key, std::move(value));
    }
}

// Leaving without close() still saves what was written; a crash is
// simulated with drop_frame() first.
PreferenceStore::~PreferenceStore() { close(); }

std::int32_t PreferenceStore::get_int(std::string_view key, std::int32_t fallback) const {
    const auto* value = find_as<std::int32_t>(values_, key);
    return value ? *value : fallback;
}

float PreferenceStore::get_float(std::string_view key, float fallback) const {
    const auto* value = find_as<float>(values_, key);
    return value ? *value : fallback;
}

std::string PreferenceStore::get_text(std::string_view key, std::string_view fallback) const {
    const auto* value = find_as<std::string>(values_, key);
    return value ? *value : std::string(fallback);
}

void PreferenceStore::set_int(std::string_view key, std::int32_t value) { write(key, value); }
void PreferenceStore::set_float(std::string_view key, float value) { write(key, value); }
void PreferenceStore::set_text(std::string_view key, std::string_view value) {
    write(key, std::string(value));
}

void PreferenceStore::write(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it != values_.end())
        it->second = value;
    else
        it = values_.emplace(std::string(key), value).first;
    pending_.push_back(PrefWrite{it->first, std::move(value)});
}

void PreferenceStore::commit_frame() {
    if (!backend_) {
        pending_.clear();
        return;
    }
    if (!pending_.empty()) {
        const std::size_t frame_size = pending_.size();
        backend_->submit(coalesce(std::exchange(pending_, {})));
        // The next frame likely writes as much: one allocation instead of
        // the vector growing step by step.
        pending_.reserve(frame_size);
    }
    backend_->poll();
}

void PreferenceStore::drop_frame() { pending_.clear(); }

void PreferenceStore::close() {
    commit_frame();
    if (backend_) backend_->flush();
}

}  // namespace tallowby

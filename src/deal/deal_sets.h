#pragma once
// Deal data assets: one deal (LevelConstructSet) and a set of deals
// (GameConstructSet), and the text deal file reader.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tallowby {

class Log;

// A base for stored data assets.
class BaseScriptable {
public:
    virtual ~BaseScriptable() = default;
    std::string name;
    std::string ToString() const;
    void Save() {}
    void SetAsDirty() {}
    std::int64_t id() const { return id_; }

protected:
    BaseScriptable();

private:
    std::int64_t id_;
};

class LevelConstructSet : public BaseScriptable {
public:
    std::optional<std::vector<std::int32_t>> cardData;
    void AddCardData(const std::vector<std::int32_t>& values);
};

class GameConstructSet : public BaseScriptable {
public:
    // The deals, in index order; absent for a set that has no list.
    std::optional<std::vector<std::shared_ptr<LevelConstructSet>>> levelSets;

    static std::int32_t CurrentLevel;
    static GameConstructSet* Instance;

    ~GameConstructSet() override;

    std::int32_t LevelCount() const;
    std::shared_ptr<LevelConstructSet> GetLevelConstructSet(std::int32_t index) const;
    std::shared_ptr<LevelConstructSet> LcSet() const { return GetLevelConstructSet(CurrentLevel); }
    void AddLevel(std::shared_ptr<LevelConstructSet> deal);
    void InsertBeforeLevel(std::int32_t levelIndex, std::shared_ptr<LevelConstructSet> deal);
    void InsertAfterLevel(std::int32_t levelIndex, std::shared_ptr<LevelConstructSet> deal, Log& log);
    void RemoveLevel(std::int32_t levelIndex);
    void Clean(Log& log);

    // A set became loaded: the first one loaded is the shared Instance.
    void on_loaded();

    // Reads a set file: one deal a line, 52 codes separated by spaces. Lines
    // that are not complete decks are skipped and reported to `log`.
    static std::shared_ptr<GameConstructSet> from_text(const std::string& name, const std::string& text,
                                                       Log& log);
    // The same from deals already read (the sets rebuilt from their seeds):
    // deals that are not complete decks are skipped and reported to `log`.
    static std::shared_ptr<GameConstructSet> from_deals(const std::string& name,
                                                        std::vector<std::vector<std::int32_t>> deals, Log& log);

private:
    bool InRange(std::int32_t index) const;
};

// The text deal file format: codes each followed by one space; the piece
// after the last space is dropped. Nothing when a piece is not a decimal
// integer.
std::optional<std::vector<std::int32_t>> parse_text_deal(const std::string& text);

// True for a complete deck: 52 valid codes, each once.
bool is_complete_deck(const std::vector<std::int32_t>& codes);

}  // namespace tallowby

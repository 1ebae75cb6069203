/*
 * Turns the undo history into one text and back, tied by a hash to the table it leads to. Writing
 * names cards by deck slot and piles by short names, joins the records oldest first and puts the
 * seal in front. Reading works out the seal again from the records and the table as it stands, and
 * only on a match parses the records, where one refused record refuses the whole text. So the
 * table must be set up again before the history is read, and a change to the seal or the pile
 * names makes texts already saved unreadable.
 */
#include "table/undo_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "table/card.h"
#include "table/card_creator.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby::undo_text {

namespace {

class Fnv1a {
public:
    // Each byte is XORed in before the multiply, the order that makes this FNV-1a. Taking bytes as
    // unsigned char keeps values above 127 from being sign-extended into the upper bits of the
    // hash.
    void add(std::string_view bytes) {
        for (const unsigned char b : bytes) {
            hash_ ^= b;
            hash_ *= 0x100000001b3ull;
        }
    }
    // The comma ends each number, so 1 then 23 ("1,23,") hashes differently from 12 then 3
    // ("12,3,").
    void add(std::int32_t v) { add(std::to_string(v) + ","); }
    std::string hex() const {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string out(16, '0');
        // Fills from the right: i = 0 puts the lowest four bits at position 15. Leading zeros
        // stay, so the seal has 16 digits whatever the hash, which read() relies on to find the
        // bar.
        for (int i = 0; i < 16; ++i) out[static_cast<std::size_t>(15 - i)] = kDigits[(hash_ >> (4 * i)) & 0xf];
        return out;
    }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// The seal of `records` on the table `gm` holds.
std::string seal(std::string_view records, const GameManager& gm) {
    // A letter goes in ahead of each pile, so a card moved from the end of one pile to the start
    // of the next changes the hash although the run of codes is the same.
    Fnv1a h;
    for (const DropZone* z : gm.collector_zone) {
        h.add("c");
        for (const Card* c : pile_cards(z->node())) h.add(c->code());
    }
    for (const DropZone* z : gm.play_zone) {
        h.add("p");
        // Faces count here: a card of code 27 adds "27," face up and "-27," face down.
        for (const Card* c : pile_cards(z->node())) h.add(c->isEnable ? c->code() : -c->code());
    }
    h.add("s");
    for (const Card* c : gm.stack) h.add(c->code());
    h.add("w");
    for (const Card* c : gm.temp_stack) h.add(c->code());
    h.add("|");
    h.add(records);
    return h.hex();
}

// The piles a record can name, by their names in the text.
struct Piles {
    // The nodes are borrowed, not owned; the list serves one write or read and must not outlive
    // the table's zones.
    std::vector<std::pair<std::string, Node*>> named;

    Piles(const GameManager& gm, const CardCreator& deck) {
        for (std::size_t i = 0; i < gm.collector_zone.size(); ++i)
            named.emplace_back("c" + std::to_string(i), &gm.collector_zone[i]->node());
        for (std::size_t j = 0; j < gm.play_zone.size(); ++j)
            named.emplace_back("p" + std::to_string(j), &gm.play_zone[j]->node());
        named.emplace_back("w", deck.parent_of_cards);
    }
    const std::string* name_of(const Node* pile) const {
        for (const auto& [name, node] : named)
            if (node == pile) return &name;
        return nullptr;
    }
    Node* node_of(std::string_view name) const {
        for (const auto& [n, node] : named)
            if (n == name) return node;
        return nullptr;
    }
};

// Two characters, face up first and on the table second: up but off the table gives "10".
// Reader::flags takes them in the same order.
std::string flags(const UndoProporties& r) { return {r.isEnabled ? '1' : '0', r.isOnTable ? '1' : '0'}; }

// Splits on `sep`; an empty text gives one empty field.
std::vector<std::string_view> split(std::string_view text, char sep) {
    // The fields are views into `text`, so they are valid only as long as its characters are.
    // "21,22" gives "21" and "22"; a trailing separator gives an empty last field, which the
    // callers then refuse.
    std::vector<std::string_view> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(sep, from);
        out.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return out;
        from = at + 1;
    }
}

class Reader {
public:
    Reader(const GameManager& gm, const CardCreator& deck) : deck_(deck), piles_(gm, deck) {}

    Card* card(std::string_view slot) const {
        std::size_t v = 0;
        const auto [end, error] = std::from_chars(slot.data(), slot.data() + slot.size(), v);
        // The number must use up the whole slot and lie inside the deck: "", "5x" and "-1" are
        // refused, and so is 52 with a deck of 52 cards.
        if (slot.empty() || error != std::errc() || end != slot.data() + slot.size() || v >= deck_.cards.size())
            return nullptr;
        return deck_.cards[v];
    }
    static bool flags(std::string_view f, bool& up, bool& on_table) {
        if (f.size() != 2 || (f[0] != '0' && f[0] != '1') || (f[1] != '0' && f[1] != '1')) return false;
        up = f[0] == '1';
        on_table = f[1] == '1';
        return true;
    }
    Node* pile(std::string_view name) const { return piles_.node_of(name); }
    bool is_waste_area(const Node* pile) const { return pile == deck_.parent_of_cards; }

    // Gives null for text that is not a valid record. "m 20 11 p2 21,22 14/01/p2" becomes the card
    // of slot 20, face up on the table in p2, carrying 21 and 22, with an inner record for slot
    // 14, which lay face down in p2.
    std::unique_ptr<UndoProporties> record(std::string_view text) const {
        if (text == "d") return std::make_unique<UndoProporties>(nullptr, true, false, false, nullptr, nullptr);
        const auto f = split(text, ' ');
        if (f.size() != 6 || f[0] != "m") return nullptr;
        bool up = false, on_table = false;
        Card* moved = card(f[1]);
        Node* from = pile(f[3]);
        if (!moved || !flags(f[2], up, on_table) || !from || !up) return nullptr;
        std::vector<Card*> carried;
        if (f[4] != "-")
            for (std::string_view s : split(f[4], ',')) {
                Card* c = card(s);
                // A card can be in the moved run only once, so a repeat, or the moved card itself,
                // refuses the record.
                if (!c || c == moved || std::find(carried.begin(), carried.end(), c) != carried.end()) return nullptr;
                carried.push_back(c);
            }
        std::unique_ptr<UndoProporties> inner;
        if (f[5] != "-") {
            const auto g = split(f[5], '/');
            if (g.size() != 3) return nullptr;
            bool inner_up = false, inner_on_table = false;
            Card* uncovered = card(g[0]);
            // The uncovered card must be neither the moved card nor a carried one, and must have
            // lain on the table in the pile the move came from. Its face flag may be either value.
            if (!uncovered || uncovered == moved || std::find(carried.begin(), carried.end(), uncovered) != carried.end() ||
                !flags(g[1], inner_up, inner_on_table) || !inner_on_table || pile(g[2]) != from)
                return nullptr;
            inner = std::make_unique<UndoProporties>(uncovered, false, inner_up, inner_on_table, from, nullptr);
        }
        // A waste card is played alone, from off the table, and uncovers
        // nothing; a zone's card lies on the table.
        if (is_waste_area(from) ? (on_table || !carried.empty() || inner) : !on_table) return nullptr;
        auto r = std::make_unique<UndoProporties>(moved, false, up, on_table, from, std::move(inner));
        r->carried = std::move(carried);
        return r;
    }

private:
    const CardCreator& deck_;
    Piles piles_;
};

}  // namespace

std::string write(const UndoStack& history, const GameManager& gm, const CardCreator& deck) {
    const Piles piles(gm, deck);
    std::unordered_map<const Card*, std::size_t> slots;
    // The deck's list turned round, from card to slot, so each card of the history is found
    // without searching the deck.
    for (std::size_t n = 0; n < deck.cards.size(); ++n) slots.emplace(deck.cards[n], n);
    // Every record names the deck's cards and the table's piles; were one not
    // to, the text says no history rather than a wrong one.
    bool writable = true;
    // A failed lookup clears `writable` for good and yields an empty string, so the loop below can
    // run on; its text is dropped at the end.
    const auto slot = [&](const Card* c) {
        const auto it = slots.find(c);
        writable = writable && it != slots.end();
        return it == slots.end() ? std::string() : std::to_string(it->second);
    };
    const auto pile = [&](const Node* n) {
        const std::string* name = piles.name_of(n);
        writable = writable && name;
        return name ? *name : std::string();
    };

    std::string records;
    for (const auto& r : history) {
        if (!records.empty()) records.push_back(';');
        if (r->isDraw) {
            records.push_back('d');
            continue;
        }
        records.append("m ").append(slot(r->card)).append(" ").append(flags(*r)).append(" ");
        records.append(pile(r->belong)).append(" ");
        if (r->carried.empty()) records.push_back('-');
        for (std::size_t k = 0; k < r->carried.size(); ++k) {
            if (k > 0) records.push_back(',');
            records.append(slot(r->carried[k]));
        }
        records.push_back(' ');
        if (const UndoProporties* inner = r->undo.get())
            records.append(slot(inner->card)).append("/").append(flags(*inner)).append("/").append(pile(inner->belong));
        else
            records.push_back('-');
    }
    // The empty text has no bar, so read() refuses it. An empty history differs: it gives the seal
    // and a bar with nothing after, which reads back as a history of no steps.
    if (!writable) return {};
    return seal(records, gm) + "|" + records;
}

std::optional<UndoStack> read(std::string_view text, const GameManager& gm, const CardCreator& deck) {
    const std::size_t bar = text.find('|');
    // Also refuses a text without a bar, as npos is not 16 either.
    if (bar != 16) return std::nullopt;
    const std::string_view records = text.substr(bar + 1);
    if (text.substr(0, 16) != seal(records, gm)) return std::nullopt;
    UndoStack history;
    // Must come before the split, which would turn no records into one empty field that the reader
    // refuses.
    if (records.empty()) return history;
    const Reader reader(gm, deck);
    for (std::string_view r : split(records, ';')) {
        auto record = reader.record(r);
        if (!record) return std::nullopt;
        history.push_back(std::move(record));
    }
    return history;
}

}  // namespace tallowby::undo_text

#include "KestruneRules/Switcher/SwitcherJump.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace kestrune {

namespace {

constexpr std::array<int, 10> mainRowDigits{29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
constexpr std::array<int, 10> keypadDigits{82, 83, 84, 85, 86, 87, 88, 89, 91, 92};

bool isOneASCIIDigit(const std::string& s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '9'; }

std::optional<std::string> positionIn(const std::array<int, 10>& table, int code) {
    const auto it = std::find(table.begin(), table.end(), code);
    if (it == table.end()) return std::nullopt;
    return std::to_string(it - table.begin());
}

}  // namespace

std::string_view SwitcherJump::toString(Mode mode) { return mode == Mode::search ? "search" : "jump"; }

std::optional<SwitcherJump::Mode> SwitcherJump::parseMode(std::string_view raw) {
    if (raw == "search") return Mode::search;
    if (raw == "jump") return Mode::jump;
    return std::nullopt;
}

std::optional<std::string> SwitcherJump::digit(int code, const std::optional<std::string>& glyph,
                                               const std::optional<std::string>& text) {
    if (glyph && isOneASCIIDigit(*glyph)) return glyph;
    if (text && isOneASCIIDigit(*text)) return text;
    if (auto d = positionIn(mainRowDigits, code)) return d;
    return positionIn(keypadDigits, code);
}

bool SwitcherJump::owns(const KeyChord& chord, uint32_t heldModifiers) {
    const uint32_t m = chord.modifiers;
    const uint32_t k = chord.keyCode;
    constexpr uint32_t cmd = KeyModifiers::commandBit, opt = KeyModifiers::optionBit, ctl = KeyModifiers::controlBit,
                       shf = KeyModifiers::shiftBit;
    if ((m & (cmd | opt | ctl)) == 0) return true;
    const uint32_t d = m & KeyModifiers::all.rawValue;
    if (d == heldModifiers) return true;
    if (k == 38 || k == 3) return d == opt || d == cmd || (heldModifiers == (opt | shf) && d == (cmd | opt | shf));
    if (k == 0 || k == 8 || k == 7 || k == 9 || k == 29) return d == cmd || d == (cmd | shf);
    switch (k) {
        case 4: case 38: case 40: case 37: case 45: case 35:
            return (m & ctl) != 0;
        case 48: case 123: case 124: case 125: case 126: case 36: case 76: case 53: case 51:
            return true;
        default:
            return false;
    }
}

std::vector<SwitcherJump::Entry> SwitcherJump::entries(const std::vector<Bank>& banks) {
    std::unordered_set<uint32_t> placed;
    std::vector<Entry> result;
    for (const auto& bank : banks) {
        for (const auto& e : bank.map.entries) {
            if (!placed.insert(e.id).second) continue;
            Entry entry{e.id, {}};
            for (char c : bank.prefix) entry.tokens.emplace_back(Digit{std::string(1, c)});
            if (const auto* d = std::get_if<SpatialJump::Direct>(&e.address)) {
                entry.tokens.emplace_back(Direct{d->key});
            } else {
                const auto& p = std::get<SpatialJump::Pair>(e.address);
                entry.tokens.emplace_back(Direct{p.first});
                entry.tokens.emplace_back(Direct{p.second});
            }
            result.push_back(std::move(entry));
        }
    }
    return result;
}

std::vector<SwitcherJump::Entry> SwitcherJump::available(const std::vector<Entry>& entries,
                                                         const std::set<int>& direct) {
    std::vector<Entry> result;
    for (const auto& e : entries) {
        const bool usable = std::all_of(e.tokens.begin(), e.tokens.end(), [&](const Token& t) {
            const auto* d = std::get_if<Direct>(&t);
            return !d || direct.contains(d->key);
        });
        if (usable) result.push_back(e);
    }
    return result;
}

bool SwitcherJump::beginsWith(const std::vector<Token>& tokens, const std::vector<Token>& prefix) {
    return tokens.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), tokens.begin());
}

std::set<uint32_t> SwitcherJump::Sequence::matchingIDs() const {
    std::set<uint32_t> ids;
    for (const auto& e : entries) {
        if (beginsWith(e.tokens, prefix)) ids.insert(e.id);
    }
    return ids;
}

std::optional<uint32_t> SwitcherJump::Sequence::append(const Token& token, bool repeating) {
    if (repeating) return std::nullopt;
    prefix.push_back(token);
    bool continues = false;
    std::optional<uint32_t> complete;
    for (const auto& e : entries) {
        if (!beginsWith(e.tokens, prefix)) continue;
        continues = true;
        if (e.tokens.size() == prefix.size()) {
            complete = e.id;
            break;
        }
    }
    if (!continues) {
        prefix.pop_back();
        return std::nullopt;
    }
    return complete;
}

void SwitcherJump::Sequence::backspace() {
    if (!prefix.empty()) prefix.pop_back();
}

}  // namespace kestrune

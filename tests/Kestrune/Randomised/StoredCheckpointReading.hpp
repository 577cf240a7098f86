#pragma once

// The randomised sequences' reading of the stored layout checkpoint: whether
// its text decodes for a session, and the generation it holds. The text grows
// with every Desktop the session saw while a step changes a few of its
// canvases, so a canvas is decoded again only when its text differs from what
// the last text read held under its key; the rest of the checkpoint is decoded
// whenever it changed, its long lists (the frozen keys grow with the canvases)
// cut to empty ones where their text is the one last read. The answer is the
// one decoding the whole text gives: a
// text not in the compact form the program writes (blanks between members,
// escaped or unsorted canvas keys), or one that fails anywhere, is decoded whole.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"
#include "KestruneRules/Recovery/LayoutRecovery.hpp"

namespace kestrune {

class StoredCheckpointReading {
public:
    /// The generation of the checkpoint `text` holds when it decodes and is
    /// usable in `epoch`; none otherwise.
    std::optional<std::uint64_t> generation(const std::string& text, const std::string& epoch) {
        if (read_ && read_->text == text && read_->epoch == epoch) return read_->generation;
        std::optional<Reading> next;
        if (read_ && read_->indexed) next = incremental(*read_, text, epoch);
        if (!next) next = whole(text, epoch);
        read_ = std::move(next);
        return read_->generation;
    }

    /// How many canvases the last reading decoded (all of them when it decoded the whole text).
    std::size_t canvasesDecoded() const { return decoded_; }

    /// What decoding the whole text gives.
    static std::optional<std::uint64_t> wholeGeneration(std::string_view text, const std::string& epoch) {
        const auto json = WireCoder::parse(text);
        if (!json) return std::nullopt;
        const auto checkpoint = LayoutRecovery::Checkpoint::fromJSON(*json);
        if (!checkpoint || checkpoint->usable(epoch) != true) return std::nullopt;
        return checkpoint->generation;
    }

private:
    static constexpr std::string_view head = R"({"canvases":{)";

    /// `"key":{...}` at [begin, end) of the text; the key is plain, without escapes.
    struct Member {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t keyLength = 0;
        std::string_view key(std::string_view text) const { return text.substr(begin + 1, keyLength); }
    };
    struct Reading {
        std::string text;
        std::string epoch;
        std::optional<std::uint64_t> generation;
        /// Whether `members` and `canvasesEnd` index the text (it decoded, in the compact form).
        bool indexed = false;
        std::vector<Member> members;
        /// The place of the "}" that closes "canvases".
        std::size_t canvasesEnd = 0;
    };
    /// A member of the checkpoint after "canvases": `"key":value` at [begin, end), its value from `value`.
    struct Part {
        std::size_t begin = 0;
        std::size_t value = 0;
        std::size_t end = 0;
    };
    std::optional<Reading> read_;
    std::size_t decoded_ = 0;

    /// The place of the quote that ends the plain key starting at `at`.
    static std::optional<std::size_t> keyEnd(std::string_view text, std::size_t at) {
        if (at >= text.size() || text[at] != '"') return std::nullopt;
        const std::size_t end = text.find('"', at + 1);
        if (end == std::string_view::npos) return std::nullopt;
        if (text.substr(at + 1, end - at - 1).find('\\') != std::string_view::npos) return std::nullopt;
        return end;
    }

    /// The member starting at `at`, found without decoding it; none unless
    /// it is `"key":{` with a plain key, and its object closes.
    static std::optional<Member> scanMember(std::string_view text, std::size_t at) {
        const auto quote = keyEnd(text, at);
        if (!quote || *quote + 2 >= text.size() || text[*quote + 1] != ':' || text[*quote + 2] != '{')
            return std::nullopt;
        std::size_t depth = 0;
        bool inString = false;
        for (std::size_t i = *quote + 2; i < text.size(); ++i) {
            const char c = text[i];
            if (inString) {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}' && --depth == 0) {
                return Member{at, i + 1, *quote - at - 1};
            }
        }
        return std::nullopt;
    }

    /// The member alone in "canvases", so that it stands as deep as in the whole text.
    static bool canvasDecodes(std::string_view member) {
        std::string object(head);
        object += member;
        object += "}}";
        const auto json = WireCoder::parse(object);
        const JSONObject* top = json ? json->asObject() : nullptr;
        const JSONObject* canvases = top && top->size() == 1 ? top->begin()->second.asObject() : nullptr;
        if (!canvases || canvases->size() != 1) return false;
        return static_cast<bool>(JSONCoding<LayoutRecovery::Canvas>::decode(canvases->begin()->second));
    }

    /// Everything but the canvases, as a checkpoint with none.
    static std::optional<std::uint64_t> restGeneration(std::string_view text, std::size_t canvasesEnd,
                                                       const std::string& epoch) {
        std::string rest(head);
        rest.append(text.substr(canvasesEnd));
        return wholeGeneration(rest, epoch);
    }
    /// The end of the value starting at `at`: a string, a bracketed value, or a bare token.
    static std::optional<std::size_t> valueEnd(std::string_view text, std::size_t at) {
        if (at >= text.size()) return std::nullopt;
        if (text[at] == '"') {
            for (std::size_t i = at + 1; i < text.size(); ++i) {
                if (text[i] == '\\') ++i;
                else if (text[i] == '"') return i + 1;
            }
            return std::nullopt;
        }
        if (text[at] == '[' || text[at] == '{') {
            std::size_t depth = 0;
            bool inString = false;
            for (std::size_t i = at; i < text.size(); ++i) {
                const char c = text[i];
                if (inString) {
                    if (c == '\\') ++i;
                    else if (c == '"') inString = false;
                } else if (c == '"') {
                    inString = true;
                } else if (c == '[' || c == '{') {
                    ++depth;
                } else if ((c == ']' || c == '}') && --depth == 0) {
                    return i + 1;
                }
            }
            return std::nullopt;
        }
        std::size_t i = at;
        while (i < text.size() && text[i] != ',' && text[i] != '}') ++i;
        if (i == at) return std::nullopt;
        return i;
    }
    /// The members after "canvases", found without decoding them; none unless
    /// the text goes on as `,"key":value` to its closing "}".
    static std::optional<std::vector<Part>> scanRest(std::string_view text, std::size_t canvasesEnd) {
        std::vector<Part> parts;
        for (std::size_t at = canvasesEnd + 1;;) {
            if (at >= text.size()) return std::nullopt;
            if (text[at] == '}') {
                if (at + 1 != text.size()) return std::nullopt;
                return parts;
            }
            if (text[at] != ',') return std::nullopt;
            ++at;
            const auto quote = keyEnd(text, at);
            if (!quote || *quote + 1 >= text.size() || text[*quote + 1] != ':') return std::nullopt;
            const auto end = valueEnd(text, *quote + 2);
            if (!end) return std::nullopt;
            parts.push_back(Part{at, *quote + 2, *end});
            at = *end;
        }
    }
    /// The rest of `now` read from the last reading's, which decoded: a
    /// bracketed member whose text is the one it held there decoded then, and
    /// its entries tell nothing of the session or the generation, so it stands
    /// empty. Read whole when the members are not the same keys in the same order.
    static std::optional<std::uint64_t> restGenerationSince(std::string_view old, std::size_t oldEnd,
                                                            std::string_view now, std::size_t nowEnd,
                                                            const std::string& epoch) {
        const auto before = scanRest(old, oldEnd);
        const auto parts = scanRest(now, nowEnd);
        if (!before || !parts || before->size() != parts->size()) return restGeneration(now, nowEnd, epoch);
        std::string rest(head);
        rest += '}';
        for (std::size_t i = 0; i < parts->size(); ++i) {
            const Part& was = (*before)[i];
            const Part& part = (*parts)[i];
            const std::string_view key = now.substr(part.begin, part.value - part.begin);
            if (key != old.substr(was.begin, was.value - was.begin)) return restGeneration(now, nowEnd, epoch);
            const std::string_view value = now.substr(part.value, part.end - part.value);
            rest += ',';
            rest += key;
            if ((value.front() == '[' || value.front() == '{') && value == old.substr(was.value, was.end - was.value))
                rest += value.front() == '[' ? "[]" : "{}";
            else
                rest += value;
        }
        rest += '}';
        return wholeGeneration(rest, epoch);
    }

    Reading whole(const std::string& text, const std::string& epoch) {
        Reading reading;
        reading.text = text;
        reading.epoch = epoch;
        reading.generation = wholeGeneration(text, epoch);
        decoded_ = 0;
        if (!reading.generation || !text.starts_with(head)) return reading;
        const std::string_view now(text);
        for (std::size_t at = head.size();;) {
            if (at >= now.size()) return reading;
            if (now[at] == '}') {
                reading.canvasesEnd = at;
                break;
            }
            if (!reading.members.empty()) {
                if (now[at] != ',') return reading;
                ++at;
            }
            const auto member = scanMember(now, at);
            if (!member || (!reading.members.empty() && !(reading.members.back().key(now) < member->key(now))))
                return reading;
            at = member->end;
            reading.members.push_back(*member);
        }
        reading.indexed = true;
        decoded_ = reading.members.size();
        return reading;
    }

    /// The reading of `text` from the last one's: a canvas whose text is the
    /// one the last text held under its key is taken as it was. None when
    /// anything fails or is not compact; the whole text decides then.
    std::optional<Reading> incremental(const Reading& last, const std::string& text, const std::string& epoch) {
        if (!text.starts_with(head)) return std::nullopt;
        const std::string_view now(text);
        const std::string_view old(last.text);
        Reading reading;
        reading.text = text;
        reading.epoch = epoch;
        reading.indexed = true;
        reading.members.reserve(last.members.size() + 1);
        decoded_ = 0;
        std::size_t was = 0;
        for (std::size_t at = head.size();;) {
            if (at >= now.size()) return std::nullopt;
            if (now[at] == '}') {
                reading.canvasesEnd = at;
                break;
            }
            if (!reading.members.empty()) {
                if (now[at] != ',') return std::nullopt;
                ++at;
            }
            const auto quote = keyEnd(now, at);
            if (!quote) return std::nullopt;
            const std::string_view key = now.substr(at + 1, *quote - at - 1);
            while (was < last.members.size() && last.members[was].key(old) < key) ++was;
            std::optional<Member> member;
            if (was < last.members.size() && last.members[was].key(old) == key) {
                const Member& before = last.members[was];
                const std::size_t length = before.end - before.begin;
                if (now.substr(at, length) == old.substr(before.begin, length))
                    member = Member{at, at + length, before.keyLength};
            }
            if (!member) {
                member = scanMember(now, at);
                if (!member || !canvasDecodes(now.substr(member->begin, member->end - member->begin)))
                    return std::nullopt;
                ++decoded_;
            }
            if (!reading.members.empty() && !(reading.members.back().key(now) < member->key(now))) return std::nullopt;
            at = member->end;
            reading.members.push_back(*member);
        }
        const bool restSame = epoch == last.epoch && now.substr(reading.canvasesEnd) == old.substr(last.canvasesEnd);
        reading.generation =
            restSame ? last.generation : restGenerationSince(old, last.canvasesEnd, now, reading.canvasesEnd, epoch);
        if (!reading.generation) return std::nullopt;
        return reading;
    }
};

}  // namespace kestrune

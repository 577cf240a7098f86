#include "Kestrune/Store/CheckpointEncoder.hpp"

#include "KestruneRules/JSON/JSONValue.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"

#include <string_view>

namespace kestrune {

JSONResult<std::string> CheckpointEncoder::encode(const LayoutRecovery::Checkpoint& checkpoint) {
    const auto whole = [&] {
        canvases_.clear();
        rest_.reset();
        return WireCoder::encode(checkpoint.toJSON());
    };
    // Everything but the canvases; "canvases" sorts first, so the text opens with it.
    LayoutRecovery::Checkpoint rest(checkpoint.epoch);
    rest.current = checkpoint.current;
    rest.frozen = checkpoint.frozen;
    rest.frozenCurrent = checkpoint.frozenCurrent;
    rest.pendingWindows = checkpoint.pendingWindows;
    rest.frozenWindows = checkpoint.frozenWindows;
    rest.generation = checkpoint.generation;
    const auto head = WireCoder::encode(rest.toJSON());
    constexpr std::string_view noCanvases = R"({"canvases":{})";
    if (!head || !head->starts_with(noCanvases))
        return whole();

    std::string text(noCanvases.substr(0, noCanvases.size() - 1));
    auto cached = canvases_.begin();
    bool first = true;
    for (const auto& [key, canvas] : checkpoint.canvases) {
        while (cached != canvases_.end() && cached->first < key) cached = canvases_.erase(cached);
        if (cached == canvases_.end() || cached->first != key || !(cached->second.canvas == canvas)) {
            const auto name = WireCoder::encode(JSONValue(key));
            const auto value = WireCoder::encode(canvas.toJSON());
            if (!name || !value) return whole();
            Member member{canvas, *name + ":" + *value};
            if (cached != canvases_.end() && cached->first == key) cached->second = std::move(member);
            else cached = canvases_.emplace_hint(cached, key, std::move(member));
        }
        if (!first) text += ',';
        first = false;
        text += cached->second.text;
        ++cached;
    }
    canvases_.erase(cached, canvases_.end());
    text += '}';
    text.append(*head, noCanvases.size());
    rest_ = std::move(rest);
    return text;
}

bool CheckpointEncoder::sameAsLast(const LayoutRecovery::Checkpoint& checkpoint) const {
    if (!rest_ || rest_->epoch != checkpoint.epoch || rest_->current != checkpoint.current ||
        rest_->frozen != checkpoint.frozen || rest_->frozenCurrent != checkpoint.frozenCurrent ||
        rest_->pendingWindows != checkpoint.pendingWindows || rest_->frozenWindows != checkpoint.frozenWindows ||
        rest_->generation != checkpoint.generation || canvases_.size() != checkpoint.canvases.size())
        return false;
    auto cached = canvases_.begin();
    for (const auto& [key, canvas] : checkpoint.canvases) {
        if (cached->first != key || !(cached->second.canvas == canvas)) return false;
        ++cached;
    }
    return true;
}

}  // namespace kestrune

/*
 * Answers a client's keyboard layout queries from the World's keyboard state and layout tables. A
 * client first gets the current layout as a source number, then passes it back to ask for its data
 * length or to translate a key. Each method opens a PlatformCall, lets a fault replace or reshape
 * the answer, and journals what is finally returned.
 */
#include "Sim/KeyboardLayouts/LocalKeyboardLayouts.hpp"

#include "Sim/KeyboardLayouts/UTF16Text.hpp"
#include "Sim/World/LineText.hpp"

#include <algorithm>

namespace kestrune::sim {

namespace {

/// paramErr: UCKeyTranslate without layout data.
constexpr OSStatus paramErr = -50;
/// kUCOutputBufferTooSmall.
constexpr OSStatus outputBufferTooSmall = -25340;
/// What a `short` fault leaves of the layout data: one byte under the 40 a header needs.
constexpr std::size_t shortDataLength = 39;

// A fault's integer, negative ones as 0.
std::uint64_t faultInteger(const PlistValue& value) {
    // A signed -5 becomes 0 and 7 stays 7. A value that is not a signed integer must be an
    // unsigned one, as the line below reads it unchecked.
    if (const auto* number = value.asInteger()) return *number < 0 ? 0 : static_cast<std::uint64_t>(*number);
    return *value.asUnsigned();
}

}  // namespace

LocalKeyboardLayouts::LocalKeyboardLayouts(World& world, const ClientSetup& setup)
    : world_(world), caller_{setup.pid, setup.bundle} {}

std::optional<KeyboardLayout> LocalKeyboardLayouts::currentLayout() {
    PlatformCall call(world_, caller_, "tis.currentLayout", {});
    std::optional<KeyboardLayout> answer;
    const std::string& name = world_.state().keyboard.layout;
    // An empty layout name means there is no current layout, the same answer a null fault gives.
    if (!name.empty() && !call.hit(FaultEffectKind::null)) answer = KeyboardLayout{world_.layoutSource(name)};
    call.finish(answer ? "source " + std::to_string(answer->source) + " " + quotedText(name) : "null");
    return answer;
}

std::optional<std::size_t> LocalKeyboardLayouts::layoutDataLength(KeyboardLayout layout) {
    PlatformCall call(world_, caller_, "tis.layoutData", {}, {"source " + std::to_string(layout.source)});
    std::optional<std::size_t> answer;
    // An unknown source and a source without data both answer null.
    if (const LayoutState* found = world_.layout(layout.source)) answer = found->dataLength;
    if (answer && call.hit(FaultEffectKind::missing)) answer.reset();
    // Faults only alter a length that exists: 3616 is cut to 39, a length already below that is
    // kept, and an absent one stays absent.
    if (answer && call.hit(FaultEffectKind::shortValue)) answer = std::min(*answer, shortDataLength);
    if (answer && call.hit(FaultEffectKind::value)) answer = static_cast<std::size_t>(faultInteger(*call.effect()->value));
    call.finish(answer ? std::to_string(*answer) : "null");
    return answer;
}

// The keyboard type and the options change nothing: the World's layouts have
// no dead keys and one table for every keyboard.
Translated LocalKeyboardLayouts::translate(KeyboardLayout layout, std::uint16_t keyCode, std::uint16_t action,
                                           std::uint32_t modifierKeyState, std::uint32_t keyboardType,
                                           std::uint32_t options, std::uint32_t& deadKeyState,
                                           std::size_t maxLength) {
    PlatformCall call(world_, caller_, "tis.translate", {{"key", std::to_string(keyCode)}},
                      {"source " + std::to_string(layout.source), std::to_string(keyCode), std::to_string(action),
                       std::to_string(modifierKeyState), std::to_string(keyboardType), std::to_string(options),
                       std::to_string(maxLength)});
    Translated answer;
    const LayoutState* found = world_.layout(layout.source);
    // Faults are tried before the layout is looked at, so they decide the answer even for an
    // unknown source.
    if (call.hit(FaultEffectKind::error)) {
        answer.status = call.effect()->code;
    } else if (call.hit(FaultEffectKind::missing)) {
        // no characters
    } else if (call.hit(FaultEffectKind::value)) {
        // Text that is not valid UTF-8 becomes an empty answer with a success status.
        answer.characters = utf16FromUTF8(*call.effect()->value->asString()).value_or(u"");
    } else if (!found || !found->dataLength) {
        answer.status = paramErr;
    } else if (auto key = found->keys.find(keyCode); key != found->keys.end()) {
        // On the "us" layout key 0 types "A" in state 2. State 8 is not listed, so it falls back
        // to state 0 and types "a". A key the layout lacks succeeds with no characters.
        auto state = key->second.find(modifierKeyState & 0xFF);
        if (state == key->second.end()) state = key->second.find(0);
        if (state != key->second.end()) answer.characters = state->second;
    }
    // Length counts UTF-16 units, so a surrogate pair needs room for two. An answer that does not
    // fit is dropped whole rather than cut, including text supplied by a fault.
    if (answer.status == noErr && answer.characters.size() > maxLength) answer = {outputBufferTooSmall, {}};
    // Cleared on failures too, so no dead key carries over into the next call.
    deadKeyState = 0;
    call.finish(std::to_string(answer.status) + " " + quotedText(utf8FromUTF16(answer.characters)));
    return answer;
}

std::uint32_t LocalKeyboardLayouts::keyboardType() {
    PlatformCall call(world_, caller_, "tis.keyboardType", {});
    std::uint32_t answer = world_.state().keyboard.type;
    // The fault's integer is narrowed to 32 bits, so 4294967297 would give 1.
    if (call.hit(FaultEffectKind::value)) answer = static_cast<std::uint32_t>(faultInteger(*call.effect()->value));
    call.finish(std::to_string(answer));
    return answer;
}

}  // namespace kestrune::sim

/*
 * Asks the daemon for the current layout and for key translations, so no layout is looked up in
 * this process. The dead-key state belongs to the caller: translate() sends it along and writes
 * back what the answer holds.
 */
#include "Platform/Remote/RemoteFacades.hpp"

namespace kestrune::remote {

namespace {
// paramErr: a translation that could not be made.
constexpr OSStatus untranslated = -50;
}  // namespace

std::optional<KeyboardLayout> RemoteKeyboardLayouts::currentLayout() {
    return link_.call(std::optional<KeyboardLayout>{}, "tis.currentLayout");
}
std::optional<std::size_t> RemoteKeyboardLayouts::layoutDataLength(KeyboardLayout layout) {
    return link_.call(std::optional<std::size_t>{}, "tis.layoutDataLength", layout);
}
Translated RemoteKeyboardLayouts::translate(KeyboardLayout layout, std::uint16_t keyCode, std::uint16_t action,
                                            std::uint32_t modifierKeyState, std::uint32_t keyboardType,
                                            std::uint32_t options, std::uint32_t& deadKeyState,
                                            std::size_t maxLength) {
    // The fallback carries the caller's own deadKeyState, so a call that fails writes back the
    // value it was given, with untranslated as its status, and a pending dead key is not lost.
    auto [translated, state] = link_.call(std::tuple<Translated, std::uint32_t>{Translated{untranslated, {}}, deadKeyState},
                                          "tis.translate", layout, keyCode, action, modifierKeyState, keyboardType,
                                          options, deadKeyState, maxLength);
    deadKeyState = state;
    return translated;
}
std::uint32_t RemoteKeyboardLayouts::keyboardType() { return link_.call(std::uint32_t{0}, "tis.keyboardType"); }

}  // namespace kestrune::remote

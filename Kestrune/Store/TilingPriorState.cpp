/*
 * Writes the four tiling switches as a JSON object and reads them back. Both directions walk one
 * shared table of key names and member pointers, so a key that is written is the same key that is
 * looked up.
 */
#include "Kestrune/Store/TilingPriorState.hpp"

#include <nlohmann/json.hpp>

namespace kestrune {

namespace {

// Calls f once per switch; a field missing from this table would be dropped on writing and ignored
// on reading.
template <class F>
void eachField(F&& f) {
    f("enableTilingByEdgeDrag", &TilingPriorState::enableTilingByEdgeDrag);
    f("enableTopTilingByEdgeDrag", &TilingPriorState::enableTopTilingByEdgeDrag);
    f("enableTilingOptionAccelerator", &TilingPriorState::enableTilingOptionAccelerator);
    f("enableSnapToEdgeTiling", &TilingPriorState::enableSnapToEdgeTiling);
}

}  // namespace

std::string TilingPriorState::json() const {
    nlohmann::json out = nlohmann::json::object();
    eachField([&](const char* name, std::optional<bool> TilingPriorState::*field) {
        // Tests presence, not the value: a stored false is still written.
        if (this->*field) out[name] = *(this->*field);
    });
    return out.dump();
}

std::optional<TilingPriorState> TilingPriorState::fromJSON(std::string_view text) {
    // With exceptions off, malformed text yields a discarded value instead of throwing.
    auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    TilingPriorState state;
    bool ok = true;
    eachField([&](const char* name, std::optional<bool> TilingPriorState::*field) {
        auto it = json.find(name);
        if (it == json.end() || it->is_null()) return;
        if (!it->is_boolean()) {
            // Returning here leaves only the callback, so the flag carries the failure out of the
            // walk.
            ok = false;
            return;
        }
        state.*field = it->get<bool>();
    });
    if (!ok) return std::nullopt;
    return state;
}

}  // namespace kestrune

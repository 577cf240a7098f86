/*
 * Converts a saved tour between its structs, JSON and the bytes kept in the user defaults. Writing
 * goes from SavedState through its JSONCoding and WireCoder to PlistData, and reading takes the
 * same path back, with the practice identity nested inside. Either way a failed step gives none.
 */
#include "Kestrune/Onboarding/PracticeIdentity.hpp"

#include "KestruneRules/JSON/WireCoder.hpp"
#include "KestruneRules/Onboarding/OnboardingCoding.hpp"

namespace kestrune {

// The fields are read in a row without checks between them; finish gives the one result. Only
// window may be missing. The keys must match those in encode, or saved tours no longer load.
JSONResult<PracticeIdentity> JSONCoding<PracticeIdentity>::decode(const JSONValue& json) {
    KeyedReader in(json);
    PracticeIdentity identity;
    in.required("display", identity.display);
    in.required("space", identity.space);
    in.optional("window", identity.window);
    in.required("strips", identity.strips);
    return in.finish(std::move(identity));
}

JSONValue JSONCoding<PracticeIdentity>::encode(const PracticeIdentity& value) {
    KeyedWriter out;
    out.put("display", value.display);
    out.put("space", value.space);
    out.put("window", value.window);
    out.put("strips", value.strips);
    return std::move(out).take();
}

JSONResult<SavedState> JSONCoding<SavedState>::decode(const JSONValue& json) {
    KeyedReader in(json);
    SavedState saved;
    in.required("snapshot", saved.snapshot);
    in.optional("practice", saved.practice);
    return in.finish(std::move(saved));
}

JSONValue JSONCoding<SavedState>::encode(const SavedState& value) {
    KeyedWriter out;
    out.put("snapshot", value.snapshot);
    out.put("practice", value.practice);
    return std::move(out).take();
}

std::optional<PlistData> SavedState::encoded() const {
    const auto text = WireCoder::encode(JSONCoding<SavedState>::encode(*this));
    if (!text) return std::nullopt;
    return PlistData(text->begin(), text->end());
}

// Bytes that aren't valid JSON and JSON of the wrong shape end alike, so callers can't tell them
// apart.
std::optional<SavedState> SavedState::decoded(const PlistData& data) {
    const auto json = WireCoder::decode(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (!json) return std::nullopt;
    auto saved = JSONCoding<SavedState>::decode(*json);
    if (!saved) return std::nullopt;
    return std::move(*saved);
}

}  // namespace kestrune

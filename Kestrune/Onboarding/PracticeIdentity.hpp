#pragma once

// The practice Strip as the tour last saw it (its display, Desktop, focused
// window and occupied lanes), and the tour as it is saved between launches:
// the machine's snapshot with that identity, stored as JSON data under
// "onboardingTourState". The defaults are outside input: data that does not
// decode, or decodes to a snapshot the machine would never save, counts as
// no saved tour.

#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Onboarding/OnboardingMachine.hpp"
#include "Platform/Defaults/PlistValue.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

struct PracticeIdentity {
    /// The practice display's UUID.
    std::string display;
    /// The practice Desktop's Space id.
    std::uint64_t space = 0;
    /// The focused practice window.
    std::optional<std::uint32_t> window;
    /// The practice Desktop's occupied lanes.
    std::int64_t strips = 0;
    friend bool operator==(const PracticeIdentity&, const PracticeIdentity&) = default;
};

struct SavedState {
    OnboardingMachine::Snapshot snapshot;
    std::optional<PracticeIdentity> practice;
    friend bool operator==(const SavedState&, const SavedState&) = default;

    /// The JSON text as data; none when it cannot be encoded.
    std::optional<PlistData> encoded() const;
    /// None when the data is not one JSON text of a saved tour.
    static std::optional<SavedState> decoded(const PlistData& data);
};

/// "display", "space", "strips", and "window" when present.
template <>
struct JSONCoding<PracticeIdentity> {
    static JSONResult<PracticeIdentity> decode(const JSONValue& json);
    static JSONValue encode(const PracticeIdentity& value);
};

/// "snapshot", and "practice" when present.
template <>
struct JSONCoding<SavedState> {
    static JSONResult<SavedState> decode(const JSONValue& json);
    static JSONValue encode(const SavedState& value);
};

}  // namespace kestrune

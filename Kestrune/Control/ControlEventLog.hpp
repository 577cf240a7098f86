#pragma once

// What the events query reports: since launch, how many times a display's
// current desktop changed and how many windows the manager adopted, each with
// the latest event. Nothing is kept across launches. Main thread only.

#include "KestruneControl/Replies/EventsReply.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <map>
#include <string>

namespace kestrune {

class ProcessContext;

class ControlEventLog final {
public:
    /// `launchedAt` is now.
    explicit ControlEventLog(ProcessContext& context);

    ReplyDate launchedAt;
    EventCounter<SpaceSwitchEvent> spaceSwitch;
    EventCounter<WindowAdoptedEvent> windowAdopted;
    /// The current desktop of each display as last seen, by display UUID.
    std::map<std::string, std::uint64_t> currentByDisplay;
    /// `currentByDisplay` holds a first snapshot.
    bool seeded = false;

    /// The current desktop of every display whose desktop can be read, by UUID
    /// (the cached answer allowed).
    static std::map<std::string, std::uint64_t> currentSpaces(ProcessContext& context);
    /// Takes the first snapshot without counting.
    void seed();
    /// Counts each display whose desktop differs from the last snapshot (one
    /// that came back counts without a former desktop), then keeps the new one.
    /// Before any seeding it seeds.
    void noteSpaceChange();
    void noteWindowAdopted(std::uint32_t windowID, std::string app, std::string displayUUID, std::uint64_t spaceID,
                           std::int64_t index);
    EventsReply eventsReply() const;

private:
    ReplyDate now() const;
    ProcessContext& context_;
};

}  // namespace kestrune

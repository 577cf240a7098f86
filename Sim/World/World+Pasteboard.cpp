#include "Sim/World/World.hpp"

// The general pasteboard: plain text only, and a change count that every
// clear and write grows, as the platform's does.

namespace kestrune::sim {

const std::optional<std::string>& World::pasteboard() const { return state_.pasteboard; }

void World::setPasteboard(const std::string& text) {
    clearPasteboard();
    state_.pasteboard = text;
    ++state_.pasteboardChangeCount;
}

void World::clearPasteboard() {
    state_.pasteboard.reset();
    ++state_.pasteboardChangeCount;
}

std::int64_t World::pasteboardChangeCount() const { return state_.pasteboardChangeCount; }

}  // namespace kestrune::sim

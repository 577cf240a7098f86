#pragma once

// The window whose chord press was handed to the application's own edge resize.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <memory>

namespace kestrune {

class ManagedWindow;

struct NativeChordSource {
    std::shared_ptr<ManagedWindow> window;
    WindowNumber windowID = 0;
    SpaceKey key;
    friend bool operator==(const NativeChordSource&, const NativeChordSource&) = default;
};

}  // namespace kestrune

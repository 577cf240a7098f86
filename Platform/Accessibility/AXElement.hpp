#pragma once

// An Accessibility element as the program holds it (AXUIElementRef): the
// process it belongs to, its id within that process, and which object this
// is. Two elements that name the same thing are equal (CFEqual) even when
// they are different objects; sameObject() tells objects apart.

#include "Platform/Host/Identifiers.hpp"

#include <cstdint>

namespace kestrune {

struct AXElement {
    Pid pid = 0;
    /// 0 is the application element; pid 0 with id 0 is the system-wide element.
    std::uint64_t id = 0;
    /// Every element handed out is a new object.
    std::uint64_t instance = 0;

    bool isSystemWide() const { return pid == 0 && id == 0; }
    bool sameObject(const AXElement& other) const { return *this == other && instance == other.instance; }

    friend bool operator==(const AXElement& a, const AXElement& b) { return a.pid == b.pid && a.id == b.id; }
    /// Orders by pid, then id, so equal elements sort together.
    friend bool operator<(const AXElement& a, const AXElement& b) {
        return a.pid != b.pid ? a.pid < b.pid : a.id < b.id;
    }
};

}  // namespace kestrune

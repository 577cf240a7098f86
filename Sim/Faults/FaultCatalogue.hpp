#pragma once

// The operations each facade lets faults hit. A facade added later declares
// its own here and adds it to allFaultOperations().

#include "Sim/Faults/FaultRecord.hpp"

#include <vector>

namespace kestrune::sim {

/// "process.uptime", "process.wallClock", "process.osVersion", "process.ownPid",
/// "process.environment", "process.homeDirectory", "process.arguments",
/// "process.bootSessionUUID" (`missing`: unreadable; `value`: the buffer's
/// text, cut at 64 bytes), "process.processStamp" (`missing` or `short`:
/// the kernel's answer is short; matches the "target" pid) and "process.newUUID".
std::vector<FaultOperation> processInfoFaultOperations();
/// "defaults.value", "defaults.keys", "defaults.synchronize" (another
/// application's domain, or a store's synchronize) and "defaults.save" (a
/// store saving a domain).
std::vector<FaultOperation> defaultsFaultOperations();
/// "ax.*": one per Accessibility call. Besides the caller's "pid" and "bundle",
/// records match the target "app" (its pid), "window" (its number), "element"
/// (its id) and the "attribute" or "action" named.
std::vector<FaultOperation> accessibilityFaultOperations();

/// "workspace.*": every Workspace call; activate, hide and unhide refused
/// with `error`, no main screen with `null`.
std::vector<FaultOperation> workspaceFaultOperations();
/// "graphics.*": every Graphics call; window lists and descriptions `null` or
/// `notArray`; "graphics.windowListEntry" takes one key ("kCGWindowNumber",
/// "kCGWindowLayer", "kCGWindowBounds", or "X", "Y", "Width", "Height" of
/// the bounds) out of matching windows' entries; a `null` display UUID; a
/// display list failing with `error`; no session dictionary with `missing`.
std::vector<FaultOperation> graphicsFaultOperations();

std::vector<FaultOperation> allFaultOperations();

}  // namespace kestrune::sim

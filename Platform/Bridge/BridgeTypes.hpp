#pragma once

// The plain values of the bridged window-management operations: an operation
// as the program builds it (class, init selector, arguments), what a
// synchronous perform answers, and window-server regions.

#include "Platform/Bridge/AffineTransform.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/WindowServer/WindowServerTypes.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrune {

/// A window-server region (CGSRegionRef); 0 is none.
using RegionId = std::uint64_t;

/// CGSNewRegionWithRect's status and the region it made (0 when none).
struct RegionResult {
    WSStatus status = wsStatus::success;
    RegionId region = 0;
    friend bool operator==(const RegionResult&, const RegionResult&) = default;
};

/// A nil object argument.
struct BridgeNil {
    friend bool operator==(const BridgeNil&, const BridgeNil&) = default;
};
/// An NSArray of NSNumber numberWithUnsignedLongLong: Space ids.
struct BridgeSpaceList {
    std::vector<SpaceId> spaces;
    friend bool operator==(const BridgeSpaceList&, const BridgeSpaceList&) = default;
};
/// An NSArray of NSNumber numberWithUnsignedInt: window numbers.
struct WindowList {
    std::vector<WindowNumber> windows;
    friend bool operator==(const WindowList&, const WindowList&) = default;
};
/// An array of CFNumber kCFNumberSInt32Type: window numbers as signed 32-bit.
struct SignedWindowList {
    std::vector<std::int32_t> windows;
    friend bool operator==(const SignedWindowList&, const SignedWindowList&) = default;
};
/// A CGSRegionRef argument.
struct RegionArg {
    RegionId region = 0;
    friend bool operator==(const RegionArg&, const RegionArg&) = default;
};

/// One argument of an init message, by the kind the method's type encoding
/// gives it: Q (u64), I (u32), i (i32), f (float), B (bool), @ (a string, a
/// list or nil), ^{CGSRegionObject=} (a region), {CGAffineTransform=dddddd}.
/// A string is an NSString (a name or a display identifier).
using BridgeArg = std::variant<BridgeNil, std::uint64_t, std::uint32_t, std::int32_t, float, bool, std::string,
                               BridgeSpaceList, WindowList, SignedWindowList, RegionArg, AffineTransform>;

/// One operation object: `[[cls alloc] initSelector args...]`.
struct BridgedOp {
    std::string cls;
    std::string initSelector;
    std::vector<BridgeArg> args;
    friend bool operator==(const BridgedOp&, const BridgedOp&) = default;
};

/// The result object's "spaceID".
struct SpaceIDResult {
    SpaceId spaceID = 0;
    friend bool operator==(const SpaceIDResult&, const SpaceIDResult&) = default;
};
/// The result object's "numbers": an array of numbers from a sound window
/// server; absent (nil) or any other property-list kind from a faulty one.
struct NumbersResult {
    std::optional<PlistValue> numbers;
    friend bool operator==(const NumbersResult&, const NumbersResult&) = default;
};
/// The result object's "int32Value".
struct Int32Result {
    std::int32_t int32Value = 0;
    friend bool operator==(const Int32Result&, const Int32Result&) = default;
};
/// The result object's "affineTransform"
/// (SLSBridgedWindowManagementOperationAffineTransformWithOptionsResult).
struct TransformResult {
    AffineTransform affineTransform;
    friend bool operator==(const TransformResult&, const TransformResult&) = default;
};
/// A result object, by the property it carries.
using BridgeResult = std::variant<SpaceIDResult, NumbersResult, Int32Result, TransformResult>;

/// What one synchronous send came to.
struct SyncReply {
    /// alloc and the init message both answered an object (false: nil).
    bool initialised = false;
    /// performWithWMBridgeDelegate ran without the window server refusing it
    /// openly. A silent refusal reads as performed.
    bool performed = false;
    /// The perform's return value: absent for nil, and for every operation that is not a query.
    std::optional<BridgeResult> result;
    friend bool operator==(const SyncReply&, const SyncReply&) = default;
};

}  // namespace kestrune

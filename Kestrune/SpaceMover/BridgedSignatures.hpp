/*
 * Lists, as compile-time constants, the Objective-C methods each SpaceMover gate insists on and
 * the class names the senders pass to the bridge. A gate joins one or more of these arrays into a
 * single list and refuses at the first method that is absent or encoded differently, so the same
 * entry may stand in several arrays. The class names are also what the membership bookkeeping
 * sorts sends by.
 */
#pragma once

// The method signatures the program was built against: (class, selector,
// type encoding) triples that the gates compare with the running system's,
// in the order they are checked.

#include <array>
#include <string_view>

namespace kestrune {

// The encoding is compared as whole text, offsets included. In "@28@0:8I16@20" the method returns
// an object, takes 28 bytes of arguments, and has self at 0, the selector at 8, a 4-byte unsigned
// int at 16 and an object at 20: 20 + 8 = 28.
struct MethodSignature {
    std::string_view className;
    std::string_view selector;
    std::string_view encoding;
    friend bool operator==(const MethodSignature&, const MethodSignature&) = default;
};

namespace bridgedSignatures {

// Needed by the float host and tile host gates, which both add the query table after it; the two
// perform entries are then compared twice. The synchronous perform returns an object ("@"), the
// asynchronous one nothing ("v").
inline constexpr std::array<MethodSignature, 10> host{{
    {"SLSBridgedSpaceCreateOperation", "initWithOptions:values:", "@28@0:8I16@20"},
    {"SLSBridgedSpaceSetNameOperation", "initWithSpaceID:name:", "@32@0:8Q16@24"},
    {"SLSBridgedSpaceSetAbsoluteLevelOperation", "initWithSpaceID:level:", "@28@0:8Q16i24"},
    {"SLSBridgedSpaceGetAbsoluteLevelOperation", "initWithSpaceID:", "@24@0:8Q16"},
    {"SLSBridgedShowSpacesOperation", "initWithSpaces:", "@24@0:8@16"},
    {"SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation", "initWithSpaceID:windows:options:",
     "@36@0:8Q16@24I32"},
    {"SLSBridgedRemoveWindowsFromSpacesOperation", "initWithWindows:spaces:", "@32@0:8@16@24"},
    {"SLSBridgedCopySpacesForWindowsOperation", "initWithOptions:windows:", "@28@0:8I16@20"},
    {"SLSSynchronousBridgedWindowManagementOperation", "performWithWMBridgeDelegate", "@16@0:8"},
    {"SLSAsynchronousBridgedWindowManagementOperation", "performWithWMBridgeDelegate", "v16@0:8"},
}};

// The query gate checks this table alone, so it carries its own perform entries.
inline constexpr std::array<MethodSignature, 4> query{{
    {"SLSBridgedSpaceWithNameOperation", "initWithName:", "@24@0:8@16"},
    {"SLSBridgedSpaceDestroyOperation", "initWithSpaceID:", "@24@0:8Q16"},
    {"SLSSynchronousBridgedWindowManagementOperation", "performWithWMBridgeDelegate", "@16@0:8"},
    {"SLSAsynchronousBridgedWindowManagementOperation", "performWithWMBridgeDelegate", "v16@0:8"},
}};

// Added only for the tile host gate. In the transform entry six doubles fill 48 bytes from 24,
// which puts the options at 72 and the total at 76.
inline constexpr std::array<MethodSignature, 5> tile{{
    {"SLSBridgedSpaceSetShapeOperation", "initWithSpaceID:shape:", "@32@0:8Q16^{CGSRegionObject=}24"},
    {"SLSBridgedSpaceSetTransformOperation", "initWithSpaceID:transform:options:",
     "@76@0:8Q16{CGAffineTransform=dddddd}24I72"},
    {"SLSBridgedSpaceGetTransformOperation", "initWithSpaceID:", "@24@0:8Q16"},
    {"SLSBridgedWindowManagementOperationAffineTransformWithOptionsResult", "affineTransform",
     "{CGAffineTransform=dddddd}16@0:8"},
    {"SLSBridgedHideSpacesOperation", "initWithSpaces:", "@24@0:8@16"},
}};

// Both entries also stand in the host table, but the cleanup gate does not add that one.
inline constexpr std::array<MethodSignature, 2> windowSpace{{
    {"SLSBridgedCopySpacesForWindowsOperation", "initWithOptions:windows:", "@28@0:8I16@20"},
    {"SLSBridgedRemoveWindowsFromSpacesOperation", "initWithWindows:spaces:", "@32@0:8@16@24"},
}};

// Here the window list comes first and the Space id second, at offset 24; arguments must be sent
// in that order.
inline constexpr std::array<MethodSignature, 2> asyncMove{{
    {"SLSBridgedMoveWindowsToManagedSpaceOperation", "initWithWindows:spaceID:", "@32@0:8@16Q24"},
    {"SLSAsynchronousBridgedWindowManagementOperation", "performWithWMBridgeDelegate", "v16@0:8"},
}};

// Names no perform method, so this gate alone does not vouch for the perform.
inline constexpr std::array<MethodSignature, 1> spaceAlpha{{
    {"SLSBridgedSpaceSetAlphaOperation", "initWithSpaceID:alpha:", "@28@0:8Q16f24"},
}};

}  // namespace bridgedSignatures

/// The operation classes the senders name.
namespace bridgedClass {
// A class added here counts as able to move any window until noteMembershipSend lists it.
inline constexpr std::string_view create = "SLSBridgedSpaceCreateOperation";
inline constexpr std::string_view setName = "SLSBridgedSpaceSetNameOperation";
inline constexpr std::string_view withName = "SLSBridgedSpaceWithNameOperation";
inline constexpr std::string_view setAbsoluteLevel = "SLSBridgedSpaceSetAbsoluteLevelOperation";
inline constexpr std::string_view getAbsoluteLevel = "SLSBridgedSpaceGetAbsoluteLevelOperation";
inline constexpr std::string_view show = "SLSBridgedShowSpacesOperation";
inline constexpr std::string_view hide = "SLSBridgedHideSpacesOperation";
inline constexpr std::string_view destroy = "SLSBridgedSpaceDestroyOperation";
inline constexpr std::string_view setShape = "SLSBridgedSpaceSetShapeOperation";
inline constexpr std::string_view setTransform = "SLSBridgedSpaceSetTransformOperation";
inline constexpr std::string_view getTransform = "SLSBridgedSpaceGetTransformOperation";
inline constexpr std::string_view setAlpha = "SLSBridgedSpaceSetAlphaOperation";
inline constexpr std::string_view addWindowsAndRemove = "SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation";
inline constexpr std::string_view removeWindows = "SLSBridgedRemoveWindowsFromSpacesOperation";
inline constexpr std::string_view copySpacesForWindows = "SLSBridgedCopySpacesForWindowsOperation";
inline constexpr std::string_view moveToManagedSpace = "SLSBridgedMoveWindowsToManagedSpaceOperation";
}  // namespace bridgedClass

}  // namespace kestrune

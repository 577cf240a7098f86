/*
 * Keeps a fixed table of bridge classes and answers three questions about it: which class has a
 * name, which method of it has a selector, and whether an argument is of the kind that method
 * takes. LocalBridge asks them in that order to decide whether an init message succeeds, and takes
 * the operation from the class it found. The table is built on first use and not changed
 * afterwards, so pointers to its entries stay good until the program exits.
 */
#include "Sim/Bridge/BridgeClasses.hpp"

#include <algorithm>

namespace kestrune::sim {

namespace {

using enum BridgeArgKind;
using enum BridgedOperation;

std::vector<BridgeClass> makeClasses() {
    // LocalBridge compares against this same text to refuse the method as an initialiser, so the
    // two must change together.
    const std::string perform = "performWithWMBridgeDelegate";
    return {
        {"SLSBridgedSpaceCreateOperation", spaceCreate, {{"initWithOptions:values:", "@28@0:8I16@20", {u32, object}}}},
        {"SLSBridgedSpaceSetNameOperation", spaceSetName, {{"initWithSpaceID:name:", "@32@0:8Q16@24", {u64, object}}}},
        {"SLSBridgedSpaceSetAbsoluteLevelOperation", spaceSetAbsoluteLevel,
         {{"initWithSpaceID:level:", "@28@0:8Q16i24", {u64, i32}}}},
        {"SLSBridgedSpaceGetAbsoluteLevelOperation", spaceGetAbsoluteLevel,
         {{"initWithSpaceID:", "@24@0:8Q16", {u64}}}},
        {"SLSBridgedShowSpacesOperation", showSpaces, {{"initWithSpaces:", "@24@0:8@16", {object}}}},
        {"SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation", spaceAddWindowsAndRemoveFromSpaces,
         {{"initWithSpaceID:windows:options:", "@36@0:8Q16@24I32", {u64, object, u32}}}},
        {"SLSBridgedRemoveWindowsFromSpacesOperation", removeWindowsFromSpaces,
         {{"initWithWindows:spaces:", "@32@0:8@16@24", {object, object}}}},
        {"SLSBridgedCopySpacesForWindowsOperation", copySpacesForWindows,
         {{"initWithOptions:windows:", "@28@0:8I16@20", {u32, object}}}},
        {"SLSSynchronousBridgedWindowManagementOperation", synchronousPerform, {{perform, "@16@0:8", {}}}},
        {"SLSAsynchronousBridgedWindowManagementOperation", asynchronousPerform, {{perform, "v16@0:8", {}}}},
        {"SLSBridgedSpaceWithNameOperation", spaceWithName, {{"initWithName:", "@24@0:8@16", {object}}}},
        {"SLSBridgedSpaceDestroyOperation", spaceDestroy, {{"initWithSpaceID:", "@24@0:8Q16", {u64}}}},
        {"SLSBridgedSpaceSetShapeOperation", spaceSetShape,
         {{"initWithSpaceID:shape:", "@32@0:8Q16^{CGSRegionObject=}24", {u64, region}}}},
        {"SLSBridgedSpaceSetTransformOperation", spaceSetTransform,
         {{"initWithSpaceID:transform:options:", "@76@0:8Q16{CGAffineTransform=dddddd}24I72", {u64, transform, u32}}}},
        {"SLSBridgedSpaceGetTransformOperation", spaceGetTransform, {{"initWithSpaceID:", "@24@0:8Q16", {u64}}}},
        {"SLSBridgedWindowManagementOperationAffineTransformWithOptionsResult", affineTransformResult,
         {{"affineTransform", "{CGAffineTransform=dddddd}16@0:8", {}}}},
        {"SLSBridgedHideSpacesOperation", hideSpaces, {{"initWithSpaces:", "@24@0:8@16", {object}}}},
        {"SLSBridgedMoveWindowsToManagedSpaceOperation", moveWindowsToManagedSpace,
         {{"initWithWindows:spaceID:", "@32@0:8@16Q24", {object, u64}}}},
        {"SLSBridgedSpaceSetAlphaOperation", spaceSetAlpha, {{"initWithSpaceID:alpha:", "@28@0:8Q16f24", {u64, f32}}}},
        {"SLSBridgedManagedDisplaySetIsAnimatingOperation", managedDisplaySetIsAnimating,
         {{"initWithDisplayIdentifier:isAnimating:", "@28@0:8@16B24", {object, boolean}}}},
        {"SLSBridgedManagedDisplaySetCurrentSpaceOperation", managedDisplaySetCurrentSpace,
         {{"initWithDisplayIdentifier:spaceID:", "@32@0:8@16Q24", {object, u64}}}},
    };
}

}  // namespace

// Constant data, built once.
std::span<const BridgeClass> bridgeClasses() {
    static const std::vector<BridgeClass> classes = makeClasses();
    return classes;
}

const BridgeClass* bridgeClass(std::string_view name) {
    // By length, once: most names are told apart by it, so a look-up compares a name or two.
    static const std::vector<std::vector<const BridgeClass*>> byLength = [] {
        std::vector<std::vector<const BridgeClass*>> out;
        for (const BridgeClass& cls : bridgeClasses()) {
            // A length needs one slot more than itself: a name of 29 characters goes in slot 29
            // and needs 30 slots.
            if (out.size() <= cls.name.size()) out.resize(cls.name.size() + 1);
            // The pointer leads into the static table, not a copy, so it outlives this function.
            out[cls.name.size()].push_back(&cls);
        }
        return out;
    }();
    // Keeps the index in range for names longer than the longest class name. An empty name reaches
    // slot 0, which holds nothing.
    if (name.size() >= byLength.size()) return nullptr;
    // SLSBridgedShowSpacesOperation and SLSBridgedHideSpacesOperation both have 29 characters, so
    // length narrows the search but the full comparison decides.
    for (const BridgeClass* cls : byLength[name.size()])
        if (cls->name == name) return cls;
    return nullptr;
}

// The selector must match exactly, colons included. The pointer belongs to the class's own method
// list.
const BridgeMethod* bridgeMethod(const BridgeClass& cls, std::string_view selector) {
    for (const BridgeMethod& method : cls.methods)
        if (method.selector == selector) return &method;
    return nullptr;
}

// The type held must match exactly, with no numeric conversion: a std::uint32_t of 5 does not fit
// u64.
bool argumentFits(const BridgeArg& arg, BridgeArgKind kind) {
    switch (kind) {
        case u64: return std::holds_alternative<std::uint64_t>(arg);
        case u32: return std::holds_alternative<std::uint32_t>(arg);
        case i32: return std::holds_alternative<std::int32_t>(arg);
        case f32: return std::holds_alternative<float>(arg);
        case boolean: return std::holds_alternative<bool>(arg);
        case region: return std::holds_alternative<RegionArg>(arg);
        case transform: return std::holds_alternative<AffineTransform>(arg);
        // The encoding @ does not say which class of object is meant, so a string passes where a
        // list is expected; applyBridged then reads it as an empty list.
        case object:
            return std::holds_alternative<BridgeNil>(arg) || std::holds_alternative<std::string>(arg) ||
                   std::holds_alternative<BridgeSpaceList>(arg) || std::holds_alternative<WindowList>(arg) ||
                   std::holds_alternative<SignedWindowList>(arg);
    }
    return false;
}

}  // namespace kestrune::sim

#pragma once

// The operation classes of the window server's bridge as this Mac's
// Objective-C runtime has them: each class with its methods, their type
// encodings and the argument kinds their init messages take. The 19 classes
// of Space and window management (the transform result class among them)
// and the two display operations.

#include "Platform/Bridge/BridgeTypes.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::sim {

/// How an init message takes one argument, by its type encoding.
enum class BridgeArgKind {
    u64,        // Q
    u32,        // I
    i32,        // i
    f32,        // f
    boolean,    // B
    object,     // @: a string, a list or nil
    region,     // ^{CGSRegionObject=}
    transform,  // {CGAffineTransform=dddddd}
};

/// What a class's operation does, so a send is told apart once, not by its name at each step.
enum class BridgedOperation {
    spaceCreate,
    spaceSetName,
    spaceSetAbsoluteLevel,
    spaceGetAbsoluteLevel,
    showSpaces,
    spaceAddWindowsAndRemoveFromSpaces,
    removeWindowsFromSpaces,
    copySpacesForWindows,
    synchronousPerform,
    asynchronousPerform,
    spaceWithName,
    spaceDestroy,
    spaceSetShape,
    spaceSetTransform,
    spaceGetTransform,
    affineTransformResult,
    hideSpaces,
    moveWindowsToManagedSpace,
    spaceSetAlpha,
    managedDisplaySetIsAnimating,
    managedDisplaySetCurrentSpace,
};

struct BridgeMethod {
    std::string selector;
    std::string encoding;
    std::vector<BridgeArgKind> args;
};

struct BridgeClass {
    std::string name;
    BridgedOperation operation = BridgedOperation::spaceCreate;
    std::vector<BridgeMethod> methods;
};

/// The 21 classes.
std::span<const BridgeClass> bridgeClasses();
/// The class of this name; nullptr for none. Asked before every send.
const BridgeClass* bridgeClass(std::string_view name);
/// Its instance method; nullptr for none.
const BridgeMethod* bridgeMethod(const BridgeClass& cls, std::string_view selector);
/// Whether an argument is of the kind an init message takes there.
bool argumentFits(const BridgeArg& arg, BridgeArgKind kind);

}  // namespace kestrune::sim

#pragma once

// The bridged window-management operations of SkyLight and what the program
// asks the Objective-C runtime about their classes. The program finds
// objc_msgSend, objc_getClass, the region functions and the hidden
// asynchronous perform function through WindowServer's loader first; these
// calls stand for what it then does through them. Any thread; never throws:
// failures are nil, false and the statuses the calls give.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Bridge/BridgeTypes.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

class Bridge {
public:
    virtual ~Bridge() = default;

    // --- The class registry.
    /// objc_getClass (NSClassFromString): whether a class has this name.
    virtual bool classExists(std::string_view cls) = 0;
    /// class_getInstanceMethod with sel_registerName, then method_getTypeEncoding;
    /// absent when the class, the method or its encoding is missing.
    virtual std::optional<std::string> instanceMethodEncoding(std::string_view cls, std::string_view selector) = 0;

    // --- Regions.
    /// CGSNewRegionWithRect (top-left global rectangle).
    virtual RegionResult newRegion(Rect rect) = 0;
    /// CGSReleaseRegion; a region not live is ignored.
    virtual void releaseRegion(RegionId region) = 0;

    // --- Operations.
    /// objc_msgSend: alloc, the init message, performWithWMBridgeDelegate,
    /// release; a query's result property is read from the perform's answer.
    virtual SyncReply performSync(const BridgedOp& op) = 0;
    /// alloc, the init message, then
    /// SLSPerformAsynchronousBridgedWindowManagementOperation, release: true
    /// when the operation was made and handed over; the window server applies
    /// it later, on its own.
    virtual bool performAsync(const BridgedOp& op) = 0;
};

}  // namespace kestrune

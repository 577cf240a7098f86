#pragma once

// The Accessibility interface (HIServices): other applications' windows and
// elements. Every call answers with the platform's codes and never throws;
// a process that is not trusted gets an error from every call.
//
// Main thread only, as the program uses it. A call blocks until the target
// application answers or the messaging timeout passes.

#include "Platform/Accessibility/AXObserver.hpp"
#include "Platform/Accessibility/AXValue.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class Accessibility {
public:
    virtual ~Accessibility() = default;

    /// AXIsProcessTrusted, or AXIsProcessTrustedWithOptions with the prompt option.
    virtual bool isProcessTrusted(bool prompt = false) = 0;
    /// AXUIElementCreateSystemWide. Never fails.
    virtual AXElement systemWide() = 0;
    /// AXUIElementCreateApplication. Never fails; a dead pid fails later calls with -25202.
    virtual AXElement application(Pid pid) = 0;
    /// AXUIElementSetMessagingTimeout: 0 returns the element to the process-wide
    /// value; on the system-wide element it sets the process-wide value.
    virtual AXErr setMessagingTimeout(const AXElement& element, double seconds) = 0;
    /// AXUIElementCopyAttributeValue.
    virtual AXResult copyAttribute(const AXElement& element, std::string_view name) = 0;
    /// AXUIElementCopyMultipleAttributeValues without the stop-on-error option.
    virtual AXBatch copyMultipleAttributes(const AXElement& element, std::span<const std::string> names) = 0;
    /// AXUIElementIsAttributeSettable.
    virtual AXBool isAttributeSettable(const AXElement& element, std::string_view name) = 0;
    /// AXUIElementSetAttributeValue.
    virtual AXErr setAttribute(const AXElement& element, std::string_view name, const AXValue& value) = 0;
    /// AXUIElementPerformAction.
    virtual AXErr performAction(const AXElement& element, std::string_view action) = 0;
    /// AXUIElementCopyActionNames.
    virtual AXNames copyActionNames(const AXElement& element) = 0;
    /// AXUIElementCopyAttributeNames.
    virtual AXNames copyAttributeNames(const AXElement& element) = 0;
    /// AXUIElementGetPid.
    virtual AXPid pidOf(const AXElement& element) = 0;
    /// AXUIElementCopyElementAtPosition on the system-wide element: the deepest
    /// element at a top-left global point.
    virtual AXResult elementAtPosition(Point point) = 0;
    /// _AXUIElementGetWindow.
    virtual AXWindow windowNumber(const AXElement& element) = 0;

    // --- Observers.

    /// AXObserverCreate for the process `pid`, with its run-loop source added
    /// to this process's main run loop (default mode).
    virtual AXObserverResult createObserver(Pid pid, AXObserverCallback callback) = 0;
    /// AXObserverAddNotification: -25209 when already registered, -25207 when
    /// the element does not send it, -25204 when the application did not answer.
    virtual AXErr addNotification(AXObserverId observer, const AXElement& element, std::string_view name) = 0;
    /// AXObserverRemoveNotification.
    virtual AXErr removeNotification(AXObserverId observer, const AXElement& element, std::string_view name) = 0;
    /// Removes the run-loop source and releases the observer; nothing more
    /// reaches its callback, queued notifications included.
    virtual void releaseObserver(AXObserverId observer) = 0;

    // --- Remote tokens (private HIServices functions).

    /// _AXUIElementRemoteTokenCreate: the element's token; absent when the
    /// function or the element is not there. The same element gives the same bytes.
    virtual std::optional<std::vector<std::uint8_t>> remoteTokenCreate(const AXElement& element) = 0;
    /// _AXUIElementCreateWithRemoteToken: a new element object from a token;
    /// absent when the function is not there or the token names nothing.
    virtual std::optional<AXElement> createWithRemoteToken(std::span<const std::uint8_t> token) = 0;
};

}  // namespace kestrune

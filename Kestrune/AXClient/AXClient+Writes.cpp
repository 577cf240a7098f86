/*
 * Writes window frames and performs window actions in other applications. Frame changes run as
 * callbacks inside suppressingEUI, which keeps the application's enhanced user interface off
 * during the writes and restores it afterwards, sharing euiSuppression_ with longer suppressions.
 * setPosition and setSize are the bare writes beneath them and drop the error code, so a caller
 * that must know where a window landed has to read it back. setPositionReadingBack does so against
 * a deadline, without any suppression of its own.
 */
#include "Kestrune/AXClient/AXClient.hpp"

#include <array>

namespace kestrune {

namespace {

const std::array<std::string, 1> writesPositionName{"AXPosition"};
const std::array<std::string, 1> writesFullScreenButtonName{"AXFullScreenButton"};

}  // namespace

void AXClient::setPosition(const AXElement& element, Point point) {
    traced("AXSetPosition", [&] { return services_.accessibility.setAttribute(element, "AXPosition", AXValue(point)); });
}

void AXClient::setSize(const AXElement& element, Size size) {
    traced("AXSetSize", [&] { return services_.accessibility.setAttribute(element, "AXSize", AXValue(size)); });
}

void AXClient::suppressingEUI(Pid pid, const std::function<void()>& writes) {
    // An entry with depth 0 is an owed restore, not an open level, so it takes the full path
    // below.
    if (auto open = euiSuppression_.find(pid); open != euiSuppression_.end() && open->second.depth > 0) {
        // An outer level keeps the attribute off and restores it when it ends.
        const AXElement app = appElement(pid);
        // Written again although the outer level already did so, which covers an application that
        // has switched the attribute back on since.
        traced("AXSetEUI", [&] {
            return services_.accessibility.setAttribute(app, enhancedUserInterfaceAttribute, AXValue(false));
        });
        writes();
        return;
    }
    // True only if the attribute was on and has been switched off. After false or an absent answer
    // there is nothing to put back.
    const std::optional<bool> turnedOff = disableEUI(pid);
    writes();
    // A restore that fails is recorded as owed, so that it can be retried later instead of leaving
    // the attribute off.
    if (turnedOff == true && !restoreEUI(pid)) noteOwedEUIRestore(pid);
}

void AXClient::setFrame(Pid pid, const AXElement& element, Point safeStart, Point target, Size size,
                        bool endWithResize) {
    suppressingEUI(pid, [&] {
        // The order is the point: the size is applied while the window stands at safeStart, before
        // the move to the target. The optional last write repeats the same size at the final
        // place.
        setPosition(element, safeStart);
        setSize(element, size);
        setPosition(element, target);
        if (endWithResize) setSize(element, size);
    });
}

void AXClient::setSizeThenPosition(Pid pid, const AXElement& element, Size first, Point origin, Size second) {
    suppressingEUI(pid, [&] {
        // The first size applies at the old position and the second at the new origin; the two may
        // differ.
        setSize(element, first);
        setPosition(element, origin);
        setSize(element, second);
    });
}

void AXClient::writeSuppressingEUI(Pid pid, const AXElement& element, SingleWrite write, double first,
                                   double second) {
    suppressingEUI(pid, [&] {
        if (write == SingleWrite::position) setPosition(element, Point{first, second});
        else setSize(element, Size{first, second});
    });
}

void AXClient::setPositionSuppressingEUI(Pid pid, const AXElement& element, Point point) {
    writeSuppressingEUI(pid, element, SingleWrite::position, point.x, point.y);
}

void AXClient::setSizeSuppressingEUI(Pid pid, const AXElement& element, Size size) {
    writeSuppressingEUI(pid, element, SingleWrite::size, size.width, size.height);
}

std::optional<Point> AXClient::setPositionReadingBack(const AXElement& element, Point point, double deadline) {
    Accessibility& ax = services_.accessibility;
    double remaining = deadline - now();
    // Nothing is written once the deadline has passed. The negated test also turns away a NaN,
    // which a plain "<= 0" would let through.
    if (!(remaining > 0)) return std::nullopt;
    ax.setMessagingTimeout(element, remaining);
    setPosition(element, point);
    std::optional<Point> landed;
    // Measured again because the write used up part of the time. With a deadline of 10.0 and a
    // start at 9.9, the write may take 0.1 s; if it ends at 9.97, the read gets 0.03 s. With no
    // time left the result is absent, though the window may have moved.
    remaining = deadline - now();
    if (remaining > 0) {
        ax.setMessagingTimeout(element, remaining);
        const AttributeDictionary attributes = copyMultipleAttributes(element, writesPositionName);
        if (auto found = attributes.find("AXPosition"); found != attributes.end())
            landed = unpackValue<Point>(found->second);
    }
    // Reached whether or not the read took place, so the element does not keep a tiny leftover
    // time-out.
    ax.setMessagingTimeout(element, 0);
    return landed;
}

AXErr AXClient::raise(const AXElement& element) {
    return traced("AXRaise", [&] { return services_.accessibility.performAction(element, "AXRaise"); });
}

bool AXClient::pressCloseButton(const AXElement& element) {
    Accessibility& ax = services_.accessibility;
    const AXResult answer = ax.copyAttribute(element, "AXCloseButton");
    if (answer.error != axError::success || !answer.value || !answer.value->element()) return false;
    // True says that the press was accepted, not that the window has closed; the application may
    // still ask about unsaved changes.
    return ax.performAction(*answer.value->element(), "AXPress") == axError::success;
}

std::optional<bool> AXClient::hasFullScreenButton(const AXElement& element) {
    bool hardError = false;
    AttributeDictionary attributes;
    {
        auto bracket = withTimeout(element);
        attributes = copyMultipleAttributes(element, writesFullScreenButtonName, [&](AXErr code) {
            // These two codes mean that the window has no such button. Any other leaves the
            // question open, and the result is then absent rather than false.
            if (code != axError::noValue && code != axError::attributeUnsupported) hardError = true;
        });
    }
    if (hardError) return std::nullopt;
    auto found = attributes.find("AXFullScreenButton");
    return found != attributes.end() && found->second.element() != nullptr;
}

}  // namespace kestrune

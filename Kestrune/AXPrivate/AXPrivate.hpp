#pragma once

// The private HIServices functions that close the gaps of the public
// Accessibility interface: remote tokens, element creation from a token, the
// probe that finds the elements of given windows through tokens, and the
// lookup of a symbol an image does not export. (The window number of an
// element is axWindowNumber, beside this file.)
//
// One per process, in its context: the library handle and the two token
// functions are looked up once and kept, a failed lookup included. Main thread only; nothing here logs, and
// every unavailable function or unreadable element gives an absent value or
// a skipped element.

#include "Kestrune/AXPrivate/RemoteToken.hpp"
#include "Platform/Accessibility/Accessibility.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/WindowServer/WindowServer.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace kestrune {

/// What the private functions need of their process; all outlive them.
struct AXPrivateServices {
    Accessibility& accessibility;
    /// The loader: dlopen, dlsym and the loaded images.
    WindowServer& loader;
    ProcessInfo& processInfo;
};

class AXPrivate {
public:
    static constexpr const char* hiServicesPath =
        "/System/Library/Frameworks/ApplicationServices.framework/Frameworks/HIServices.framework/HIServices";
    /// A probe step slower than this stops the probe.
    static constexpr double slowStep = 0.1;
    static constexpr double probeStepTimeout = 0.25;
    static constexpr double keptElementTimeout = 1.0;

    struct ProbeResult {
        std::map<WindowNumber, AXElement> windows;
        /// The id after the last one tried: where a later scan goes on.
        std::uint64_t continueId = 0;
        /// The probe stopped because one step took longer than 0.1 s.
        bool slow = false;
        friend bool operator==(const ProbeResult&, const ProbeResult&) = default;
    };

    explicit AXPrivate(AXPrivateServices services) : services_(services) {}
    AXPrivate(const AXPrivate&) = delete;
    AXPrivate& operator=(const AXPrivate&) = delete;

    /// HIServices opened by its absolute path, once.
    std::optional<Library> hiServicesHandle();
    /// A name in HIServices; absent without the library.
    std::optional<Symbol> hiServicesSymbol(std::string_view name);
    /// _AXUIElementRemoteTokenCreate; absent without the function, and for an
    /// answer that is not a token's 20 bytes.
    std::optional<RemoteToken> axRemoteTokenCreate(const AXElement& element);
    /// _AXUIElementCreateWithRemoteToken; absent without the function.
    std::optional<AXElement> axCreateWithRemoteToken(const RemoteToken& token);

    /// Whether HIServices has both token functions; each is looked up once.
    bool hasRemoteTokenFunctions();

    /// Tries element ids of `pid` from `firstId` while below `endId` for the
    /// windows numbered in `wanted`, until all are found or the system uptime
    /// reaches `deadline`; keeps only elements whose "AXRole" is "AXWindow".
    ProbeResult windowElementsByRemoteToken(Pid pid, const std::set<WindowNumber>& wanted, std::uint64_t firstId,
                                            std::uint64_t endId, double deadline);

    /// The slid address of `symbol` in the loaded image whose path is exactly `imagePath`.
    std::optional<std::uint64_t> imageSymbolAddress(std::string_view imagePath, std::string_view symbol);

private:
    AXPrivateServices services_;
    // Outer absent: not looked up yet.
    std::optional<std::optional<Library>> hiServices_;
    std::optional<bool> hasRemoteTokenCreate_;
    std::optional<bool> hasCreateWithRemoteToken_;
};

}  // namespace kestrune

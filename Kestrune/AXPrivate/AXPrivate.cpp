#include "Kestrune/AXPrivate/AXPrivate.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/AXPrivate/MachOSymbolTable.hpp"

#include <algorithm>

namespace kestrune {

std::optional<Library> AXPrivate::hiServicesHandle() {
    if (!hiServices_) hiServices_ = services_.loader.openLibrary(hiServicesPath);
    return *hiServices_;
}

std::optional<Symbol> AXPrivate::hiServicesSymbol(std::string_view name) {
    const auto handle = hiServicesHandle();
    if (!handle) return std::nullopt;
    return services_.loader.lookup(*handle, name);
}

std::optional<RemoteToken> AXPrivate::axRemoteTokenCreate(const AXElement& element) {
    if (!hasRemoteTokenCreate_) hasRemoteTokenCreate_ = hiServicesSymbol("_AXUIElementRemoteTokenCreate").has_value();
    if (!*hasRemoteTokenCreate_) return std::nullopt;
    const auto bytes = services_.accessibility.remoteTokenCreate(element);
    // Another process's answer: only a token's length is taken.
    if (!bytes || bytes->size() != RemoteToken().size()) return std::nullopt;
    RemoteToken token;
    std::copy(bytes->begin(), bytes->end(), token.begin());
    return token;
}

std::optional<AXElement> AXPrivate::axCreateWithRemoteToken(const RemoteToken& token) {
    if (!hasCreateWithRemoteToken_)
        hasCreateWithRemoteToken_ = hiServicesSymbol("_AXUIElementCreateWithRemoteToken").has_value();
    if (!*hasCreateWithRemoteToken_) return std::nullopt;
    return services_.accessibility.createWithRemoteToken(token);
}

bool AXPrivate::hasRemoteTokenFunctions() {
    if (!hasRemoteTokenCreate_) hasRemoteTokenCreate_ = hiServicesSymbol("_AXUIElementRemoteTokenCreate").has_value();
    if (!*hasRemoteTokenCreate_) return false;
    if (!hasCreateWithRemoteToken_)
        hasCreateWithRemoteToken_ = hiServicesSymbol("_AXUIElementCreateWithRemoteToken").has_value();
    return *hasCreateWithRemoteToken_;
}

AXPrivate::ProbeResult AXPrivate::windowElementsByRemoteToken(Pid pid, const std::set<WindowNumber>& wanted,
                                                              std::uint64_t firstId, std::uint64_t endId,
                                                              double deadline) {
    Accessibility& ax = services_.accessibility;
    ProcessInfo& info = services_.processInfo;
    ProbeResult result;
    result.continueId = firstId;
    for (std::uint64_t id = firstId; id < endId;) {
        if (result.windows.size() >= wanted.size()) break;
        // The step's time is noted once: building its token takes none.
        const double start = info.uptime();
        if (start >= deadline) break;
        const RemoteToken token = remoteToken(pid, id);
        result.continueId = ++id;
        const auto element = axCreateWithRemoteToken(token);
        // An element of another process or id than the token named is not the one asked for.
        const bool named = element && element->pid == pid && element->id == id - 1;
        std::optional<WindowNumber> number;
        if (named) {
            ax.setMessagingTimeout(*element, probeStepTimeout);
            number = axWindowNumber(ax, *element);
        }
        // A slow step counts whatever it found: an id that names nothing can be slow too.
        if (info.uptime() - start > slowStep) {
            result.slow = true;
            return result;
        }
        if (!named || !number || !wanted.count(*number)) continue;
        const auto place = result.windows.lower_bound(*number);
        if (place != result.windows.end() && place->first == *number) continue;
        const AXResult role = ax.copyAttribute(*element, "AXRole");
        if (role.error != axError::success || !role.value || !role.value->string() ||
            *role.value->string() != "AXWindow")
            continue;
        ax.setMessagingTimeout(*element, keptElementTimeout);
        result.windows.emplace_hint(place, *number, *element);
    }
    return result;
}

std::optional<std::uint64_t> AXPrivate::imageSymbolAddress(std::string_view imagePath, std::string_view symbol) {
    for (const LoadedImage& image : services_.loader.loadedImages())
        if (image.path == imagePath) return machOSymbolAddress(image.bytes(), image.headerAddress, image.slide, symbol);
    return std::nullopt;
}

}  // namespace kestrune

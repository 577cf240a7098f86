/*
 * Turns an application's element into a 20-byte token and such a token back into an element.
 * remoteTokenCreate() writes the pid, a zero word, a fixed code and the element id, and
 * decodeRemoteToken() expects just that layout. createWithRemoteToken() then charges the
 * application's token latency and hands out an element only if the named one still resolves. The
 * instance number is not part of a token, so the element that comes back has a new one.
 */
#include "Sim/Accessibility/LocalAccessibility.hpp"

#include "Sim/Accessibility/AppBehaviour.hpp"

#include <array>

namespace kestrune::sim {

namespace {

// Three 4-byte fields and one 8-byte id: 4 + 4 + 4 + 8.
constexpr std::size_t remoteTokenSize = 20;
constexpr std::uint32_t remoteTokenCode = 0x636F636F;  // 'remoteTokenCode'

// Writes the lowest byte first whatever the host's byte order: 258 as 32 bits gives 02 01 00 00.
template <class T>
void putTokenField(std::vector<std::uint8_t>& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Bounds are not tested here, so the caller must know that at + sizeof(T) bytes exist. Each byte
// is widened to T before the shift, since a 64-bit field shifts by up to 56.
template <class T>
T tokenField(std::span<const std::uint8_t> bytes, std::size_t at) {
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(bytes[at + i]) << (8 * i));
    return value;
}

// The element a token names; absent for bytes that are not a token. Only an
// application's elements have tokens, so pid 0 names nothing.
std::optional<AXElement> decodeRemoteToken(std::span<const std::uint8_t> token) {
    // The length comes first because the field reads below rely on it.
    if (token.size() != remoteTokenSize) return std::nullopt;
    if (tokenField<std::uint32_t>(token, 4) != 0 || tokenField<std::uint32_t>(token, 8) != remoteTokenCode) return std::nullopt;
    return AXElement{static_cast<Pid>(tokenField<std::uint32_t>(token, 0)), tokenField<std::uint64_t>(token, 12), 0};
}

AXValue tokenText(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 15]);
    }
    return AXValue(std::move(hex));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> LocalAccessibility::remoteTokenCreate(const AXElement& element) {
    const Target target = resolve(element);
    PlatformCall call(world_, caller_, "ax.remoteTokenCreate", subject(element, target),
                      journalling() ? std::vector<JournalValue>{AXValue(element)} : std::vector<JournalValue>{});
    std::optional<std::vector<std::uint8_t>> token;
    // The system-wide element resolves without an error but has no application, hence the separate
    // test of target.app.
    if (trusted() && !call.hit(FaultEffectKind::missing) && !target.error && target.app) {
        token.emplace();
        token->reserve(remoteTokenSize);
        putTokenField<std::uint32_t>(*token, static_cast<std::uint32_t>(element.pid));
        putTokenField<std::uint32_t>(*token, 0);
        putTokenField<std::uint32_t>(*token, remoteTokenCode);
        putTokenField<std::uint64_t>(*token, element.id);
        // This fault leaves 19 bytes, which decodeRemoteToken() refuses for their length.
        if (call.hit(FaultEffectKind::shortValue)) token->pop_back();
    }
    if (call.journalled()) call.finish(token ? JournalValue(tokenText(*token)) : JournalValue("none"));
    return token;
}

std::optional<AXElement> LocalAccessibility::createWithRemoteToken(std::span<const std::uint8_t> token) {
    // Decoded ahead of the call so that a fault can be matched by the app and element the token
    // names.
    const std::optional<AXElement> named = decodeRemoteToken(token);
    FaultSubject fields;
    if (named && !world_.faults().empty()) {
        fields["app"] = std::to_string(named->pid);
        fields["element"] = std::to_string(named->id);
    }
    PlatformCall call(world_, caller_, "ax.createWithRemoteToken", std::move(fields),
                      journalling() ? std::vector<JournalValue>{tokenText(token)} : std::vector<JournalValue>{});
    // The application's own cost of answering for an element, found or not.
    if (named && named->pid > 0)
        if (const AppState* app = world_.app(named->pid); app && !app->terminated)
            if (const double latency = AppBehaviour::of(*app).tokenLatency; latency > 0)
                world_.scheduler().spend(latency);
    std::optional<AXElement> element;
    // Resolved after the latency was spent, so an application that quit meanwhile gives nothing.
    // The pid test must stay in front: pid 0 with id 0 would resolve without an error, as the
    // system-wide element.
    if (trusted() && !call.hit(FaultEffectKind::missing) && named && named->pid > 0 && !resolve(*named).error)
        element = handOut(named->pid, named->id);
    if (call.journalled()) call.finish(element ? JournalValue(AXValue(*element)) : JournalValue("none"));
    return element;
}

}  // namespace kestrune::sim

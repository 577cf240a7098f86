#pragma once

// The words of the stack chrome's developer host probe, read from the text
// after the bridge's "stackHostProbe:" verb: the text is split at ":" with
// empty pieces dropped, the first piece is the word (case matters), and the
// arguments that do not read take their defaults. A value; the controller's
// probe members (StackChromeProbes.cpp) carry it out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct HostProbeCommand {
    enum class Word { host, offset, status, observe, recard, restore };

    static constexpr std::int32_t defaultBackdropLevel = -1;
    static constexpr std::int32_t defaultScrollbarLevel = 1;

    Word word = Word::status;
    /// "host": the card's level, the scrollbar's and whether the panels leave their Desktops.
    std::int32_t backdropLevel = defaultBackdropLevel;
    std::int32_t scrollbarLevel = defaultScrollbarLevel;
    bool exclusive = true;
    /// "offset": how far the probe containers move right.
    double dx = 0;

    /// None for a word outside the grammar, and for no word at all.
    static std::optional<HostProbeCommand> parse(std::string_view text);
    /// The pieces between the colons, empty ones dropped.
    static std::vector<std::string> pieces(std::string_view text);
    /// A 32-bit decimal integer with an optional sign; none for anything else.
    static std::optional<std::int32_t> readLevel(std::string_view text);
    /// A finite decimal number with an optional sign; none for anything else.
    static std::optional<double> readDistance(std::string_view text);

    friend bool operator==(const HostProbeCommand&, const HostProbeCommand&) = default;
};

}  // namespace kestrune

#pragma once

// How a panel's content crosses the simulated Mac's socket: in parts of at
// most `partPixels` pixels (8 MiB of pixel bytes), each carrying the
// content's generation, size and scale, its place among the parts and bands
// of whole rows of the content's patches. A band's rows travel run-length
// coded, so a flat fill costs a few bytes a row: a 32-bit little-endian head
// whose top bit marks a run (the rest its count, then the one word repeated)
// or a stretch of words (the rest its count, then the words). The daemon
// applies a content once its last part is in.

#include "Platform/Panels/PanelContent.hpp"
#include "Platform/Remote/Codec.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kestrune::remote {

struct PanelContentBand {
    /// The patch's place in the content, and its rectangle.
    std::uint32_t patch = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    /// The patch's rows this band holds.
    std::int32_t firstRow = 0;
    std::int32_t rows = 0;
    std::vector<std::uint8_t> coded;
    friend bool operator==(const PanelContentBand&, const PanelContentBand&) = default;
};

struct PanelContentPart {
    std::uint64_t generation = 0;
    std::int32_t pixelWidth = 0;
    std::int32_t pixelHeight = 0;
    double scale = 1;
    std::uint32_t patchCount = 0;
    /// This part's place, from 0, and how many make the content.
    std::uint32_t part = 0;
    std::uint32_t parts = 1;
    std::vector<PanelContentBand> bands;
    friend bool operator==(const PanelContentPart&, const PanelContentPart&) = default;
};

struct PanelContentWire {
    /// Pixels of one part at most.
    static constexpr std::int64_t partPixels = 2097152;
    /// The parts of a content that passed checkPanelContent, in order; a
    /// content without patches is one part without bands.
    static std::vector<PanelContentPart> cut(const PanelContent& content);
    /// Appends the run-length code of `words` to `out`.
    static void codeRuns(std::span<const std::uint8_t> words, std::vector<std::uint8_t>& out);
    /// Decodes exactly `bytes.size()` / 4 words into `bytes`; false when the
    /// code comes to more or fewer words, is cut short or has an empty run.
    /// Never writes past `bytes`.
    static bool decodeRuns(std::span<const std::uint8_t> coded, std::span<std::uint8_t> bytes);
};

template <> struct Codec<PanelContentBand>
    : FieldsCodec<PanelContentBand, &PanelContentBand::patch, &PanelContentBand::x, &PanelContentBand::y,
                  &PanelContentBand::width, &PanelContentBand::height, &PanelContentBand::firstRow,
                  &PanelContentBand::rows, &PanelContentBand::coded> {};
template <> struct Codec<PanelContentPart>
    : FieldsCodec<PanelContentPart, &PanelContentPart::generation, &PanelContentPart::pixelWidth,
                  &PanelContentPart::pixelHeight, &PanelContentPart::scale, &PanelContentPart::patchCount,
                  &PanelContentPart::part, &PanelContentPart::parts, &PanelContentPart::bands> {};

}  // namespace kestrune::remote

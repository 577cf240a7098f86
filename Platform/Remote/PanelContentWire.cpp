#include "Platform/Remote/PanelContentWire.hpp"

#include <algorithm>
#include <cstring>

namespace kestrune::remote {

namespace {

constexpr std::uint32_t runBit = 0x80000000u;
constexpr std::uint32_t countMask = 0x7fffffffu;

std::uint32_t wordAt(const std::uint8_t* bytes, std::size_t index) {
    std::uint32_t word;
    std::memcpy(&word, bytes + index * 4, 4);
    return word;
}

void appendWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                   static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
    out.insert(out.end(), bytes, bytes + 4);
}

std::uint32_t littleEndianAt(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

// A run is worth its head from three equal words on.
constexpr std::size_t shortestRun = 3;

}  // namespace

void PanelContentWire::codeRuns(std::span<const std::uint8_t> words, std::vector<std::uint8_t>& out) {
    const std::uint8_t* data = words.data();
    const std::size_t count = words.size() / 4;
    std::size_t i = 0;
    std::size_t stretchStart = 0;
    const auto flushStretch = [&](std::size_t end) {
        if (end == stretchStart) return;
        appendWord(out, static_cast<std::uint32_t>(end - stretchStart));
        out.insert(out.end(), data + stretchStart * 4, data + end * 4);
    };
    while (i < count) {
        const std::uint32_t word = wordAt(data, i);
        std::size_t end = i + 1;
        while (end < count && end - i < countMask && wordAt(data, end) == word) ++end;
        if (end - i >= shortestRun) {
            flushStretch(i);
            appendWord(out, runBit | static_cast<std::uint32_t>(end - i));
            appendWord(out, word);
            stretchStart = end;
        }
        i = end;
    }
    flushStretch(count);
}

bool PanelContentWire::decodeRuns(std::span<const std::uint8_t> coded, std::span<std::uint8_t> bytes) {
    const std::size_t words = bytes.size() / 4;
    std::size_t written = 0;
    std::size_t at = 0;
    while (at < coded.size()) {
        if (coded.size() - at < 4) return false;
        const std::uint32_t head = littleEndianAt(coded.data() + at);
        at += 4;
        const std::size_t count = head & countMask;
        if (count == 0 || count > words - written) return false;
        if (head & runBit) {
            if (coded.size() - at < 4) return false;
            std::uint8_t* target = bytes.data() + written * 4;
            for (std::size_t k = 0; k < count; ++k) std::memcpy(target + k * 4, coded.data() + at, 4);
            at += 4;
        } else {
            if ((coded.size() - at) / 4 < count) return false;
            std::memcpy(bytes.data() + written * 4, coded.data() + at, count * 4);
            at += count * 4;
        }
        written += count;
    }
    return written == words;
}

std::vector<PanelContentPart> PanelContentWire::cut(const PanelContent& content) {
    PanelContentPart shell;
    shell.generation = content.generation;
    shell.pixelWidth = content.pixelWidth;
    shell.pixelHeight = content.pixelHeight;
    shell.scale = content.scale;
    shell.patchCount = static_cast<std::uint32_t>(content.patches.size());
    std::vector<PanelContentPart> parts{shell};
    std::int64_t room = partPixels;
    for (std::uint32_t index = 0; index < content.patches.size(); ++index) {
        const PanelContentPatch& patch = content.patches[index];
        const std::int64_t width = std::max<std::int32_t>(patch.width, 1);
        std::int32_t row = 0;
        while (row < patch.height) {
            std::int64_t rows = std::min<std::int64_t>(patch.height - row, room / width);
            if (rows == 0) {
                parts.push_back(shell);
                room = partPixels;
                continue;
            }
            PanelContentBand band{index, patch.x, patch.y, patch.width, patch.height, row,
                                  static_cast<std::int32_t>(rows), {}};
            const auto rowBytes = static_cast<std::size_t>(patch.width) * 4;
            for (std::int64_t r = 0; r < rows; ++r) {
                const auto offset = static_cast<std::size_t>(row + r) * rowBytes;
                codeRuns(std::span<const std::uint8_t>(patch.bytes->data() + offset, rowBytes), band.coded);
            }
            parts.back().bands.push_back(std::move(band));
            room -= rows * width;
            row += static_cast<std::int32_t>(rows);
        }
    }
    for (std::uint32_t i = 0; i < parts.size(); ++i) {
        parts[i].part = i;
        parts[i].parts = static_cast<std::uint32_t>(parts.size());
    }
    return parts;
}

}  // namespace kestrune::remote

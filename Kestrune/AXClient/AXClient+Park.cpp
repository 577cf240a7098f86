#include "Kestrune/AXClient/AXClient.hpp"

#include <array>

namespace kestrune {

namespace {

const std::array<std::string, 2> parkFrameNames{"AXPosition", "AXSize"};

}  // namespace

std::optional<Rect> AXClient::readFrameForPark(const AXElement& element) {
    // The short time-out stays set until both values are decoded, so the
    // element's default is back only once the park's answer is complete.
    auto bracket = withTimeout(element);
    const AttributeDictionary attributes = copyMultipleAttributes(element, parkFrameNames);
    const auto position = attributes.find("AXPosition");
    const auto size = attributes.find("AXSize");
    if (position == attributes.end() || size == attributes.end()) return std::nullopt;
    auto origin = unpackValue<Point>(position->second);
    auto extent = unpackValue<Size>(size->second);
    if (!origin || !extent) return std::nullopt;
    return Rect(*origin, *extent);
}

}  // namespace kestrune

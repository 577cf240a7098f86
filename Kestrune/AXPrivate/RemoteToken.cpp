#include "Kestrune/AXPrivate/RemoteToken.hpp"

namespace kestrune {

namespace {

constexpr std::uint32_t tokenCode = 0x636F636F;

template <class T>
void putLittleEndian(RemoteToken& token, std::size_t at, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) token[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

RemoteToken remoteToken(Pid pid, std::uint64_t elementId) {
    RemoteToken token{};
    putLittleEndian(token, 0, static_cast<std::uint32_t>(pid));
    putLittleEndian(token, 4, std::uint32_t{0});
    putLittleEndian(token, 8, tokenCode);
    putLittleEndian(token, 12, elementId);
    return token;
}

}  // namespace kestrune

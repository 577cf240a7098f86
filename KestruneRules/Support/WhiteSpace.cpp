#include "KestruneRules/Support/WhiteSpace.hpp"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace kestrune::WhiteSpace {

namespace {

bool spaceSeparator(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }

template <class Blank>
std::string_view trimmedUTF8(std::string_view text, Blank blank) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !blank(static_cast<char32_t>(c))) break;
        start = next;
    }
    std::int32_t end = length;
    while (end > start) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !blank(static_cast<char32_t>(c))) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

}  // namespace

bool isSpaceOrNewline(char32_t c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
    const std::int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

bool isSpace(char32_t c) { return c == 0x09 || spaceSeparator(c); }

std::string_view trimmed(std::string_view text) { return trimmedUTF8(text, isSpaceOrNewline); }

std::string_view trimmedSpaces(std::string_view text) { return trimmedUTF8(text, isSpace); }

std::u16string_view trimmed(std::u16string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end) {
        std::size_t next = begin;
        UChar32 c = 0;
        U16_NEXT(text.data(), next, end, c);
        if (!isSpaceOrNewline(static_cast<char32_t>(c))) break;
        begin = next;
    }
    while (end > begin) {
        std::size_t previous = end;
        UChar32 c = 0;
        U16_PREV(text.data(), begin, previous, c);
        if (!isSpaceOrNewline(static_cast<char32_t>(c))) break;
        end = previous;
    }
    return text.substr(begin, end - begin);
}

}  // namespace kestrune::WhiteSpace

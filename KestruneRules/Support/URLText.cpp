#include "KestruneRules/Support/URLText.hpp"

#include "KestruneRules/Support/Graphemes.hpp"

namespace kestrune {

namespace {

bool urlAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool urlAsciiDigit(char c) { return c >= '0' && c <= '9'; }

int urlHexValue(char c) {
    if (urlAsciiDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A blank, a control character (C0, DEL, and C1 as UTF-8) or a stray "%".
bool urlRefused(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte <= 0x20 || byte == 0x7F) return true;
        if (byte == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return true;
        }
        if (byte == '%' && (i + 2 >= text.size() || urlHexValue(text[i + 1]) < 0 || urlHexValue(text[i + 2]) < 0))
            return true;
    }
    return false;
}

// Every escape is known to be well formed.
std::string urlDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            out += static_cast<char>(urlHexValue(text[i + 1]) * 16 + urlHexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool urlValidUTF8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Graphemes::sequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string urlLowerASCII(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::optional<URLText> URLText::parse(std::string_view text) {
    if (!urlValidUTF8(text) || urlRefused(text)) return std::nullopt;
    URLText url;
    std::string_view rest = text;
    if (!rest.empty() && urlAsciiLetter(rest[0])) {
        std::size_t i = 1;
        while (i < rest.size() && (urlAsciiLetter(rest[i]) || urlAsciiDigit(rest[i]) || rest[i] == '+' ||
                                   rest[i] == '.' || rest[i] == '-'))
            ++i;
        if (i < rest.size() && rest[i] == ':') {
            url.scheme = std::string(rest.substr(0, i));
            rest.remove_prefix(i + 1);
        }
    }
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    if (const std::size_t query = rest.find('?'); query != std::string_view::npos) rest = rest.substr(0, query);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t end = rest.find('/');
        std::string_view authority = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
        std::string_view host = authority;
        if (host.starts_with('[')) {
            const std::size_t close = host.find(']');
            if (close == std::string_view::npos) return std::nullopt;
            host = host.substr(0, close + 1);
        } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
            host = host.substr(0, colon);
        }
        if (!host.empty()) url.host = urlLowerASCII(host);
    }
    url.path = urlDecoded(rest);
    if (!urlValidUTF8(url.path)) return std::nullopt;
    std::string_view path = url.path;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view piece = path.substr(0, slash);
        if (!piece.empty()) url.pathComponents.emplace_back(piece);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return url;
}

}  // namespace kestrune

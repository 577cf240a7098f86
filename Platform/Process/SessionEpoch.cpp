#include "Platform/Process/SessionEpoch.hpp"

#include <fstream>
#include <string_view>

namespace kestrune {

namespace {

std::optional<std::string> firstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    if (line.empty()) return std::nullopt;
    return line;
}

// Well-formed UTF-8 kept; every byte of an ill-formed sequence becomes U+FFFD.
std::string repairedUTF8(std::string_view bytes) {
    std::string out;
    std::size_t i = 0;
    auto continuation = [&](std::size_t at) {
        return at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80;
    };
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        if (lead < 0x80) length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
        bool ok = length > 0;
        for (std::size_t k = 1; ok && k < length; ++k) ok = continuation(i + k);
        if (ok && length == 3) {
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            ok = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second > 0x9F);
        }
        if (ok && length == 4) {
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            ok = !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second > 0x8F);
        }
        if (ok) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

}  // namespace

SessionIdentifiers SessionIdentifiers::read(ProcessInfo& processInfo, Graphics& graphics) {
    SessionIdentifiers ids;
    if (auto buffer = processInfo.bootSessionUUID()) {
        const auto* begin = reinterpret_cast<const char*>(buffer->data());
        const std::string_view all(begin, buffer->size());
        // A value that fills the buffer may have been cut short; unreadable.
        if (const auto zero = all.find('\0'); zero != std::string_view::npos)
            ids.bootSession = repairedUTF8(all.substr(0, zero));
    }
    if (auto session = graphics.sessionDictionary()) {
        if (const PlistDictionary* dictionary = session->asDictionary()) {
            if (auto it = dictionary->find("CGSSessionUniqueSessionUUID"); it != dictionary->end()) {
                if (const std::string* text = it->second.asString()) ids.loginSession = *text;
                else if (auto number = it->second.integerReading()) ids.loginSession = std::to_string(*number);
                else if (auto whole = it->second.unsignedReading()) ids.loginSession = std::to_string(*whole);
            }
        }
    }
    return ids;
}

SessionIdentifiers SessionIdentifiers::system() {
    SessionIdentifiers ids;
    ids.bootSession = firstLine("/proc/sys/kernel/random/boot_id");
    ids.loginSession = firstLine("/proc/self/sessionid");
    if (ids.loginSession == "4294967295") ids.loginSession.reset();
    return ids;
}

std::string currentSessionEpoch(const SessionIdentifiers& identifiers) {
    auto part = [](const std::optional<std::string>& id) {
        return id && !id->empty() && id->find(':') == std::string::npos ? *id : std::string("?");
    };
    return part(identifiers.bootSession) + ":" + part(identifiers.loginSession);
}

}  // namespace kestrune

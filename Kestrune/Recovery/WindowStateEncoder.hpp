#pragma once

// The stored form of the window state memory (its payload's JSON), made again
// a second after each change. Most records stay as they were between two
// writes: the text of each is kept with the record it was made from and
// reused while that record is unchanged. The result is the text the whole
// payload encodes to.

#include "KestruneRules/Admission/WindowStateRecord.hpp"
#include "KestruneRules/Lanes/LaneBoardRecord.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace kestrune {

class WindowStateEncoder {
public:
    /// The payload's text, its boards left out when there are none; absent
    /// when any part does not encode.
    std::optional<std::string> encode(const std::string& epoch,
                                      const std::map<std::uint32_t, WindowStateRecord>& entries,
                                      const std::map<std::string, LaneBoardRecord>& boards);

private:
    struct Member {
        WindowStateRecord record;
        /// `id,{...}`, as the pair stands in the payload's "entries".
        std::string text;
    };
    std::map<std::uint32_t, Member> entries_;
};

}  // namespace kestrune

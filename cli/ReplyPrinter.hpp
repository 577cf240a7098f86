#pragma once

// Prints one reply of the control protocol: the JSON line as received (--json)
// or a short readable form. Returns the exit status: 0 for a success reply, 1
// for an error reply or a reply that does not read as the method's record.

#include <iosfwd>
#include <string>
#include <string_view>

namespace kestrune {

struct ReplyPrinter {
    static int print(std::string_view method, const std::string& line, bool json, std::ostream& out,
                     std::ostream& err);
};

}  // namespace kestrune

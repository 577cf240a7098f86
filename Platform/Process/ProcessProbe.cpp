#include "Platform/Process/ProcessProbe.hpp"

namespace kestrune {

std::string_view toString(ProcessProbe probe) {
    switch (probe) {
        case ProcessProbe::exists: return "exists";
        case ProcessProbe::noSuchProcess: return "noSuchProcess";
        case ProcessProbe::otherError: return "otherError";
    }
    return "otherError";
}

std::optional<ProcessProbe> parseProcessProbe(std::string_view text) {
    for (ProcessProbe probe : {ProcessProbe::exists, ProcessProbe::noSuchProcess, ProcessProbe::otherError})
        if (toString(probe) == text) return probe;
    return std::nullopt;
}

}  // namespace kestrune

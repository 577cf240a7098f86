#pragma once

// A project name that once named a desktop, with the application whose
// window gave it; kept by the manager so that the name can stick.

#include <string>

namespace kestrune {

struct RememberedProject {
    std::string name;
    std::string bundleID;
    friend bool operator==(const RememberedProject&, const RememberedProject&) = default;
};

}  // namespace kestrune

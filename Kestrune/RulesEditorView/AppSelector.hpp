#pragma once

// The Application cell of a rules row: a pull-down of the running
// applications and the bundle identifier field. Choosing an application
// writes its identifier, then its name; typing writes the identifier as
// typed (absent when empty), then clears the name, so a name taken from the
// chooser lasts until the identifier is typed over.

#include "Kestrune/Preferences/AppChoice.hpp"
#include "Kestrune/Views/ViewBinding.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/AppRules/AppRule.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kestrune {

struct AppSelector {
    static constexpr const char* menuHelp = "Choose a running app";
    static constexpr const char* placeholder = "com.example.App";
    static constexpr double spacing = 6;

    std::string id;
    ViewBinding<AppRule> rule;
    /// Shared with every row; none: an empty menu.
    std::shared_ptr<const std::vector<AppChoice>> runningApps;
    double width = 160;

    std::string menuID() const { return id + ".menu"; }
    std::string fieldID() const { return id + ".field"; }
    static void choose(const ViewBinding<AppRule>& rule, const AppChoice& choice);
    static void type(const ViewBinding<AppRule>& rule, std::string text);
    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune

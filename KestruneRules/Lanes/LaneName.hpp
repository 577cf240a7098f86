#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrune {

/// Naming rules of a lane: its tag, the application that names it by default
/// and how a rename request is judged.
struct LaneName {
    enum class TagMode { hidden, glyphAndName, nameOnly };

    struct Tag {
        /// The lane's own name, else its default name.
        std::string name;
        std::optional<std::string> storedName;
        /// "Strip " and the lane's position.
        std::string defaultName;
        TagMode mode = TagMode::hidden;
        std::string accessibleName;
        friend bool operator==(const Tag&, const Tag&) = default;
    };

    struct App {
        std::string bundleID;
        std::string name;
        friend bool operator==(const App&, const App&) = default;
    };

    /// Store this name; absent clears it so the lane shows its default name again.
    struct Set {
        std::optional<std::string> name;
        friend bool operator==(const Set&, const Set&) = default;
    };
    struct Unchanged {
        friend bool operator==(const Unchanged&, const Unchanged&) = default;
    };
    /// A Smart Strip lane cannot be left without a name.
    struct Refused {
        friend bool operator==(const Refused&, const Refused&) = default;
    };
    using Rename = std::variant<Set, Unchanged, Refused>;

    static constexpr double textMinRowHeight = 18;
    static constexpr double rowInset = 3;
    static constexpr double captionSpace = 14;
    static constexpr double maxOutlineOutset = 2;

    /// `position` counts from 1 for the first lane.
    static Tag tag(bool isSmart, const std::optional<std::string>& smartName,
                   const std::optional<std::string>& storedName, int64_t position);
    static double tileHeight(double rowHeight);
    /// `apps` holds one entry per window of the lane, in window order.
    static std::optional<App> defaultApp(const std::vector<App>& apps, const std::optional<std::string>& preferred);
    static Rename rename(std::string_view entered, std::string_view currentName, bool isSmart);
};

std::string_view toString(LaneName::TagMode mode);
std::optional<LaneName::TagMode> parseTagMode(std::string_view text);

}  // namespace kestrune

#pragma once

// What a save panel (NSSavePanel) shows: its texts, the name it proposes,
// the kinds of file it allows and the folder it opens in.

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct SavePanelRequest {
    std::string title;
    std::string message;
    /// The confirm button's title.
    std::string prompt;
    /// The proposed file name.
    std::string nameFieldStringValue;
    /// allowedContentTypes, by their file extension ("zip").
    std::vector<std::string> allowedContentTypes;
    /// The folder it opens in; none: the platform's choice.
    std::optional<std::string> directory;
    friend bool operator==(const SavePanelRequest&, const SavePanelRequest&) = default;
};

}  // namespace kestrune

#pragma once

// What the window preview popover draws: the window's picture fitted into
// the largest size of "previews.size" (or, without one, the application's
// icon or a blank rounded square), over a header of the icon, the title and,
// for a frame captured earlier, a "last seen" badge; on the panel
// background in a rounded rectangle with a thin border, always dark. A value
// rebuilt by its controller whenever what it shows changes; the host reports
// its laid-out size to `onSized` and the pointer entering and leaving it to
// `onHover`. Main thread.

#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewImage.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Workspace/Image.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kestrune {

struct WindowPreviewPopover {
    static constexpr const char* staleTooltip = "Showing a previously captured frame.";
    static constexpr double padding = 6;
    static constexpr double spacing = 4;
    static constexpr double cornerRadius = 9;

    std::string title;
    std::string appName;
    std::optional<Image> icon;
    std::optional<Image> image;
    bool stale = false;
    double maxWidth = 430;
    double maxHeight = 310;
    std::function<void(double, double)> onSized;
    std::function<void(bool)> onHover;
    /// The system's major version: the border's colour follows it.
    int osMajor = 26;

    /// The picture fitted into `maxWidth` × `maxHeight`, its aspect kept
    /// (1.6 for a picture less than a pixel high).
    Size pictureSize() const;
    /// The placeholder's side without a picture.
    double placeholderSide() const;
    /// The tree, its root `id`.
    ViewNode build(const std::string& id, ViewImageCache& images, const TextSystem& text) const;
};

}  // namespace kestrune

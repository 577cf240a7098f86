#pragma once

// The status box of the curtain's plates and covers: one centred label on a
// dark rounded box, and for a cover the display's screenshot under it, the
// box centred on it. A value; `build()` gives the tree a panel draws.
// `CurtainPanel` is a plate's or cover's panel drawing one. Main thread.

#include "Kestrune/Overlays/HUDPanel.hpp"
#include "Kestrune/Overlays/HUDPanelContent.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <memory>
#include <optional>
#include <string>

namespace kestrune {

struct CurtainStatusBox {
    struct Font {
        double size = 28;
        FontWeight weight = FontWeight::medium;
        friend bool operator==(const Font&, const Font&) = default;
    };
    /// The label keeps at least this much from each side of the box.
    static constexpr double labelInset = 16;
    static constexpr double cornerRadius = 14;

    std::string text;
    Font font;
    double width = 440;
    double height = 128;
    /// A cover's screenshot (an image node) and its size in points; the box
    /// sits centred on it.
    std::optional<ViewNode> backdrop = std::nullopt;
    Size backdropSize = {};

    ViewNode build() const;
};

class ProcessContext;

class CurtainPanel {
public:
    CurtainPanel(ProcessContext& context, const PanelOptions& options, CurtainStatusBox box);
    CurtainPanel(const CurtainPanel&) = delete;
    CurtainPanel& operator=(const CurtainPanel&) = delete;

    PanelId id() const { return panel_.id(); }
    const CurtainStatusBox& box() const { return box_; }
    HUDPanelContent& content() { return content_; }
    /// A new status text in this font, drawn at the next commit point; the
    /// same text and font hand no new pixels.
    void retitle(const std::string& text, CurtainStatusBox::Font font);
    /// Draws what changed and hands it to the panel now.
    void displayNow();
    /// Draws at this scale (a cover at its screenshot's) in place of the backing scale.
    void setScale(double scale);

private:
    HUDPanel panel_;
    CurtainStatusBox box_;
    HUDPanelContent content_;
};

}  // namespace kestrune

#pragma once

// The status menu's quick-settings section: a header that says what the
// window manager is doing with the one action that fits, and rows for the
// minimap, the focused window's centring, where new windows open, float,
// limelight and the outline. The rows are views hosted in menu items
// (MenuBoxViews); a "Layout" submenu of plain items mirrors them for the
// keyboard and VoiceOver. Both show the same inputs; the box decides
// nothing and reports each action through its callbacks, which the
// controller assigns. Main thread.

#include "Kestrune/MenuBar/MenuBoxModel.hpp"
#include "Kestrune/Views/DrawnImage.hpp"
#include "Kestrune/Views/Menu.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "KestruneRules/Minimap/MenuHeaderState.hpp"
#include "KestruneRules/Minimap/MinimapMenuMode.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"
#include "KestruneRules/Strip/StripPlacement.hpp"
#include "Platform/Process/AccentColor.hpp"
#include "Platform/Workspace/Image.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class ViewHost;

class MenuBox {
public:
    using FocusedWindow = MenuBoxInputs::FocusedWindow;
    using Inputs = MenuBoxInputs;

    /// One choice of a row's segments and of the Layout submenu.
    template <class T>
    struct Choice {
        T value;
        std::string title;
        std::string tooltip;
    };
    struct HeaderContent {
        std::string glyph;
        std::string status;
        std::optional<std::string> detail;
        std::optional<std::string> action;
        std::string tooltip;
        friend bool operator==(const HeaderContent&, const HeaderContent&) = default;
    };
    /// The rows' kinds, by the hosting view they live in.
    enum class RowKind { header, minimap, centering, placement, floatWindow, limelight, outline };

    static const std::array<Choice<MinimapMenuMode>, 3> modeChoices;
    static const std::array<Choice<CenteringMode>, 3> centeringChoices;
    static const std::array<Choice<StripPlacement::PlacementMode>, 2> placementChoices;

    static constexpr double rowWidth = 330;
    static constexpr double headerHeight = 52;
    static constexpr double headerTallHeight = 104;
    static constexpr double minimapHeight = 64;
    static constexpr double pictureRowHeight = 82;
    static constexpr double switchRowHeight = 30;
    /// Every hosted row's tool-tip rectangle: the header's tallest height.
    static constexpr Rect toolTipRect{0, 0, rowWidth, headerTallHeight};
    static constexpr Size pictureSize{54, 20};

    static inline const std::string customModeNote = "Custom settings. Change them in Minimap & Switcher.";
    static inline const std::string pausedNote = "Off while Kestrune is paused.";
    static inline const std::string limelightHelp = "Dim everything except the focused window.";
    static inline const std::string outlineHelp = "Draw a coloured outline around the focused window.";

    static HeaderContent headerContent(const MenuHeaderState& state);
    /// Whether the row of `kind` reads an input that differs between the two:
    /// a change rebuilds and redraws only the rows it touches.
    static bool rowReadsChange(RowKind kind, const Inputs& before, const Inputs& after);
    static std::string minimapHelp(const Inputs& inputs);
    static std::string floatHelp(const Inputs& inputs);
    /// "Float “" + the title + "”", a title over 28 characters cut to 27 and "…".
    static std::string floatTitle(const FocusedWindow& window);
    /// A title over 28 characters as its first 27 and "…".
    static std::string shortTitle(const std::string& title);

    /// The choice pictures, y up within `rect`.
    static void drawCentering(GraphicsContext& context, CenteringMode mode, const ViewColor& accent,
                              const ViewColor& muted, const Rect& rect);
    static void drawPlacement(GraphicsContext& context, StripPlacement::PlacementMode mode, const ViewColor& accent,
                              const ViewColor& muted, const Rect& rect);
    /// A 54 × 20 picture drawn on demand by `draw` with the accent of the
    /// moment, the muted grey and the image's bounds.
    using PictureDrawing = std::function<void(GraphicsContext&, const ViewColor& accent, const ViewColor& muted, const Rect&)>;
    std::shared_ptr<const DrawnImage> choicePicture(PictureDrawing draw) const;
    /// The system grey at 0.55.
    static constexpr ViewColor muted{142.0 / 255, 142.0 / 255, 147.0 / 255, 0.55};

    MenuBox();
    ~MenuBox();
    MenuBox(const MenuBox&) = delete;
    MenuBox& operator=(const MenuBox&) = delete;

    // --- Assigned by the controller; a missing one makes its action do nothing.
    std::function<void(const MenuHeaderState&)> onHeaderAction;
    std::function<void(bool)> onMinimap;
    std::function<void(MinimapMenuMode)> onMinimapMode;
    std::function<void(CenteringMode)> onCentering;
    std::function<void(StripPlacement::PlacementMode)> onPlacement;
    std::function<void()> onFloat;
    std::function<void()> onOutline;
    std::function<void()> onLimelight;
    /// The system accent as the pictures and controls draw it; blue when unset.
    std::function<SRGBColor()> accentColor;
    /// The running application's icon for the header row; none leaves its slot empty.
    std::optional<Image> appIcon;

    const std::shared_ptr<MenuBoxModel> model = std::make_shared<MenuBoxModel>();
    const std::shared_ptr<MenuItem> headerAction = MenuItem::make({});
    const std::shared_ptr<MenuItem> headerTitle = MenuItem::sectionHeader("Kestrune");
    const std::shared_ptr<MenuItem> minimapItem = MenuItem::make("Show Minimap");
    std::vector<std::shared_ptr<MenuItem>> modeItems;
    std::vector<std::shared_ptr<MenuItem>> centeringItems;
    std::vector<std::shared_ptr<MenuItem>> placementItems;
    const std::shared_ptr<MenuItem> floatItem = MenuItem::make("Float Focused Window");
    const std::shared_ptr<MenuItem> outlineItem = MenuItem::make("Outline Focused Window");
    const std::shared_ptr<MenuItem> limelightItem = MenuItem::make("Limelight");
    /// Every item of the Layout submenu after `headerAction`.
    std::vector<std::shared_ptr<MenuItem>> layoutChoiceItems;
    /// The separator and the six rows under the header row.
    std::vector<std::shared_ptr<MenuItem>> hostedLayoutRows;
    std::shared_ptr<MenuItem> headerItem;
    std::map<const ViewHost*, RowKind> rowKinds;
    std::optional<Inputs> lastInputs;

    /// Appends the section to `menu`, its rows laid out with `text`; answers
    /// the trailing separator. Once.
    std::shared_ptr<MenuItem> install(Menu& menu, const TextSystem& text);
    /// Applies `inputs`; nothing when they equal the last applied.
    void update(const Inputs& inputs);
    /// As the menu opens: applies everything, sizes the header row and hides
    /// what the inputs leave out.
    void reload(const Inputs& inputs);
    /// The help of the hosted row in `view` at `point`, measured from the
    /// row's top-left corner; empty for a view that hosts no row.
    std::string tooltip(const ViewHost& view, Point point) const;
    /// Item properties written so far (an equal update writes none).
    std::uint64_t applied() const { return applied_; }

    // --- The items' actions (and the rows', through the model).
    void headerClicked();
    void minimapClicked();
    void modeClicked(std::int64_t tag);
    void centeringClicked(std::int64_t tag);
    void placementClicked(std::int64_t tag);
    void floatClicked();
    void outlineClicked();
    void limelightClicked();

    /// The accent now, as the views draw it.
    ViewColor accent() const;

private:
    std::shared_ptr<MenuItem> hostRow(RowKind kind, std::string title, double height, std::function<ViewNode()> build,
                                      const TextSystem& text);
    std::shared_ptr<MenuItem> makeLayoutItem();
    void apply(const Inputs& inputs);
    /// The hosted rows that read what changed since `before` draw the model's inputs again.
    void refreshRows(const Inputs& before);
    void setTitle(MenuItem& item, const std::string& title);
    void setState(MenuItem& item, MenuItemState state);
    void setEnabled(MenuItem& item, bool enabled);
    void setToolTip(MenuItem& item, const std::string& toolTip);

    std::uint64_t applied_ = 0;
    std::vector<std::shared_ptr<ViewHost>> hosts_;
    /// The item hosting each of hosts_, in the same order.
    std::vector<std::weak_ptr<MenuItem>> hostItems_;
    /// What the items' actions hold weakly.
    std::shared_ptr<int> target_ = std::make_shared<int>(0);
    /// What the model holds weakly.
    std::shared_ptr<MenuBox*> self_ = std::make_shared<MenuBox*>(this);
};

}  // namespace kestrune

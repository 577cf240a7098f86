/*
 * Builds a fixed-width card as a view tree and shows it in a HUD panel. The constructor turns the
 * windows into display copy, sizes the panel from that copy and gives the panel's content a
 * closure that calls the static `content`, which lays out the title, body, rows and OK button.
 * Panel and card both take their size from `height`, so they agree as long as neither computes its
 * own. `show` places the panel and orders it front, or runs the OK action when there is no screen.
 * OK runs only the supplied action, so hiding the card is left to whoever calls `orderOut`.
 */
#include "Kestrune/Recovery/StuckWindowsWarningPanel.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Views/UX.hpp"

#include <string>
#include <utility>

namespace kestrune {

namespace {

constexpr double headlineSize = 13;
constexpr double calloutSize = 12;
constexpr double buttonPaddingX = 14;
constexpr double buttonPaddingY = 3;
constexpr double buttonRadius = 5;
// 420 - 2 * 16 = 388 points, the room left between the card's side paddings.
constexpr double textWidth = StuckWindowsWarningPanel::width - 2 * StuckWindowsWarningPanel::padding;
/// The flat push button's face on the dark card.
constexpr ViewColor buttonFace{1, 1, 1, 0.18};

// The accessibility label carries the whole text, so a row cut to one line on screen still has its
// full name there.
ViewNode line(std::string id, const std::string& text, double size, FontWeight weight, ViewColor colour,
              bool wraps) {
    ViewNode node;
    node.kind = ViewNode::Kind::text;
    node.id = std::move(id);
    ViewText content{{TextRun{text, size, weight, 0}}, textWidth};
    content.wraps = wraps;
    // A row of another application's name and title stays one line, cut at the end.
    if (!wraps) content.lineLimit = 1;
    node.text = std::move(content);
    node.foreground = colour;
    node.accessibility.label = text;
    return node;
}

// The tap action sits on the padded stack, not on the label, so the padding belongs to the button
// too. `pressOK` finds this node by the id "stuck-warning.ok"; renaming it here alone would turn
// `pressOK` into a no-op.
ViewNode okButton(std::function<void()> onOK) {
    ViewNode label;
    label.kind = ViewNode::Kind::text;
    label.id = "stuck-warning.ok.label";
    label.text = ViewText{{TextRun{"OK", headlineSize, FontWeight::regular, 0}}, std::nullopt};
    label.foreground = UX::primary;

    ViewNode button;
    button.kind = ViewNode::Kind::hstack;
    button.id = "stuck-warning.ok";
    button.padding = {buttonPaddingY, buttonPaddingX, buttonPaddingY, buttonPaddingX};
    button.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, buttonRadius, buttonFace, std::nullopt, 0, {}});
    button.children.push_back(std::move(label));
    button.accessibility.identifier = "stuck-warning.ok";
    button.accessibility.label = "OK";
    button.accessibility.traits = {AccessibilityTrait::button};
    button.onTap = std::move(onOK);
    return button;
}

}  // namespace

// With five rows and a `more` line this gives 150 + 20 * 6 = 270; with no rows and no `more` it
// stays 150.
double StuckWindowsWarningPanel::height(const ExitHandBackWarning::Copy& copy) {
    const std::size_t lines = copy.rows.size() + (copy.more ? 1 : 0);
    return baseHeight + lineHeight * static_cast<double>(lines);
}

ViewNode StuckWindowsWarningPanel::content(const ExitHandBackWarning::Copy& copy, int osMajor,
                                           std::function<void()> onOK) {
    const bool glass = osMajor >= glassMajor;
    const ViewColor secondary = UX::resolvedColor(UX::textStyle(UX::TextLevel::secondary, osMajor));
    const double cardHeight = height(copy);

    ViewNode stack;
    stack.kind = ViewNode::Kind::vstack;
    stack.id = "stuck-warning.card";
    stack.alignment = ViewNode::Alignment::topLeading;
    stack.spacing = spacing;
    stack.padding = {padding, padding, padding, padding};
    stack.fixedWidth = width;
    stack.fixedHeight = cardHeight;
    stack.children.push_back(line("stuck-warning.title", copy.title, headlineSize, FontWeight::semibold, UX::primary,
                                  true));
    stack.children.push_back(line("stuck-warning.body", copy.body, calloutSize, FontWeight::regular, secondary, true));
    for (std::size_t i = 0; i < copy.rows.size(); ++i)
        stack.children.push_back(line("stuck-warning.row." + std::to_string(i), copy.rows[i], calloutSize,
                                      FontWeight::regular, UX::primary, false));
    if (copy.more)
        stack.children.push_back(
            line("stuck-warning.more", *copy.more, calloutSize, FontWeight::regular, secondary, false));
    // This spacer takes the height left over by the text, which keeps the button row at the bottom
    // of the card.
    ViewNode space;
    space.kind = ViewNode::Kind::spacer;
    space.id = "stuck-warning.space";
    space.fillsHeight = true;
    stack.children.push_back(std::move(space));
    ViewNode buttons;
    buttons.kind = ViewNode::Kind::hstack;
    buttons.id = "stuck-warning.buttons";
    buttons.fillsWidth = true;
    // Placed before the button, this spacer pushes OK to the trailing edge.
    ViewNode leading;
    leading.kind = ViewNode::Kind::spacer;
    buttons.children.push_back(std::move(leading));
    buttons.children.push_back(okButton(std::move(onOK)));
    stack.children.push_back(std::move(buttons));

    // On macOS 26 the fill drops to 0.85 opacity and the border uses `white16`; on 25 the fill
    // keeps its default opacity and the border is `white24`.
    ViewShape face{ShapeKind::roundedRect, cornerRadius, UX::panelBase, std::nullopt, 0, {}};
    if (glass) face.opacity = glassOpacity;
    stack.backgrounds.push_back(face);
    ViewShape border{ShapeKind::roundedRect, cornerRadius, std::nullopt, glass ? UX::white16 : UX::white24,
                     borderWidth, {}};
    stack.overlays.push_back(border);

    ViewNode root;
    root.kind = ViewNode::Kind::zstack;
    root.id = "stuck-warning";
    root.fixedWidth = width;
    root.fixedHeight = cardHeight;
    root.children.push_back(std::move(stack));
    return root;
}

// Members initialise in the order the class declares them: `copy` must stay ahead of `panel`,
// whose height is computed from it. `content_` is declared last, so it is destroyed before the
// panel it was built on.
StuckWindowsWarningPanel::StuckWindowsWarningPanel(ProcessContext& context,
                                                   const std::vector<ExitHandBackWarning::Window>& windows,
                                                   std::function<void()> ok)
    : copy(ExitHandBackWarning::copy(windows, maxRows)),
      onOK(std::move(ok)),
      panel(std::make_unique<HUDPanel>(context.host().panels(), Rect{0, 0, width, height(copy)})),
      context_(context) {
    const int osMajor = context.host().processInfo().osVersion().major;
    // The button holds only the action, not the panel, so the tree never keeps it alive.
    content_ = std::make_unique<HUDPanelContent>(
        context, *panel, [copy = copy, osMajor, action = onOK] { return content(copy, osMajor, action); }, width);
}

// The main screen is preferred, then the first one listed.
void StuckWindowsWarningPanel::show() {
    Workspace& workspace = context_.host().workspace();
    std::optional<Screen> screen = workspace.mainScreen();
    if (!screen) {
        const auto screens = workspace.screens();
        if (!screens.empty()) screen = screens.front();
    }
    // Without a screen nobody could press OK, so the action runs here and a caller waiting for it
    // still proceeds. An empty `onOK` is skipped.
    if (!screen) {
        if (onOK) onOK();
        return;
    }
    // The panel is created at the origin, so it is placed before it is ordered front.
    panel->placeTopCenter(*screen, topInset);
    context_.host().panels().orderFrontRegardless(panel->id());
}

// Only hides the panel; the panel and its content stay alive, so `show` can be called again.
void StuckWindowsWarningPanel::orderOut() { context_.host().panels().orderOut(panel->id()); }

bool StuckWindowsWarningPanel::visible() const { return context_.host().panels().isVisible(panel->id()); }

// Sends a left press and release at the button's centre through the view's own event handling,
// instead of calling `onOK` directly. Nothing happens when the tree has no such button.
void StuckWindowsWarningPanel::pressOK() {
    ViewHost& view = content_->view();
    const PlacedNode* button = view.find("stuck-warning.ok");
    if (!button) return;
    // The centre is copied out first, so `button` is not read again once the events may have
    // changed the tree.
    const Point centre{button->frame.midX(), button->frame.midY()};
    (void)view.handle(PanelPointerEvent{PanelPointerEvent::Kind::leftDown, centre, 0, 1});
    (void)view.handle(PanelPointerEvent{PanelPointerEvent::Kind::leftUp, centre, 0, 1});
}

}  // namespace kestrune

/*
 * Builds a block's header as a tree of nodes and keeps the finished tree from one rebuild to the
 * next while its inputs compare equal. The body asks keptHeader, which either calls header
 * directly or goes through the DesktopBlockHeader in the block's shared state, whose startBuild
 * has to run before each rebuild. The title row is built from the pill and the buttons, or from
 * the rename row while the model edits this space. Taps go back to the model: some by its own
 * calls, others by hooks that are tested before use.
 */
#include "Kestrune/SwitcherView/DesktopBlock.hpp"

#include "Kestrune/SwitcherView/Caret.hpp"
#include "Kestrune/SwitcherView/SwitcherText.hpp"
#include "Kestrune/Views/UX.hpp"
#include "KestruneRules/DesktopNaming/DesktopLabel.hpp"

#include <utility>

// A block's header: its name in a pill with the auto-named badge, the
// current marker and the round buttons, or while it is renamed the drawn
// field of the model's draft; the summary; the chip rows. The header never
// takes the keyboard: the model edits the draft and the header draws it.

namespace kestrune {
namespace {

ViewColor headerLevel(UX::TextLevel level, int osMajor) { return UX::resolvedColor(UX::textStyle(level, osMajor)); }

ViewShape headerCapsule() {
    ViewShape shape;
    shape.kind = ShapeKind::capsule;
    shape.continuousCorners = true;
    return shape;
}

ViewNode headerSymbol(const std::string& name, double size, FontWeight weight, ViewColor colour) {
    ViewNode symbol;
    symbol.kind = ViewNode::Kind::symbol;
    symbol.symbol = name;
    symbol.symbolSize = size;
    symbol.symbolWeight = weight;
    symbol.foreground = colour;
    return symbol;
}

/// Blank after trimming spaces, tabs and line breaks.
bool headerBlank(const std::string& text) {
    // An empty string has no such character either, so it counts as blank and header adds no
    // summary line for it.
    return text.find_first_not_of(" \t\n\r\v\f") == std::string::npos;
}

}  // namespace

// A block without a space is never selected; testing spaceID first also keeps the dereference
// valid.
bool DesktopBlock::isSelected() const { return spaceID && model.selectedID() == SwitcherItemID::desktop(*spaceID); }

bool DesktopBlock::isHighlighted() const {
    return spaceID && model.highlighted().contains(SwitcherItemID::desktop(*spaceID));
}

// The first test matters: without a space, an empty spaceID would equal an empty editing id, and
// the block would count as renamed while nothing is being edited.
bool DesktopBlock::inRename() const { return spaceID && model.editingSpaceID() == spaceID; }

ViewNode DesktopBlock::header(const std::string& id) const {
    ViewNode header;
    header.id = id + "-header";
    header.kind = ViewNode::Kind::vstack;
    header.alignment = ViewNode::Alignment::topLeading;
    header.spacing = 4;
    header.fillsWidth = true;
    header.children.push_back(titleRow(id));
    const bool renaming = inRename();
    // The summary stays away during a rename and when it holds nothing but white space, so no
    // empty line takes up height.
    if (!renaming && summary && !headerBlank(*summary)) {
        ViewNode line = switcherLine(*summary, 11, FontWeight::regular, headerLevel(UX::TextLevel::secondary, osMajor));
        line.id = id + "-summary";
        // The 7 matches the side padding titlePill adds when there is a space, so the summary
        // starts at the same x as the name. Without a space the pill has no padding and neither
        // has this line.
        line.padding = {0, spaceID ? 7.0 : 0.0, 0, 0};
        header.children.push_back(std::move(line));
    }
    // In search mode the minimized and floating windows appear here as chips; in jump mode body
    // draws the same two lists as a row of cards instead.
    if (!renaming && model.mode() == SwitcherJump::Mode::search && (!minimized.empty() || !floating.empty()))
        header.children.push_back(chipRows(id));
    return header;
}

ViewNode DesktopBlock::keptHeader(const std::string& id) const {
    // The draft, its selection and the two window lists are not among the inputs below. A header
    // that shows them is therefore built every time, as a kept one would go on showing old
    // content.
    const bool chips = model.mode() == SwitcherJump::Mode::search && (!minimized.empty() || !floating.empty());
    if (!state || inRename() || chips) return header(id);
    // Whatever header reads outside a rename and the chips has to be represented here. A value
    // left out could change while the inputs still compare equal, and the old header would stay on
    // screen.
    DesktopBlockHeader::Inputs in;
    in.id = id;
    in.model = &model;
    in.label = label;
    in.customName = customName;
    in.nameIsAI = nameIsAI;
    in.summary = summary;
    in.isCurrent = isCurrent;
    in.displayUUID = displayUUID;
    in.spaceID = spaceID;
    in.isFullscreen = isFullscreen;
    in.osMajor = osMajor;
    in.accent = accent.current();
    in.reduceMotion = reduceMotion;
    in.selected = isSelected();
    in.highlighted = isHighlighted();
    // The same test headerButtons makes for its close button, so a space entering or leaving
    // closableSpaces brings a new header with the right buttons.
    in.closable = displayUUID && spaceID && model.closableSpaces.contains(*spaceID);
    // The lookup comes before the build, and a hit skips header altogether. On a miss the new tree
    // is shared between the keeper and the node returned here.
    if (auto kept = state->header.find(in)) return keptNode(std::move(kept));
    auto made = std::make_shared<ViewNode>(header(id));
    std::shared_ptr<const ViewNode> shared = std::move(made);
    state->header.keep(std::move(in), shared);
    return keptNode(std::move(shared));
}

// A hit needs the first question since startBuild, inputs kept earlier, and equality with the new
// ones. The exchange sets asked_ on a miss too, so a second caller in the same rebuild gets null
// even right after the first one's keep.
std::shared_ptr<const ViewNode> DesktopBlockHeader::find(const Inputs& inputs) {
    // A block built twice in one rebuild builds its second header anew.
    if (std::exchange(asked_, true) || !inputs_ || !(*inputs_ == inputs)) return nullptr;
    // Marks the header as used in this rebuild, which is what lets it survive the next startBuild.
    taken_ = true;
    return header_;
}

// Replaces what was held, so there is one header at most. It counts as taken at once: a header
// just built must last until the next rebuild can ask for it.
void DesktopBlockHeader::keep(Inputs inputs, std::shared_ptr<const ViewNode> header) {
    inputs_ = std::move(inputs);
    header_ = std::move(header);
    taken_ = true;
}

// Has to run before the first find of a rebuild. Say rebuild 1 keeps a header and rebuild 2 shows
// the rename row: find is not called, taken_ stays false, and the start of rebuild 3 drops the
// header.
void DesktopBlockHeader::startBuild() {
    // One the last rebuild neither took nor built goes.
    if (!taken_) {
        inputs_.reset();
        header_.reset();
    }
    taken_ = false;
    asked_ = false;
}

ViewNode DesktopBlock::titleRow(const std::string& id) const {
    if (inRename()) return renameRow(id);
    ViewNode row;
    row.id = id + "-title-row";
    row.kind = ViewNode::Kind::hstack;
    row.spacing = 6;
    row.fillsWidth = true;
    // Badge, name, marker, spacer and buttons at most: none moved twice.
    row.children.reserve(5);
    // A custom name that normalizes to nothing is not shown by displayName, so it gets no badge
    // either, even with nameIsAI set.
    const std::optional<std::string> named = customName ? DesktopLabel::normalized(*customName) : std::nullopt;
    if (nameIsAI && named) {
        ViewNode badge = headerSymbol("sparkles", 9, FontWeight::regular, headerLevel(UX::TextLevel::secondary, osMajor));
        badge.id = id + "-auto-named";
        badge.helpText = autoNamedHelp;
        row.children.push_back(std::move(badge));
    }
    row.children.push_back(titlePill(id));
    if (isCurrent) {
        ViewNode marker;
        marker.id = id + "-current";
        marker.kind = ViewNode::Kind::hstack;
        marker.spacing = 3;
        marker.children.push_back(headerSymbol("smallcircle.filled.circle", 7, FontWeight::regular, accent.current()));
        marker.children.push_back(
            switcherLine("current", 10, FontWeight::regular, headerLevel(UX::TextLevel::secondary, osMajor)));
        row.children.push_back(std::move(marker));
    }
    ViewNode spacer;
    // Takes the free width between the name and the buttons, which pushes the buttons to the
    // trailing edge; 8 is kept even when the row is tight.
    spacer.kind = ViewNode::Kind::spacer;
    spacer.minWidth = 8;
    row.children.push_back(std::move(spacer));
    // The buttons act on a space id, so a block without one has none, and neither has a fullscreen
    // one.
    if (spaceID && !isFullscreen) {
        ViewNode buttons;
        buttons.id = id + "-buttons";
        buttons.kind = ViewNode::Kind::hstack;
        buttons.spacing = 4;
        buttons.children = headerButtons(id, *spaceID);
        row.children.push_back(std::move(buttons));
    }
    return row;
}

// Selected wins over highlighted in both the text colour and the plate: a block that is both shows
// white text on the full tint. One that is neither gets no plate at all, but the capsule still
// bounds its clicks.
ViewNode DesktopBlock::titlePill(const std::string& id) const {
    const bool selected = isSelected();
    const bool highlighted = isHighlighted();
    const ViewColor tint = accent.current();
    ViewNode pill = switcherLine(displayName(), 13, FontWeight::semibold,
                                 selected      ? UX::white
                                 : highlighted ? tint
                                               : headerLevel(UX::TextLevel::primary, osMajor));
    pill.id = id + "-name";
    if (spaceID) pill.padding = {2, 7, 2, 7};
    ViewShape plate = headerCapsule();
    if (selected) plate.fill = tint;
    else if (highlighted) plate.fill = UX::accent14.resolved(accent);
    if (plate.fill) pill.backgrounds = {plate};
    pill.hitShape = ShapeKind::capsule;
    if (spaceID) {
        // The tap holds the model's address and a copy of the space id, not this block, which may
        // be gone by the time of the click. The model must outlive the node.
        SwitcherModel* m = &model;
        pill.onTap = [m, space = *spaceID] { m->clickSelectDesktop(space); };
    }
    if (!reduceMotion) pill.styleAnimation = UX::quickEaseOut;
    return pill;
}

ViewNode DesktopBlock::renameRow(const std::string& id) const {
    // An empty draft is never drawn as selected, whatever the model says: it shows the label as a
    // faint placeholder, with the caret.
    const bool allSelected = model.fieldSelected() && !model.nameDraft().empty();
    const bool placeholder = model.nameDraft().empty();
    ViewNode text = switcherLine(placeholder ? label : model.nameDraft(), 13, FontWeight::semibold,
                                 headerLevel(placeholder ? UX::TextLevel::tertiary : UX::TextLevel::primary, osMajor));
    text.id = id + "-draft";
    if (allSelected) {
        text.padding = {0, 2, 0, 2};
        ViewShape highlight = switcherRounded(3);
        highlight.fill = withOpacity(accent.current(), 0.35);
        text.backgrounds = {highlight};
    }
    // Long drafts are cut rather than growing the row.
    text.sharesRowSpace = true;
    ViewNode field;
    field.id = id + "-rename-field";
    field.kind = ViewNode::Kind::hstack;
    field.spacing = 1;
    field.padding = {3, 7, 3, 7};
    field.sharesRowSpace = true;
    ViewShape back = switcherRounded(6);
    back.fill = UX::white10;
    ViewShape edge = switcherRounded(6);
    edge.stroke = UX::white24;
    edge.strokeWidth = 0.75;
    field.backgrounds = {back};
    field.overlays = {edge};
    field.children.push_back(std::move(text));
    // The caret stands after the whole text, as no position inside the draft is drawn. With
    // everything selected the highlight takes its place.
    if (!allSelected) {
        ViewNode caret = Caret{!reduceMotion, 15}.body(accent.current());
        caret.id = id + "-caret";
        field.children.push_back(std::move(caret));
    }
    ViewNode row;
    row.id = id + "-rename-row";
    row.kind = ViewNode::Kind::hstack;
    row.spacing = 6;
    row.fillsWidth = true;
    row.children.push_back(std::move(field));
    ViewNode hint = switcherLine(renameHint, 9, FontWeight::medium, headerLevel(UX::TextLevel::tertiary, osMajor));
    hint.id = id + "-rename-hint";
    row.children.push_back(std::move(hint));
    ViewNode spacer;
    spacer.kind = ViewNode::Kind::spacer;
    row.children.push_back(std::move(spacer));
    return row;
}

std::vector<ViewNode> DesktopBlock::headerButtons(const std::string& id, SpaceId space) const {
    std::vector<ViewNode> buttons;
    // Rename and suggest are there every time, clear and close on a condition: four at most, so
    // the vector never grows.
    buttons.reserve(4);
    const std::string name = displayName();
    SwitcherModel* m = &model;
    // The actions run long after this call, so they share ownership of a copy of the block instead
    // of pointing at this one.
    const auto self = std::make_shared<const DesktopBlock>(*this);
    // Hands over customName as it is stored, not the displayed name: a desktop without one starts
    // its rename from an empty optional, not from its label.
    buttons.push_back(headerButton(id + "-rename", "pencil", "Rename " + name,
                                   [m, space, raw = customName] { m->beginRename(space, raw); }, osMajor));
    buttons.push_back(headerButton(id + "-suggest", "wand.and.stars", "Suggest a name from this desktop's contents",
                                   [self, space] { self->suggestName(space); }, osMajor));
    // Offered under the same test displayName uses, so the button is there exactly when a custom
    // name is what the pill shows.
    if (customName && DesktopLabel::normalized(*customName))
        buttons.push_back(headerButton(id + "-clear-name", "eraser", "Clear custom name",
                                       [self, space] { self->clearName(space); }, osMajor));
    if (displayUUID && model.closableSpaces.contains(space))
        buttons.push_back(headerButton(id + "-close-all", "rectangle.stack.badge.minus", "Close all windows on " + name,
                                       [self, display = *displayUUID, space] { self->closeAllWindows(display, space); },
                                       osMajor));
    return buttons;
}

ViewNode DesktopBlock::headerButton(const std::string& id, const std::string& symbol, const std::string& help,
                                    std::function<void()> action, int osMajor) {
    ViewNode button = headerSymbol(symbol, 9, FontWeight::semibold, headerLevel(UX::TextLevel::secondary, osMajor));
    button.id = id;
    button.fixedWidth = 18;
    button.fixedHeight = 18;
    ViewShape disc;
    disc.kind = ShapeKind::circle;
    disc.fill = UX::white10;
    ViewShape ring;
    ring.kind = ShapeKind::circle;
    ring.stroke = UX::white14;
    ring.strokeWidth = 0.5;
    button.backgrounds = {disc};
    button.overlays = {ring};
    button.hitShape = ShapeKind::circle;
    button.helpText = help;
    // The action is taken by value and moved into the node, so the button owns whatever the
    // callback holds.
    button.onTap = std::move(action);
    return button;
}

void DesktopBlock::suggestName(SpaceId space) const {
    if (model.onSuggestName) model.onSuggestName(space);
}

// The hook hears of it first; the model's name is then cleared whether or not a hook is set.
void DesktopBlock::clearName(SpaceId space) const {
    if (model.onClearDesktopName) model.onClearDesktopName(space);
    model.setCustomName(std::nullopt, space);
}

void DesktopBlock::closeAllWindows(const std::string& display, SpaceId space) const {
    // Read at the time of the click, so a button built before floatsOnly was set does nothing
    // either.
    if (model.floatsOnly) return;
    if (model.onCloseAllWindows) model.onCloseAllWindows(display, space);
}

}  // namespace kestrune

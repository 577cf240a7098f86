/*
 * Shows the same layout settings twice, as hosted rows drawn in the status menu and as plain items
 * in a Layout submenu, and keeps both in step. `install` builds them; after that each new Inputs
 * goes through `update`, which stores it in the model, rebuilds the rows that read a changed field
 * and writes the submenu items. `reload` does the same without the check for equal inputs, and
 * also sets the header's height and hides what does not apply. The click handlers change no state
 * here: they call the owner's callbacks, and the submenu's check marks move when later Inputs
 * arrive.
 */
#include "Kestrune/MenuBar/MenuBox.hpp"

#include "Kestrune/MenuBar/MenuBoxViews.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "KestruneRules/Support/Graphemes.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kestrune {

// The position in this table matters: it is the tag of the submenu item, which `modeClicked` turns
// back into a value, and the number of the third of the row that `tooltip` finds under the
// pointer.
const std::array<MenuBox::Choice<MinimapMenuMode>, 3> MenuBox::modeChoices{{
    {MinimapMenuMode::pinned, "Pinned", "Always visible."},
    {MinimapMenuMode::peek, "Peek", "Appears as you move between windows, then hides."},
    {MinimapMenuMode::manual, "Manual", "Appears only when you show it, then hides after a moment."},
}};

// The centering row's pictures are made in this order too, and `apply` pairs submenu item i with
// entry i.
const std::array<MenuBox::Choice<CenteringMode>, 3> MenuBox::centeringChoices{{
    {CenteringMode::alwaysCenter, "Centered", "Keep the focused window in the middle of the screen."},
    {CenteringMode::fillToEdges, "Fill to Edges",
     "Center the focused window without leaving empty space at either end of the Strip."},
    {CenteringMode::edgePacked, "Packed",
     "Scroll only as far as needed to show the focused window, keeping its neighbours packed toward it."},
}};

// Two entries, so `tooltip` splits this row into halves instead of thirds.
const std::array<MenuBox::Choice<StripPlacement::PlacementMode>, 2> MenuBox::placementChoices{{
    {StripPlacement::PlacementMode::afterFocused, "After Focused Window",
     "New windows open right after the focused window."},
    {StripPlacement::PlacementMode::end, "At End of Strip", "New windows open at the end of the Strip."},
}};

// The values are the symbol, title, detail, action and tooltip. A state with a detail gets the
// tall header in `reload`; one without an action has its submenu header items hidden there.
MenuBox::HeaderContent MenuBox::headerContent(const MenuHeaderState& state) {
    const std::string warning = "exclamationmark.triangle.fill";
    switch (state.kind) {
        case MenuHeaderState::Kind::needsSeparateSpaces:
            // The setting is already on and only logging out remains, so this case offers no
            // action.
            if (state.separateSpaces == SeparateSpacesStatus::logOutToFinish)
                return {warning, "Log out to finish", "It's turned on. Log out and back in, then open Kestrune.",
                        std::nullopt, "Separate Spaces is turned on. Log out and back in to finish."};
            return {warning, "Needs Separate Spaces",
                    "Turn on \u201CDisplays have separate Spaces\u201D in Desktop & Dock \u203A Mission Control.",
                    "Open\u2026", "Kestrune needs Separate Spaces for each display. Click for the fix."};
        case MenuHeaderState::Kind::needsPermission:
            return {warning, "Needs permission",
                    "Kestrune can't move windows until you turn it on in Privacy & Security \u203A Device Control and "
                    "Data Access.",
                    "Allow\u2026", "Kestrune needs permission to move windows. Click for the fix."};
        case MenuHeaderState::Kind::configError:
            return {warning, "Config file has an error", std::nullopt, "Show\u2026",
                    "The config file has an error. Show it in Settings \u203A Advanced."};
        case MenuHeaderState::Kind::paused:
            return {"play.fill", "Paused", std::nullopt, "Resume", "Kestrune is paused. Windows are back under macOS."};
        // Leaves the switch for the return below, which also serves any value the cases do not
        // name.
        case MenuHeaderState::Kind::arranging: break;
    }
    return {"pause.fill", "Arranging windows", std::nullopt, "Pause Kestrune",
            "Pause Kestrune. Windows go back to macOS until you resume."};
}

// The pause note goes before everything else. A minimap that is on for some targets counts as on:
// with 1 of 3 the text offers to turn it off, which is what `minimapClicked` then asks for.
std::string MenuBox::minimapHelp(const Inputs& inputs) {
    if (inputs.paused) return pausedNote;
    return inputs.minimapEnabledTargets < 1 ? "Turn on the minimap." : "Turn off the minimap.";
}

std::string MenuBox::floatHelp(const Inputs& inputs) {
    if (inputs.paused) return pausedNote;
    return inputs.focused ? "Lift the focused window off the Strip so it floats above it. Turn off to put it back."
                          : "No window is focused.";
}

// Limits a title to 28 characters, counted as the user sees them. The text is made valid UTF-8
// first, because the offsets in `bounds` refer to that text and cut it between characters.
std::string MenuBox::shortTitle(const std::string& title) {
    const std::string valid = Graphemes::validUTF8(title);
    const auto bounds = Graphemes::bounds(valid);
    // bounds holds one more offset than there are characters.
    if (bounds.size() <= 29) return valid;
    // A title of 29 characters has 30 offsets; bounds[27] is where the 28th character starts, so
    // 27 characters and the ellipsis remain.
    return valid.substr(0, bounds[27]) + "\u2026";
}

std::string MenuBox::floatTitle(const FocusedWindow& window) {
    return "Float \u201C" + shortTitle(window.title) + "\u201D";
}

// Draws three bars, the focused window being the wide one in the accent colour. Centered puts them
// at x = 2, 16 and 40 with widths 12, 22 and 12, so the picture needs 52 points and a margin.
void MenuBox::drawCentering(GraphicsContext& context, CenteringMode mode, const ViewColor& accent,
                            const ViewColor& muted, const Rect& rect) {
    std::array<double, 3> widths{12, 22, 12};
    std::size_t lit = 1;
    if (mode == CenteringMode::fillToEdges) {
        widths = {22, 12, 12};
        lit = 0;
    } else if (mode == CenteringMode::edgePacked) {
        widths = {12, 12, 22};
        lit = 2;
    }
    double x = rect.minX() + 2;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        context.fillRoundedRect(Rect{x, rect.minY() + 3, widths[i], rect.height() - 6}, 2, i == lit ? accent : muted);
        x += widths[i] + 2;
    }
}

// Uses three slots, each 15 wide, at x = 2, 19 and 36. The focused window fills the first; the new
// window takes the second in the "after" mode and the third in the "end" mode, and the muted
// neighbour gets the slot left over.
void MenuBox::drawPlacement(GraphicsContext& context, StripPlacement::PlacementMode mode, const ViewColor& accent,
                            const ViewColor& muted, const Rect& rect) {
    const bool after = mode == StripPlacement::PlacementMode::afterFocused;
    const double y = rect.minY() + 3;
    const double h = rect.height() - 6;
    const double x = rect.minX() + 2;
    context.fillRoundedRect(Rect{x, y, 15, h}, 2, accent);
    context.fillRoundedRect(Rect{x + (after ? 34 : 17), y, 15, h}, 2, muted);
    // Half a point inwards, so that the 1 point outline stays within the 15 point slot instead of
    // spreading into the gaps.
    const Rect added = Rect{x + (after ? 17 : 34), y, 15, h}.insetBy(0.5, 0.5);
    context.strokeRoundedRect(added, 2, 1, accent, {2, 1.5}, 0);
}

std::shared_ptr<const DrawnImage> MenuBox::choicePicture(PictureDrawing draw) const {
    // The accent is read each time the picture is drawn.
    return DrawnImage::make(pictureSize, false, false, {},
                            [draw = std::move(draw), accentOf = accentColor](GraphicsContext& context, const Rect& rect) {
                                const SRGBColor colour = accentOf ? accentOf() : AccentColor::systemBlue;
                                draw(context, ViewColor{colour.red, colour.green, colour.blue, colour.alpha}, muted,
                                     rect);
                                return true;
                            });
}

ViewColor MenuBox::accent() const {
    const SRGBColor colour = accentColor ? accentColor() : AccentColor::systemBlue;
    return ViewColor{colour.red, colour.green, colour.blue, colour.alpha};
}

MenuBox::MenuBox() { model->setBox(self_); }

MenuBox::~MenuBox() = default;

// Wraps a view in a menu item and registers it for later refreshes. `hosts_` and `hostItems_` grow
// together, so one index names the same row in both, as `refreshRows` expects.
std::shared_ptr<MenuItem> MenuBox::hostRow(RowKind kind, std::string title, double height,
                                           std::function<ViewNode()> build, const TextSystem& text) {
    auto host = std::make_shared<ViewHost>(text, [] { return 0.0; });
    host->setRoot(std::move(build), rowWidth);
    // The key is the bare address of the host; `hosts_` holds on to the host, so the address stays
    // valid for the lookups in `refreshRows` and `tooltip`.
    rowKinds[host.get()] = kind;
    hosts_.push_back(host);
    // The title names the row in lists; the row draws its own.
    auto item = MenuItem::make(std::move(title));
    item->setView(host, height);
    hostItems_.push_back(item);
    // The menu neither highlights nor tracks it: the row takes its own clicks.
    item->setEnabled(false);
    return item;
}

namespace {

/// A choice picture as the rows show it: drawn once at 2 pixels a point.
ViewNode menuBoxPicture(const DrawnImage& picture, const TextSystem& text, ViewImageCache& images) {
    ViewSurface surface(picture.size, 2);
    {
        cairo_t* cr = cairo_create(surface.cairo());
        // The picture draws in points, and the scale spreads it over the doubled pixels; without
        // it the drawing would cover only a quarter of the surface.
        cairo_scale(cr, 2, 2);
        CairoGraphicsContext context(cr, picture.size.height, text);
        context.drawImage(picture, Rect{0, 0, picture.size.width, picture.size.height});
        cairo_destroy(cr);
    }
    ViewNode node = images.node(surface.image(), picture.size);
    // The size in the row is given in points, not in the pixels of the bitmap.
    node.fixedWidth = picture.size.width;
    node.fixedHeight = picture.size.height;
    return node;
}

}  // namespace

// Appends the header, the layout rows, a separator, the Layout item and a last separator, which it
// returns so that the caller can refer to it.
std::shared_ptr<MenuItem> MenuBox::install(Menu& menu, const TextSystem& text) {
    model->setBox(self_);
    const TextSystem* system = &text;
    // Shared with the header row's build function, so the cache lives on after this method
    // returns.
    auto images = std::make_shared<ViewImageCache>();
    // The pictures are drawn once here and kept by the rows' build functions, so a rebuild of a
    // row reuses them.
    std::vector<ViewNode> centeringPictures;
    for (const auto& choice : centeringChoices)
        centeringPictures.push_back(menuBoxPicture(
            *choicePicture([mode = choice.value](GraphicsContext& c, const ViewColor& a, const ViewColor& m,
                                                 const Rect& r) { drawCentering(c, mode, a, m, r); }),
            *system, *images));
    std::vector<ViewNode> placementPictures;
    for (const auto& choice : placementChoices)
        placementPictures.push_back(menuBoxPicture(
            *choicePicture([mode = choice.value](GraphicsContext& c, const ViewColor& a, const ViewColor& m,
                                                 const Rect& r) { drawPlacement(c, mode, a, m, r); }),
            *system, *images));

    // Read once for all rows, which therefore keep this tint. The submenu's pictures ask for the
    // accent again whenever they are drawn.
    const ViewColor tint = accent();
    // The build function reaches the box through a weak reference to the cell `self_`, so a row
    // that outlives the box finds nothing there and falls back to the normal height. The same
    // fallback applies while `headerItem` is not yet assigned, during its first creation.
    headerItem = hostRow(RowKind::header, "Kestrune", headerHeight,
                         [held = model, icon = appIcon, images, self = std::weak_ptr<MenuBox*>(self_)] {
                             const auto box = self.lock();
                             const double height =
                                 box && (*box)->headerItem ? (*box)->headerItem->viewHeight() : headerHeight;
                             return MenuBoxHeaderRow{held, icon, height}.node(*images);
                         },
                         text);
    menu.addItem(headerItem);
    // The separator belongs to this list so that `reload` hides it together with the rows;
    // otherwise a collapsed menu would show two separators in a row below the header.
    hostedLayoutRows = {
        MenuItem::separator(),
        hostRow(RowKind::minimap, "Minimap", minimapHeight, [held = model, tint] { return MenuBoxMinimapRow{held, tint}.node(); },
                text),
        hostRow(RowKind::centering, "Focused window", pictureRowHeight,
                [held = model, tint, pictures = std::move(centeringPictures)] {
                    return MenuBoxPictureRow{held, MenuBoxPictureRow::Kind::centering, tint, pictures}.node();
                },
                text),
        hostRow(RowKind::placement, "New windows open", pictureRowHeight,
                [held = model, tint, pictures = std::move(placementPictures)] {
                    return MenuBoxPictureRow{held, MenuBoxPictureRow::Kind::placement, tint, pictures}.node();
                },
                text),
        hostRow(RowKind::floatWindow, "Float focused window", switchRowHeight,
                [held = model, tint] { return MenuBoxSwitchRow{held, MenuBoxSwitchRow::Kind::floatWindow, tint}.node(); },
                text),
        hostRow(RowKind::limelight, "Limelight", switchRowHeight,
                [held = model, tint] { return MenuBoxSwitchRow{held, MenuBoxSwitchRow::Kind::limelight, tint}.node(); },
                text),
        hostRow(RowKind::outline, "Outline focused window", switchRowHeight,
                [held = model, tint] { return MenuBoxSwitchRow{held, MenuBoxSwitchRow::Kind::outline, tint}.node(); },
                text),
    };
    for (const auto& item : hostedLayoutRows) menu.addItem(item);
    menu.addItem(MenuItem::separator());
    menu.addItem(makeLayoutItem());
    auto trailing = MenuItem::separator();
    menu.addItem(trailing);
    return trailing;
}

// Builds the submenu from items the box keeps, so that `apply` can later write their titles,
// states and tooltips in place. The actions capture a bare `this` and must not run once the box is
// gone; each is registered with a weak reference to `target_`.
std::shared_ptr<MenuItem> MenuBox::makeLayoutItem() {
    auto submenu = std::make_shared<Menu>();
    // `apply` decides which items are enabled, so the menu must not work that out itself.
    submenu->autoenablesItems = false;
    const std::weak_ptr<const void> target = target_;
    const auto act = [&](MenuItem& item, std::function<void(MenuBox&, MenuItem&)> run) {
        item.setAction(target, [this, run = std::move(run)](MenuItem& sender) { run(*this, sender); });
    };
    // The header's two items stay out of `layoutChoiceItems`: `reload` hides them when there is no
    // action, not when the menu collapses, so a state that needs fixing keeps its item here.
    submenu->addItem(headerTitle);
    act(*headerAction, [](MenuBox& box, MenuItem&) { box.headerClicked(); });
    submenu->addItem(headerAction);

    // This list and the three choice lists are emptied before they are filled, so that building
    // the item again leaves no entries from the previous submenu.
    layoutChoiceItems.clear();
    const auto add = [&](std::shared_ptr<MenuItem> item) {
        layoutChoiceItems.push_back(item);
        submenu->addItem(std::move(item));
    };
    add(MenuItem::separator());
    add(MenuItem::sectionHeader("Minimap"));
    act(*minimapItem, [](MenuBox& box, MenuItem&) { box.minimapClicked(); });
    add(minimapItem);
    modeItems.clear();
    for (std::size_t i = 0; i < modeChoices.size(); ++i) {
        auto item = MenuItem::make(modeChoices[i].title);
        // The click handler gets only the sender, so the tag carries the choice: Peek has tag 1
        // and leads back to modeChoices[1].
        item->setTag(static_cast<std::int64_t>(i));
        item->setToolTip(modeChoices[i].tooltip);
        act(*item, [](MenuBox& box, MenuItem& sender) { box.modeClicked(sender.tag()); });
        modeItems.push_back(item);
        add(item);
    }
    add(MenuItem::sectionHeader("Focused Window"));
    centeringItems.clear();
    for (std::size_t i = 0; i < centeringChoices.size(); ++i) {
        auto item = MenuItem::make(centeringChoices[i].title);
        item->setTag(static_cast<std::int64_t>(i));
        item->setToolTip(centeringChoices[i].tooltip);
        item->setImage(choicePicture([mode = centeringChoices[i].value](GraphicsContext& c, const ViewColor& a,
                                                                         const ViewColor& m, const Rect& r) {
            drawCentering(c, mode, a, m, r);
        }));
        act(*item, [](MenuBox& box, MenuItem& sender) { box.centeringClicked(sender.tag()); });
        centeringItems.push_back(item);
        add(item);
    }
    add(MenuItem::sectionHeader("New Windows Open"));
    placementItems.clear();
    for (std::size_t i = 0; i < placementChoices.size(); ++i) {
        auto item = MenuItem::make(placementChoices[i].title);
        item->setTag(static_cast<std::int64_t>(i));
        item->setToolTip(placementChoices[i].tooltip);
        item->setImage(choicePicture([mode = placementChoices[i].value](GraphicsContext& c, const ViewColor& a,
                                                                         const ViewColor& m, const Rect& r) {
            drawPlacement(c, mode, a, m, r);
        }));
        act(*item, [](MenuBox& box, MenuItem& sender) { box.placementClicked(sender.tag()); });
        placementItems.push_back(item);
        add(item);
    }
    add(MenuItem::separator());
    act(*floatItem, [](MenuBox& box, MenuItem&) { box.floatClicked(); });
    add(floatItem);
    act(*limelightItem, [](MenuBox& box, MenuItem&) { box.limelightClicked(); });
    add(limelightItem);
    act(*outlineItem, [](MenuBox& box, MenuItem&) { box.outlineClicked(); });
    // This text never varies and `apply` does not write it, so it is set here.
    outlineItem->setToolTip(outlineHelp);
    add(outlineItem);

    auto layout = MenuItem::make("Layout");
    layout->setSubmenu(submenu);
    layout->setToolTip("Minimap, focused window, new windows, float, limelight and outline.");
    return layout;
}

// This setter and the three after it compare first and write only a real difference, so repeated
// updates leave unchanged items alone. `applied_` counts the writes that were made.
void MenuBox::setTitle(MenuItem& item, const std::string& title) {
    if (item.title() == title) return;
    item.setTitle(title);
    ++applied_;
}

void MenuBox::setState(MenuItem& item, MenuItemState state) {
    if (item.state() == state) return;
    item.setState(state);
    ++applied_;
}

void MenuBox::setEnabled(MenuItem& item, bool enabled) {
    if (item.isEnabled() == enabled) return;
    item.setEnabled(enabled);
    ++applied_;
}

void MenuBox::setToolTip(MenuItem& item, const std::string& toolTip) {
    if (item.toolTip() == toolTip) return;
    item.setToolTip(toolTip);
    ++applied_;
}

void MenuBox::update(const Inputs& inputs) {
    // Equal inputs end here without touching the model, the rows or the items; `reload` clears
    // `lastInputs` to get past this check.
    if (lastInputs == inputs) return;
    lastInputs = inputs;
    // A copy, taken before the model changes: `refreshRows` needs the old values to compare with
    // the new ones.
    const Inputs before = model->inputs();
    // The rows are rebuilt only if the model reports a change, while the submenu items are checked
    // in either case.
    if (model->setInputs(inputs)) refreshRows(before);
    apply(inputs);
}

// Lists the fields each row depends on. A change of the focused window, for example, concerns the
// float row alone, while a change of `paused` concerns the minimap and float rows. A row that
// starts to read another field needs it added here, or it will keep showing the old value.
bool MenuBox::rowReadsChange(RowKind kind, const Inputs& before, const Inputs& after) {
    const Inputs& a = before;
    const Inputs& b = after;
    switch (kind) {
        case RowKind::header: return a.header != b.header;
        case RowKind::minimap:
            return a.paused != b.paused || a.minimapEnabledTargets != b.minimapEnabledTargets ||
                   a.minimapEnabledDisplays != b.minimapEnabledDisplays || a.displays != b.displays ||
                   a.minimapMode != b.minimapMode;
        case RowKind::centering: return a.centering != b.centering;
        case RowKind::placement: return a.placement != b.placement;
        case RowKind::floatWindow: return a.paused != b.paused || a.focused != b.focused;
        case RowKind::limelight: return a.limelight != b.limelight;
        case RowKind::outline: return a.outline != b.outline;
    }
    // A kind without a case counts as changed: an extra rebuild costs less than a stale row.
    return true;
}

void MenuBox::refreshRows(const Inputs& before) {
    const Inputs& after = model->inputs();
    for (std::size_t i = 0; i < hosts_.size(); ++i) {
        const auto kind = rowKinds.find(hosts_[i].get());
        // A host without a registered kind is rebuilt every time.
        if (kind != rowKinds.end() && !rowReadsChange(kind->second, before, after)) continue;
        hosts_[i]->rebuild();
        // The items are held weakly, so one that no longer exists is passed over.
        if (const auto item = i < hostItems_.size() ? hostItems_[i].lock() : nullptr) item->changed();
    }
}

// Writes the inputs into the submenu items. It changes titles, states, enabled flags and tooltips
// but hides nothing; that is left to `reload`.
void MenuBox::apply(const Inputs& inputs) {
    const HeaderContent content = headerContent(inputs.header);
    // Without an action the title becomes empty and the item is disabled.
    setTitle(*headerAction, content.action.value_or(std::string()));
    setEnabled(*headerAction, content.action.has_value());
    setToolTip(*headerAction, content.tooltip);

    // With three targets, 0 enabled gives off, 1 or 2 give mixed and 3 gives on. Zero is tested
    // first, so having no targets at all also gives off.
    setState(*minimapItem, inputs.minimapEnabledTargets < 1                      ? MenuItemState::off
                           : inputs.minimapEnabledTargets < inputs.minimapTargets ? MenuItemState::mixed
                                                                                   : MenuItemState::on);
    setEnabled(*minimapItem, !inputs.paused);
    setToolTip(*minimapItem, minimapHelp(inputs));

    // The lists are empty until the submenu has been built, so the loops check both sizes and
    // inputs that arrive earlier do no harm.
    for (std::size_t i = 0; i < modeItems.size() && i < modeChoices.size(); ++i) {
        // When the inputs carry no single mode, no choice is checked and every one explains itself
        // with the custom note.
        const bool on = inputs.minimapMode && *inputs.minimapMode == modeChoices[i].value;
        setState(*modeItems[i], on ? MenuItemState::on : MenuItemState::off);
        setToolTip(*modeItems[i], inputs.minimapMode ? modeChoices[i].tooltip : customModeNote);
    }
    for (std::size_t i = 0; i < centeringItems.size() && i < centeringChoices.size(); ++i)
        setState(*centeringItems[i],
                 centeringChoices[i].value == inputs.centering ? MenuItemState::on : MenuItemState::off);
    for (std::size_t i = 0; i < placementItems.size() && i < placementChoices.size(); ++i)
        setState(*placementItems[i],
                 placementChoices[i].value == inputs.placement ? MenuItemState::on : MenuItemState::off);

    if (inputs.focused) {
        setTitle(*floatItem, floatTitle(*inputs.focused));
        setState(*floatItem, inputs.focused->floating ? MenuItemState::on : MenuItemState::off);
        // During a pause the item still names the window and shows its state, but cannot be
        // chosen.
        setEnabled(*floatItem, !inputs.paused);
    } else {
        // Without a focused window the item must drop the last window's name and check mark, or it
        // would go on describing a window that no longer has the focus.
        setTitle(*floatItem, "Float Focused Window");
        setState(*floatItem, MenuItemState::off);
        setEnabled(*floatItem, false);
    }
    setToolTip(*floatItem, floatHelp(inputs));
    setState(*limelightItem, inputs.limelight ? MenuItemState::on : MenuItemState::off);
    setToolTip(*limelightItem, limelightHelp);
    setState(*outlineItem, inputs.outline ? MenuItemState::on : MenuItemState::off);
}

// Brings everything up to date even for equal inputs, then settles the header's height and which
// items are hidden. `update` alone leaves both as they are.
void MenuBox::reload(const Inputs& inputs) {
    lastInputs.reset();
    update(inputs);
    const HeaderContent content = headerContent(inputs.header);
    // The tall form makes room for the detail line: "Needs permission" has one, "Paused" does not.
    const double height = content.detail ? headerTallHeight : headerHeight;
    if (headerItem && headerItem->viewHeight() != height) {
        // The height is set before the rebuild because the header's build function reads it back
        // from the item.
        headerItem->setView(headerItem->view(), height);
        headerItem->view()->rebuild();
    }
    // One flag hides the hosted rows and the submenu's choices alike, so both presentations
    // collapse and return together.
    const bool collapsed = inputs.header.collapsesMenu();
    for (const auto& item : hostedLayoutRows) item->setHidden(collapsed);
    for (const auto& item : layoutChoiceItems) item->setHidden(collapsed);
    headerAction->setHidden(!content.action);
    // The title above the action has no use alone, so it follows the action.
    headerTitle->setHidden(headerAction->isHidden());
    // The mode choices make sense only with a minimap on. They are also in `layoutChoiceItems`, so
    // without this test the loop could show them again in a collapsed menu.
    if (!collapsed)
        for (const auto& item : modeItems) item->setHidden(inputs.minimapEnabledTargets == 0);
}

// Finds the help text from the row and the pointer's place in it, using the model's current
// inputs. A view that is not one of the rows gets an empty text.
std::string MenuBox::tooltip(const ViewHost& view, Point point) const {
    const auto found = rowKinds.find(&view);
    if (found == rowKinds.end()) return {};
    const Inputs& inputs = model->inputs();
    // The 302 points between the side paddings, shared by three segments.
    const auto segment = [&] {
        // Each segment is about 100.67 wide: x = 120 gives 106 / 100.67, so segment 1. Points in
        // the left padding come out at 0 and those in the right padding are held at 2; a value
        // that is not finite counts as 0, since it could not be converted to an index.
        const double at = std::trunc((point.x - 14) / (302.0 / 3));
        return static_cast<std::size_t>(std::clamp(std::isfinite(at) ? at : 0.0, 0.0, 2.0));
    };
    switch (found->second) {
        case RowKind::header: return headerContent(inputs.header).tooltip;
        case RowKind::minimap:
            // The part of the row with y below 30 belongs to the switch, the rest to the mode
            // choices.
            if (point.y < 30) return minimapHelp(inputs);
            if (!inputs.minimapMode) return customModeNote;
            return modeChoices[segment()].tooltip;
        case RowKind::centering: return centeringChoices[segment()].tooltip;
        case RowKind::placement: {
            // Two halves of 151 points: x = 100 gives 0 and the first choice, x = 170 gives 156 /
            // 151 and the second. The test for more than 0 also covers the paddings.
            const double at = std::trunc((point.x - 14) / 151);
            return placementChoices[at > 0 ? 1 : 0].tooltip;
        }
        case RowKind::floatWindow: return floatHelp(inputs);
        case RowKind::limelight: return limelightHelp;
        case RowKind::outline: return outlineHelp;
    }
    return {};
}

// Hands over the state the header shows now, so the owner can tell which action was meant.
void MenuBox::headerClicked() {
    if (onHeaderAction) onHeaderAction(model->inputs().header);
}

void MenuBox::minimapClicked() {
    // Asks for on only when no target has the minimap; from the mixed state a click asks for off
    // everywhere.
    if (onMinimap) onMinimap(model->inputs().minimapEnabledTargets == 0);
}

void MenuBox::modeClicked(std::int64_t tag) {
    // The range is checked while the tag is still signed, because −1 converted to an unsigned
    // index would become a huge number. A missing callback ends the click here as well; the next
    // two handlers follow the same pattern.
    if (tag < 0 || tag >= static_cast<std::int64_t>(modeChoices.size()) || !onMinimapMode) return;
    onMinimapMode(modeChoices[static_cast<std::size_t>(tag)].value);
}

void MenuBox::centeringClicked(std::int64_t tag) {
    if (tag < 0 || tag >= static_cast<std::int64_t>(centeringChoices.size()) || !onCentering) return;
    onCentering(centeringChoices[static_cast<std::size_t>(tag)].value);
}

void MenuBox::placementClicked(std::int64_t tag) {
    if (tag < 0 || tag >= static_cast<std::int64_t>(placementChoices.size()) || !onPlacement) return;
    onPlacement(placementChoices[static_cast<std::size_t>(tag)].value);
}

// Does not check for a pause or a missing focus itself; `apply` disables the submenu item in those
// cases.
void MenuBox::floatClicked() {
    if (onFloat) onFloat();
}

void MenuBox::outlineClicked() {
    if (onOutline) onOutline();
}

void MenuBox::limelightClicked() {
    if (onLimelight) onLimelight();
}

}  // namespace kestrune

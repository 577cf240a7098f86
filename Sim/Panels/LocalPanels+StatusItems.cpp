/*
 * Carries out a client's calls on its menu bar items and their menus. The items live in the World;
 * ownItem() lets a client reach its own alone, and a call on another's is journalled as "gone" or
 * "none". Menus go the same way: the World holds the open one, and its id and owner are matched
 * before it is closed. Frames are flipped from the World's coordinates on the way out.
 */
#include "Sim/Panels/LocalPanels.hpp"

#include "Sim/World/LineText.hpp"

#include <cmath>
#include <cstdio>

namespace kestrune::sim {

namespace {

/// A content as the journal names it: size, scale, patches and a hash of their pixels (FNV-1a).
std::string statusContentText(const PanelContent& content) {
    // Bytes are hashed in patch order with nothing between patches, and a patch without bytes adds
    // nothing. A content with no pixels therefore shows the starting value, cbf29ce484222325.
    std::uint64_t hash = 14695981039346656037ull;
    for (const auto& patch : content.patches)
        if (patch.bytes)
            for (const std::uint8_t byte : *patch.bytes) hash = (hash ^ byte) * 1099511628211ull;
    // Sixteen hex digits and the terminating zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::to_string(content.pixelWidth) + "x" + std::to_string(content.pixelHeight) + "@" +
           numberText(content.scale) + " " + std::to_string(content.patches.size()) + " patches #" + hex;
}

// Gives text such as ["Open", -, "More" ["Rename"]], where - is a separator and a submenu follows
// its item in brackets.
std::string menuTitlesText(const std::vector<MenuItemDescription>& items) {
    std::string text = "[";
    for (const auto& item : items) {
        // Skipping the item also leaves out its submenu.
        if (item.hidden) continue;
        // The text starts as "[", so a length above 1 means an item came before and a comma is
        // due. A row's title stands in for the item's own.
        text += (text.size() > 1 ? ", " : "") +
                (item.separator ? std::string("-") : quotedText(item.row ? item.row->title : item.title));
        if (!item.submenu.empty()) text += " " + menuTitlesText(item.submenu);
    }
    return text + "]";
}

std::string optionalQuoted(const std::optional<std::string>& text) { return text ? quotedText(*text) : "none"; }

}  // namespace

// The pointer leads into the World's own state, so writing through it changes the item; null
// covers both an unknown item and one of another process.
StatusItemState* LocalPanels::ownItem(StatusItemId item) {
    StatusItemState* state = world_.statusItem(item);
    return state && state->owner == caller_.pid ? state : nullptr;
}

std::optional<StatusItemId> LocalPanels::createStatusItem() {
    PlatformCall call(world_, caller_, "panel.createStatusItem", {});
    // The fault answers before addStatusItem, so a refused creation leaves no item in the World.
    if (call.hit(FaultEffectKind::null)) {
        call.finish("none");
        return std::nullopt;
    }
    const StatusItemId item = world_.addStatusItem(caller_.pid);
    call.finish("item " + std::to_string(item));
    return item;
}

// No length means a variable one. A refused length keeps the former one.
void LocalPanels::setStatusItemLength(StatusItemId item, std::optional<double> length) {
    PlatformCall call(world_, caller_, "panel.setStatusItemLength", {},
                      {std::to_string(item), length ? numberText(*length) : "variable"});
    StatusItemState* state = ownItem(item);
    // 0 is accepted; -1, infinity and NaN are refused.
    const bool usable = !length || (std::isfinite(*length) && *length >= 0);
    if (state && usable) state->length = length;
    call.finish(!state ? "gone" : usable ? "done" : "refused");
}

PanelContentStatus LocalPanels::setStatusItemContent(StatusItemId item, const PanelContent& content) {
    PlatformCall call(world_, caller_, "panel.setStatusItemContent", {},
                      {std::to_string(item), std::to_string(content.generation), statusContentText(content)});
    StatusItemState* state = ownItem(item);
    PanelContentStatus status = PanelContentStatus::gone;
    if (state) {
        // The content is checked by itself first, then against the one the item holds. The second
        // check is skipped after a refusal, so the first reason found is the status returned.
        auto refused = checkPanelContent(content);
        if (!refused) refused = checkPanelContentAgainst(content, state->content);
        status = refused.value_or(PanelContentStatus::accepted);
        // A refused content is not kept, so the next one is still compared with the last accepted.
        if (status == PanelContentStatus::accepted) world_.keepStatusItemContent(item, content);
    }
    call.finish(std::string(toString(status)));
    return status;
}

void LocalPanels::setStatusItemToolTip(StatusItemId item, const std::optional<std::string>& toolTip) {
    PlatformCall call(world_, caller_, "panel.setStatusItemToolTip", {}, {std::to_string(item), optionalQuoted(toolTip)});
    StatusItemState* state = ownItem(item);
    if (state) state->toolTip = toolTip;
    call.finish(state ? "done" : "gone");
}

void LocalPanels::setStatusItemAccessibility(StatusItemId item, const StatusItemAccessibility& accessibility) {
    PlatformCall call(world_, caller_, "panel.setStatusItemAccessibility", {},
                      {std::to_string(item), optionalQuoted(accessibility.label), optionalQuoted(accessibility.value),
                       std::to_string(accessibility.children.size()) + " children"});
    StatusItemState* state = ownItem(item);
    if (state) state->accessibility = accessibility;
    call.finish(state ? "done" : "gone");
}

std::optional<Rect> LocalPanels::statusItemFrame(StatusItemId item) {
    PlatformCall call(world_, caller_, "panel.statusItemFrame", FaultSubject{{"item", std::to_string(item)}},
                      {std::to_string(item)});
    std::optional<Rect> answer;
    // The fault subject names the item, so a fault can concern one item and leave the others. An
    // item the World gives no frame for answers none as well.
    if (ownItem(item) && !call.hit(FaultEffectKind::null))
        if (const auto frame = world_.statusItemFrame(item)) answer = world_.flipped(*frame);
    call.finish(answer ? rectText(*answer) : "none");
    return answer;
}

double LocalPanels::statusBarThickness() {
    PlatformCall call(world_, caller_, "panel.statusBarThickness", {});
    const double answer = world_.statusBarThickness();
    call.finish(numberText(answer));
    return answer;
}

void LocalPanels::setStatusItemEventHandler(StatusItemId item, PanelEventHandler handler) {
    PlatformCall call(world_, caller_, "panel.setStatusItemEventHandler", {},
                      {std::to_string(item), handler ? "true" : "false"});
    StatusItemState* state = ownItem(item);
    // The handler is wrapped so that events pass through deliverPanelEvent, whose result goes back
    // to the World.
    if (state && handler)
        world_.setStatusItemEventHandler(item, [handler = std::move(handler)](const PanelEvent& event) {
            return deliverPanelEvent(handler, event);
        });
    else if (state)
        world_.setStatusItemEventHandler(item, {});
    call.finish(state ? "done" : "gone");
}

std::optional<OpenMenuId> LocalPanels::showMenu(StatusItemId item, const MenuDescription& menu, MenuEventHandler handler) {
    PlatformCall call(world_, caller_, "panel.showMenu", {}, {std::to_string(item), menuTitlesText(menu.items)});
    // Ownership is tested before the World is asked, so a foreign item opens nothing and its
    // handler is dropped when this call returns.
    const auto open = ownItem(item) ? world_.showMenu(caller_.pid, item, menu, std::move(handler)) : std::nullopt;
    call.finish(open ? "menu " + std::to_string(*open) : "none");
    return open;
}

void LocalPanels::updateMenu(OpenMenuId menu, const MenuDescription& description) {
    PlatformCall call(world_, caller_, "panel.updateMenu", {}, {std::to_string(menu), menuTitlesText(description.items)});
    // The pid goes along, and the World says whether the update took place.
    const bool done = world_.updateMenu(caller_.pid, menu, description);
    call.finish(done ? "done" : "gone");
}

void LocalPanels::closeMenu(OpenMenuId menu) {
    PlatformCall call(world_, caller_, "panel.closeMenu", {}, {std::to_string(menu)});
    const auto& open = world_.openMenu();
    // Settled before closing, since `open` refers to the World's own record and closing may change
    // it. An id from an earlier menu does not close the one now open.
    const bool mine = open && open->id == menu && open->owner == caller_.pid;
    if (mine) world_.closeMenu(menu);
    call.finish(mine ? "done" : "gone");
}

}  // namespace kestrune::sim

/*
 * Finds the parts of a window's title bar and toolbar that are plain background or label, by
 * reading the window's accessibility tree. titleBarDragAreas joins the title label's frame with
 * the areas from toolbarDragAreas and converts both from global to window coordinates.
 * toolbarDragAreas gathers the frames that cover the toolbar band, leaves the geometry to
 * ToolbarDragAreas, and then adds the padding inside groups that layoutWrapper recognises. A
 * window child or toolbar child that cannot be read empties the toolbar result, because its
 * unknown frame could cover part of the band.
 */
#include "Kestrune/AXClient/AXClient.hpp"

#include "KestruneRules/Admission/ToolbarDragAreas.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// A toolbar group that only lays out its children: where it sits in the
// exclusion list, its frame and its children's frames.
struct Wrapper {
    // Slot of the group's own frame in the exclusion list of toolbarDragAreas. layoutWrapper
    // leaves it 0 and the caller sets it.
    std::size_t index = 0;
    Rect frame;
    std::vector<Rect> children;
};

// Reads what tells a toolbar group that only lays out its children from a
// control; absent when it is a control or any of that cannot be read.
std::optional<Wrapper> layoutWrapper(AXClient& client, const AXElement& group, const AXClient::RoleAndFrame& read) {
    const auto actions = client.actionNames(group);
    const auto attributes = client.attributeNames(group);
    // Tested against false below, so an absent answer counts like a focusable control and the
    // group stays excluded whole.
    std::optional<bool> focusSettable;
    {
        // The scope ends with this one read. Brackets on the same element must not overlap: the
        // inner one sets the time-out to 0 when it goes, not back to the outer value.
        auto bracket = client.withTimeout(group);
        focusSettable = client.isSettable(group, "AXFocused");
    }
    // A control that takes focus is excluded whole.
    if (focusSettable != false) return std::nullopt;
    Wrapper wrapper{0, read.frame, {}};
    for (const AXElement& child : client.children(group).value_or(std::vector<AXElement>{})) {
        auto frame = client.readRoleAndFrame(child, false);
        // One child without a frame rejects the group, since padding worked out without that child
        // could lie over it.
        if (!frame) return std::nullopt;
        wrapper.children.push_back(frame->frame);
    }
    // The spans point into the local vectors, which outlive the call below. An absent list stays
    // absent, so the rule can tell it from an empty one.
    const auto asSpan = [](const std::optional<std::vector<std::string>>& names) {
        return names ? std::optional<std::span<const std::string>>(*names) : std::nullopt;
    };
    if (!ToolbarDragAreas::isLayoutWrapper(read.role, asSpan(actions), asSpan(attributes),
                                           std::span<const Rect>(wrapper.children)))
        return std::nullopt;
    return wrapper;
}

}  // namespace

std::optional<std::vector<AXElement>> AXClient::children(const AXElement& element) {
    AXResult answer;
    {
        auto bracket = withTimeout(element);
        answer = services_.accessibility.copyAttribute(element, "AXChildren");
    }
    if (answer.error != axError::success || !answer.value || !answer.value->array()) return std::nullopt;
    std::vector<AXElement> out;
    out.reserve(answer.value->array()->size());
    for (const AXValue& child : *answer.value->array()) {
        // One entry that is not an element voids the whole list, so a caller does not take a list
        // with gaps for a complete one.
        if (!child.element()) return std::nullopt;
        out.push_back(*child.element());
    }
    return out;
}

std::optional<AXElement> AXClient::titleUIElement(const AXElement& window) {
    AXResult answer;
    {
        auto bracket = withTimeout(window);
        answer = services_.accessibility.copyAttribute(window, "AXTitleUIElement");
    }
    if (answer.error != axError::success || !answer.value || !answer.value->element()) return std::nullopt;
    return *answer.value->element();
}

std::optional<std::vector<std::string>> AXClient::actionNames(const AXElement& element) {
    auto bracket = withTimeout(element);
    return services_.accessibility.copyActionNames(element).names;
}

std::optional<std::vector<std::string>> AXClient::attributeNames(const AXElement& element) {
    auto bracket = withTimeout(element);
    return services_.accessibility.copyAttributeNames(element).names;
}

bool AXClient::hasNoChildren(const AXElement& element) {
    AXResult answer;
    {
        auto bracket = withTimeout(element);
        answer = services_.accessibility.copyAttribute(element, "AXChildren");
    }
    // A failed read or a value that is not a list gives false, so an unreadable element does not
    // pass for a leaf.
    return answer.error == axError::success && answer.value && answer.value->array() && answer.value->array()->empty();
}

std::optional<Rect> AXClient::titleElementFrame(const AXElement& window) {
    const auto title = titleUIElement(window);
    if (!title) return std::nullopt;
    std::optional<std::string> role;
    {
        auto bracket = withTimeout(*title);
        role = readString(*title, "AXRole");
    }
    // An absent role compares unequal to the text, so an unread role is rejected here too.
    if (role != "AXStaticText") return std::nullopt;
    const auto actions = actionNames(*title);
    // An empty action list passes, as does one holding just "AXPress". Another action, or a list
    // that cannot be read, disqualifies the title.
    if (!actions || std::any_of(actions->begin(), actions->end(), [](const auto& a) { return a != "AXPress"; }))
        return std::nullopt;
    if (!hasNoChildren(*title)) return std::nullopt;
    return readFrame(*title);
}

std::vector<Rect> AXClient::toolbarDragAreas(const AXElement& window) {
    const auto windowChildren = children(window);
    if (!windowChildren) return {};
    std::optional<std::pair<AXElement, Rect>> toolbar;
    int toolbars = 0;
    std::vector<RoleAndFrame> siblings;
    for (const AXElement& child : *windowChildren) {
        auto read = readRoleAndFrame(child, true);
        if (!read || !read->role) return {};
        if (*read->role == "AXToolbar") {
            ++toolbars;
            // A second toolbar replaces the first here, which does no harm because the count then
            // ends the method before either is used.
            toolbar.emplace(child, read->frame);
        } else {
            siblings.push_back(std::move(*read));
        }
    }
    // Past this test the optional holds the one toolbar, which the dereferences below rely on.
    if (toolbars != 1) return {};
    const Rect& band = toolbar->second;
    const auto toolbarChildren = children(toolbar->first);
    if (!toolbarChildren) return {};

    std::vector<Rect> excluded;
    // The role can be dereferenced because the loop above returned on a child without one. A
    // backdrop is left out of the exclusions, as it would otherwise hide the band it lies behind.
    for (const RoleAndFrame& sibling : siblings)
        if (!ToolbarDragAreas::isBackdrop(*sibling.role, sibling.frame, band)) excluded.push_back(sibling.frame);

    std::vector<Wrapper> wrappers;
    for (const AXElement& child : *toolbarChildren) {
        auto read = readRoleAndFrame(child, true);
        if (!read) return {};
        if (read->role == "AXGroup")
            if (auto wrapper = layoutWrapper(*this, child, *read)) {
                // Taken before the push below, so it names the slot the group's frame is about to
                // fill: with two siblings already excluded, the first toolbar child gets 2.
                wrapper->index = excluded.size();
                wrappers.push_back(std::move(*wrapper));
            }
        // A wrapper's frame is excluded like a control's; its free padding comes back in the
        // second pass below.
        excluded.push_back(read->frame);
    }

    std::vector<Rect> areas = ToolbarDragAreas::background(band, excluded);
    for (const Wrapper& wrapper : wrappers) {
        std::vector<Rect> others = excluded;
        // The group's own frame must go, or it would cover all of its padding. Erasing by index
        // leaves another element with an equal frame in place.
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(wrapper.index));
        for (const Rect& padding : ToolbarDragAreas::wrapperPadding(wrapper.frame, wrapper.children, band, others))
            areas.push_back(padding);
    }
    return areas;
}

std::vector<Rect> AXClient::titleBarDragAreas(const AXElement& window, const Rect& windowFrame) {
    std::vector<Rect> found;
    if (auto title = titleElementFrame(window)) found.push_back(*title);
    for (const Rect& area : toolbarDragAreas(window)) found.push_back(area);
    const Rect bounds{0, 0, windowFrame.width(), windowFrame.height()};
    std::vector<Rect> out;
    for (const Rect& area : found) {
        // With the window at (100, 50) and 800 wide, an area from x 80 to 300 becomes -20 to 200
        // after the shift and 0 to 200 after clipping.
        const Rect local = area.offsetBy(-windowFrame.minX(), -windowFrame.minY()).intersection(bounds);
        if (!local.isNull() && !local.isEmpty()) out.push_back(local);
    }
    return out;
}

}  // namespace kestrune

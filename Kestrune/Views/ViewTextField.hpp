#pragma once

// An editable one-line text field: its text (or the placeholder, dimmed, when
// empty), a border that shows keyboard focus, and the editing of key events
// that the owning panel hands it while it is the first responder. Every key
// that changes the text is reported; Return and Escape are handed back to
// the owner unedited.

#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Panels/PanelEvent.hpp"

#include <functional>
#include <string>

namespace kestrune {

struct ViewTextField {
    enum class Edit { none, changed, returnKey, escape };

    std::string id;
    std::string text;
    std::string placeholder;
    std::string accessibilityLabel;
    bool enabled = true;
    bool focused = false;
    double width = 200;
    double height = 24;
    double fontSize = 13;
    /// A click in the field: the owner makes it the first responder.
    std::function<void()> onFocus;

    /// Applies one key event to `text`: typed characters are appended
    /// (control characters dropped), Delete removes the last character.
    static Edit apply(std::string& text, const PanelEvent& event);
    ViewNode node() const;
};

}  // namespace kestrune

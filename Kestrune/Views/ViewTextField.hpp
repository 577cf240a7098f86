#pragma once

// An editable one-line text field: its text (or the placeholder, dimmed, when
// empty), a border that shows keyboard focus, and the editing of key events
// handed to it while it is the first responder. With a `binding`, the text
// is read from it and every edit is written to it (its setter may do more
// than store); with a `focus` binding, focus is two-way: the owner focuses
// it by setting true, and hears the window's focus chain give or take it.
// Return runs `onSubmit` and keeps focus; without one, Return and Escape go
// on to the window's default and cancel buttons. Typed text is kept as
// UTF-8 and never interpreted.

#include "Kestrune/Views/ViewBinding.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Panels/PanelEvent.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kestrune {

struct ViewTextField {
    enum class Edit { none, changed, returnKey, escape };
    enum class Alignment { leading, center, trailing };

    std::string id = {};
    std::string text = {};
    std::string placeholder = {};
    std::string accessibilityLabel = {};
    bool enabled = true;
    bool focused = false;
    /// Fixed.
    double width = 200;
    double height = 24;
    double fontSize = 13;
    /// A click in the field: the owner makes it the first responder.
    std::function<void()> onFocus = {};
    /// The text, read and written through it in place of `text`.
    std::optional<ViewBinding<std::string>> binding = {};
    /// Two-way focus, in place of `focused` and `onFocus`.
    std::optional<ViewBinding<bool>> focus = {};
    /// Return while focused; focus stays.
    std::function<void()> onSubmit = {};
    Alignment alignment = Alignment::leading;
    /// Digits of equal width.
    bool monospacedDigits = false;

    /// Applies one key event to `text`: typed characters are appended
    /// (control characters dropped), Delete removes the last character.
    static Edit apply(std::string& text, const PanelEvent& event);
    /// The dark panels' look.
    ViewNode node() const;
    ViewNode node(const ViewEnvironment& environment) const;
    /// What the field does with a key while focused, through its binding:
    /// an edit is written, Return submits; true when it took the key.
    bool key(const PanelEvent& event) const;
};

}  // namespace kestrune

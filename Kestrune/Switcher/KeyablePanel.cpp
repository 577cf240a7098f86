/*
 * Owns one platform panel and passes its events to optional callbacks in a fixed order. Key
 * equivalents and cancel have their own routes; everything else passes the repeated-press check,
 * then onBoardEvent, and then goes to the key methods or onEvent. Within the key routes the
 * quick-jump callbacks come before onKey, and an event they take goes no further.
 */
#include "Kestrune/Switcher/KeyablePanel.hpp"

#include <utility>

namespace kestrune {

std::shared_ptr<KeyablePanel> KeyablePanel::make(Panels& panels, const PanelOptions& options) {
    auto panel = std::make_shared<KeyablePanel>(panels, panels.create(options));
    // The handler holds the panel weakly, so registering it does not keep the panel alive; an
    // event arriving after its end is reported as not handled.
    std::weak_ptr<KeyablePanel> weak = panel;
    panels.setEventHandler(panel->id(), [weak](const PanelEvent& event) {
        const auto self = weak.lock();
        return self && self->receive(event);
    });
    return panel;
}

KeyablePanel::KeyablePanel(Panels& panels, PanelId id)
    : panels_(panels), id_(id), window_(panels.windowNumber(id)) {}

KeyablePanel::~KeyablePanel() { close(); }

void KeyablePanel::close() {
    // An explicit close is followed by the destructor's, so the second call must do nothing.
    if (closed_) return;
    closed_ = true;
    // The handler is removed first, so that closing cannot send events back into this object.
    panels_.setEventHandler(id_, {});
    panels_.close(id_);
}

bool KeyablePanel::receive(const PanelEvent& event) {
    // Key equivalents and the cancel action come to the window apart from its event dispatch.
    if (event.kind == PanelEvent::Kind::keyEquivalent) return performKeyEquivalent(event);
    if (event.kind == PanelEvent::Kind::cancelOperation) {
        cancelOperation();
        return true;
    }
    return sendEvent(event);
}

bool KeyablePanel::sendEvent(const PanelEvent& event) {
    if (event.kind == PanelEvent::Kind::leftDown) {
        // The same press delivered twice carries one timestamp.
        if (event.timestamp == lastPressTimestamp) return true;
        lastPressTimestamp = event.timestamp;
    }
    if (onBoardEvent && onBoardEvent(event)) return true;
    switch (event.kind) {
        case PanelEvent::Kind::keyDown: keyDown(event); return true;
        case PanelEvent::Kind::keyUp: keyUp(event); return true;
        default: return onEvent && onEvent(event);
    }
}

void KeyablePanel::keyDown(const PanelEvent& event) {
    if (onQuickJumpEvent && onQuickJumpEvent(event)) return;
    // A key with no switcher meaning is dropped here, yet sendEvent still reports it as handled.
    if (const auto key = SwitcherKey::from(event); key && onKey) onKey(*key);
}

void KeyablePanel::keyUp(const PanelEvent& event) {
    if (onKeyRelease) onKeyRelease(event.keyCode);
}

void KeyablePanel::cancelOperation() {
    if (onQuickJumpCancel && onQuickJumpCancel()) return;
    if (onKey) onKey(SwitcherKey{SwitcherKey::Cancel{}});
}

bool KeyablePanel::performKeyEquivalent(const PanelEvent& event) {
    if (onQuickJumpEvent && onQuickJumpEvent(event)) return true;
    const auto key = SwitcherKey::from(event);
    // Text typed with Command or Control held is no switcher key.
    if (key && !std::holds_alternative<SwitcherKey::Text>(key->value) && onKey) onKey(*key);
    // Answers true even when no callback wanted the key, so unused shortcuts end at this panel.
    return true;
}

}  // namespace kestrune

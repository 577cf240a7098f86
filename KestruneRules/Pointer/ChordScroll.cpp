#include "KestruneRules/Pointer/ChordScroll.hpp"

namespace kestrune {

KeyModifiers ChordScroll::keys(ZoomModifier extra) {
    switch (extra) {
        case ZoomModifier::shift: return KeyModifiers::shift;
        case ZoomModifier::control: return KeyModifiers::control;
        case ZoomModifier::command: return KeyModifiers::command;
    }
    return KeyModifiers::shift;
}

KeyModifiers ChordScroll::zoomModifiers(ChordModifierBase base, ZoomModifier extra) {
    const KeyModifiers mask = modifierKeys(base);
    const KeyModifiers added = keys(extra);
    return mask.unionWith(mask.isDisjoint(added) ? added : KeyModifiers::shift);
}

}  // namespace kestrune

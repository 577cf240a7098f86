#pragma once

// The colours the controls of a window draw with, for its appearance: the
// label colours, a control's fill and border, a text field's, a form
// group's, the window's own and the accent. Increase Contrast makes borders
// and dividers stronger; Reduce Transparency makes the translucent fills
// opaque.

#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

namespace kestrune {

struct ViewPalette {
    ViewColor text;
    ViewColor secondaryText;
    ViewColor tertiaryText;
    ViewColor controlFill;
    ViewColor controlBorder;
    ViewColor fieldFill;
    ViewColor fieldBorder;
    ViewColor groupFill;
    ViewColor separator;
    ViewColor window;
    ViewColor accent;
    /// Text and marks over the accent.
    ViewColor onAccent{1, 1, 1, 1};
    /// Behind selected text (selectedTextBackgroundColor): the accent, 30% over white or over a mid grey.
    ViewColor selectedTextBackground;
    /// How far a disabled control is dimmed.
    double disabledOpacity = 0.4;

    static ViewPalette of(const ViewEnvironment& environment) {
        ViewPalette p;
        const bool dark = environment.dark;
        const double border = environment.increasedContrast ? 2.2 : 1;
        const auto ink = [&](double alpha) { return dark ? ViewColor{1, 1, 1, alpha} : ViewColor{0, 0, 0, alpha}; };
        // The dark panels' label colours (UX) and their light counterparts.
        p.text = ink(dark ? 0.96 : 0.85);
        p.secondaryText = ink(dark ? 0.74 : 0.55);
        p.tertiaryText = ink(dark ? 0.52 : 0.3);
        p.fieldBorder = ink(std::min(0.7, (dark ? 0.24 : 0.2) * border));
        p.controlFill = dark ? ViewColor{1, 1, 1, 0.14} : ViewColor{1, 1, 1, 1};
        p.controlBorder = ink(std::min(0.6, 0.16 * border));
        p.fieldFill = dark ? ViewColor{0, 0, 0, 0.25} : ViewColor{1, 1, 1, 1};
        p.groupFill = dark ? ViewColor{1, 1, 1, 0.05} : ViewColor{1, 1, 1, 0.7};
        p.separator = ink(std::min(0.5, 0.1 * border));
        p.window = dark ? ViewColor{0.16, 0.16, 0.17, 1} : ViewColor{0.93, 0.93, 0.93, 1};
        p.accent = environment.accent.current();
        const double under = dark ? 89.0 / 255 : 1;
        const auto tinted = [&](double accent) { return under * 0.7 + accent * 0.3; };
        p.selectedTextBackground = {tinted(p.accent.red), tinted(p.accent.green), tinted(p.accent.blue), 1};
        if (environment.reduceTransparency) {
            // Opaque colours over the window's own.
            const auto over = [&](ViewColor top) {
                const double a = top.alpha;
                return ViewColor{p.window.red * (1 - a) + top.red * a, p.window.green * (1 - a) + top.green * a,
                                 p.window.blue * (1 - a) + top.blue * a, 1};
            };
            p.controlFill = over(p.controlFill);
            p.fieldFill = over(p.fieldFill);
            p.groupFill = over(p.groupFill);
        }
        return p;
    }
};

}  // namespace kestrune

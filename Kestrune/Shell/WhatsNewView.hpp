#pragma once

// What the what's-new window draws, as a description the views draw and tests
// read: a header with a star cluster and the title, one block per release
// (version, date, headline, sections with their kind's symbol and colour, one
// bulleted row per item) and a "Got it" button that Return presses.

#include "Kestrune/Shell/MarkdownRuns.hpp"
#include "Kestrune/Views/UX.hpp"
#include "KestruneRules/ReleaseNotes/ReleaseNote.hpp"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrune {

/// The platform's adaptive system colours the window uses.
enum class SystemColor { green };

/// A colour of the window: fixed, the accent, or a system colour.
using WhatsNewTint = std::variant<ViewColor, UX::AccentTint, SystemColor>;

struct WhatsNewText {
    std::vector<MarkdownRun> runs;
    double size = 13;
    FontWeight weight = FontWeight::regular;
    /// The rounded design of the system font.
    bool rounded = false;
    /// Letter tracking (points).
    double tracking = 0;
    /// Wraps over as many lines as it needs.
    bool wraps = false;
    WhatsNewTint colour = UX::textPrimary;
    friend bool operator==(const WhatsNewText&, const WhatsNewText&) = default;
};

struct WhatsNewSymbol {
    std::string name;
    double size = 13;
    FontWeight weight = FontWeight::regular;
    WhatsNewTint colour = UX::textPrimary;
    friend bool operator==(const WhatsNewSymbol&, const WhatsNewSymbol&) = default;
};

struct SectionBlock {
    ReleaseSection section;

    /// The symbol and colour of a kind, looked up in lower case.
    struct Style {
        std::string symbol;
        WhatsNewTint colour;
        friend bool operator==(const Style&, const Style&) = default;
    };
    static Style style(const std::string& kind);
    /// Each word of the kind with its first letter upper case, the rest lower.
    static std::string label(const std::string& kind);

    struct Row {
        WhatsNewText bullet;
        WhatsNewText item;
        friend bool operator==(const Row&, const Row&) = default;
    };
    struct Body {
        WhatsNewSymbol symbol;
        WhatsNewText label;
        std::vector<Row> rows;
        friend bool operator==(const Body&, const Body&) = default;
    };
    Body body() const;
};

struct ReleaseBlock {
    ReleaseNote release;

    struct Body {
        WhatsNewText version;
        std::optional<WhatsNewText> date;
        std::optional<WhatsNewText> headline;
        std::vector<SectionBlock> sections;
    };
    Body body() const;
};

struct WhatsNewView {
    std::vector<ReleaseNote> releases;
    std::function<void()> onClose;

    static constexpr double width = 480;
    static constexpr double height = 520;

    struct Button {
        std::string title;
        /// The default action: Return presses it.
        bool defaultAction = false;
        bool prominent = false;
    };
    struct Body {
        ViewColor background = UX::panelBase;
        WhatsNewSymbol headerSymbol;
        WhatsNewText title;
        ViewColor divider = UX::white14;
        std::vector<ReleaseBlock> blocks;
        Button button;
    };
    Body body() const;
    /// The button, or Return.
    void pressGotIt() const {
        if (onClose) onClose();
    }
};

}  // namespace kestrune

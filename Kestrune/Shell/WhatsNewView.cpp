/*
 * Turns release notes into plain value descriptions of text, symbols and rows, without drawing
 * anything. The work is layered: the window's body wraps each release in a block, a release's body
 * wraps each section in a block, and a section's body produces the final rows. Each layer copies
 * its data and leaves the next one unexpanded, so a caller asks every block for its own body.
 * Input order is kept throughout.
 */
#include "Kestrune/Shell/WhatsNewView.hpp"

#include <cctype>

namespace kestrune {

namespace {

// Makes a single run with no Markdown parsing, so characters such as asterisks in a version, date
// or headline stay literal. Tracking, wrapping and the rounded design keep their defaults until
// the caller sets them.
WhatsNewText plainWhatsNewText(std::string text, double size, FontWeight weight, WhatsNewTint colour) {
    WhatsNewText out;
    out.runs.push_back(MarkdownRun{std::move(text)});
    out.size = size;
    out.weight = weight;
    out.colour = colour;
    return out;
}

std::string lowercasedKind(const std::string& kind) {
    std::string out = kind;
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
    // which bytes of non-ASCII text can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

SectionBlock::Style SectionBlock::style(const std::string& kind) {
    const std::string lower = lowercasedKind(kind);
    if (lower == "added") return {"plus.circle.fill", SystemColor::green};
    if (lower == "fixed") return {"wrench.adjustable.fill", UX::amber};
    if (lower == "changed") return {"arrow.triangle.2.circlepath", UX::accent};
    if (lower == "removed") return {"minus.circle.fill", UX::softRed};
    if (lower == "deprecated") return {"exclamationmark.triangle.fill", UX::amber};
    if (lower == "security") return {"lock.shield.fill", SystemColor::green};
    // Any other kind, an empty one included, gets a neutral dot, so a new kind still draws.
    return {"circle.fill", UX::textTertiary};
}

std::string SectionBlock::label(const std::string& kind) {
    std::string out = lowercasedKind(kind);
    // Only white space starts a new word: "BUG fixes" becomes "Bug Fixes", while "user-facing"
    // becomes "User-facing".
    bool wordStart = true;
    for (char& c : out) {
        const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (wordStart && !blank) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        wordStart = blank;
    }
    return out;
}

SectionBlock::Body SectionBlock::body() const {
    const Style kindStyle = style(section.kind);
    Body out;
    out.symbol = WhatsNewSymbol{kindStyle.symbol, 10, FontWeight::bold, kindStyle.colour};
    out.label = plainWhatsNewText(label(section.kind), 10.5, FontWeight::bold, kindStyle.colour);
    out.label.tracking = 0.4;
    for (const std::string& item : section.items) {
        Row row;
        row.bullet = plainWhatsNewText("•", 12.5, FontWeight::regular, UX::textTertiary);
        // Items are the only text here that goes through the Markdown parser.
        row.item.runs = markdownRuns(item);
        row.item.size = 12.5;
        row.item.colour = UX::textSecondary;
        row.item.wraps = true;
        out.rows.push_back(std::move(row));
    }
    return out;
}

ReleaseBlock::Body ReleaseBlock::body() const {
    Body out;
    out.version = plainWhatsNewText(release.version, 15, FontWeight::bold, UX::textPrimary);
    out.version.rounded = true;
    // An absent date or headline stays none, rather than becoming an empty text.
    if (release.date) out.date = plainWhatsNewText(*release.date, 11, FontWeight::regular, UX::textTertiary);
    if (release.headline) {
        out.headline = plainWhatsNewText(*release.headline, 12.5, FontWeight::regular, UX::textSecondary);
        out.headline->wraps = true;
    }
    for (const ReleaseSection& section : release.sections) out.sections.push_back(SectionBlock{section});
    return out;
}

WhatsNewView::Body WhatsNewView::body() const {
    Body out;
    out.headerSymbol = WhatsNewSymbol{"sparkles", 17, FontWeight::semibold, UX::accent};
    out.title = plainWhatsNewText("What's New in Kestrune", 19, FontWeight::bold, UX::textPrimary);
    out.title.rounded = true;
    for (const ReleaseNote& release : releases) out.blocks.push_back(ReleaseBlock{release});
    out.button = Button{"Got it", true, true};
    return out;
}

}  // namespace kestrune

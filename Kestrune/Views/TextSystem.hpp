#pragma once

// Text measurement and drawing with Pango, the same on every machine that has
// the font: one font family, 72 dots per inch (a point is a unit of the view
// tree), no hinting and unhinted metrics, so a text measures the same at every
// scale and a laid-out tree does not depend on where it is drawn. The rules
// that measure text take `measure` as a parameter.

#include "Kestrune/Views/ViewNode.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

typedef struct _cairo cairo_t;

namespace kestrune {

struct TextMetrics {
    double width = 0;
    double height = 0;
    /// From the top of the line.
    double baseline = 0;
    friend bool operator==(const TextMetrics&, const TextMetrics&) = default;
};

class TextSystem {
public:
    /// The one family every view uses.
    static constexpr const char* family = "DejaVu Sans";
    /// The family of runs in the monospaced design; the rounded design draws in `family`.
    static constexpr const char* monospacedFamily = "DejaVu Sans Mono";

    TextSystem();
    ~TextSystem();
    TextSystem(const TextSystem&) = delete;
    TextSystem& operator=(const TextSystem&) = delete;

    /// The size of the text on one line, cut to `text.maxWidth` when given.
    /// Remembered per text with its shaped layout: a tree's layout asks for
    /// the same texts many times, and its drawing shapes none of them again.
    TextMetrics measure(const ViewText& text) const;
    /// Draws the text with its top-left corner at (x, y) of `cr`'s user space,
    /// from the layout remembered for it (unhinted, its glyphs stand where
    /// they do at every scale). The glyphs Pango would draw are taken from
    /// the layout once and drawn by Cairo alone, so that the bands of a
    /// render draw their texts side by side.
    void draw(cairo_t* cr, const ViewText& text, double x, double y, const ViewColor& colour) const;
    /// The same text drawn by Pango itself, one drawing at a time: what
    /// `draw` does for a text whose glyphs it cannot take (a glyph missing
    /// from the font, drawn as a box), and what it draws byte for byte.
    void drawWithPango(cairo_t* cr, const ViewText& text, double x, double y, const ViewColor& colour) const;
    /// Where the text's glyphs reach, from the top-left corner `draw` is given.
    Rect inkBounds(const ViewText& text) const;
    /// `measure` and `inkBounds` at once: what a drawing asks of each text.
    std::pair<TextMetrics, Rect> extents(const ViewText& text) const;
    /// The text as laid out: its runs one after another, each bad byte of
    /// UTF-8 as U+FFFD. The character indexes below are byte offsets into it.
    std::string plainText(const ViewText& text) const;
    /// The character boundary nearest a point, from the top-left corner
    /// `draw` is given; beyond the text's ends, the nearer end.
    std::size_t characterIndex(const ViewText& text, Point point) const;
    /// What the characters from `start` to `end` cover, from that corner:
    /// one rectangle a line's height per line and run of glyphs.
    std::vector<Rect> rangeRects(const ViewText& text, std::size_t start, std::size_t end) const;
    /// The word around a character index (start, end); a character that
    /// is no word's answers itself alone, the end of the text nothing.
    std::pair<std::size_t, std::size_t> wordRange(const ViewText& text, std::size_t index) const;
    /// How many texts have been laid out and shaped so far.
    std::uint64_t shapedLayouts() const { return shaped_; }

private:
    /// Texts remembered at most; then the memory starts anew.
    static constexpr std::size_t measuredLimit = 4096;

    struct Fonts;
    struct Layout;
    struct Measured {
        TextMetrics metrics;
        Rect ink;
        std::shared_ptr<Layout> layout;
        /// The widest line's logical width, in Pango's units.
        int lineWidth = 0;
        bool oneLine = true;
        /// A cut's layout made at another width: the same glyphs where they
        /// stand, its ellipsis only narrower than Pango's at this width.
        bool borrowed = false;
        /// A cut around the middle made at another width: its runs from
        /// `shiftedRuns` on, after the ellipsis, drawn `shift` further along
        /// (Pango's units), where Pango's wider ellipsis puts them.
        int shiftedRuns = 0;
        int shift = 0;
    };
    /// A box in Pango's units.
    struct Units {
        int x = 0, y = 0, width = 0, height = 0;
    };
    /// A line cut with an ellipsis, as laid out at one width: Pango's own
    /// cut at every width, in Pango's units, from `narrowest` to `widest`.
    struct Cut {
        int narrowest = 0;
        int widest = 0;
        Measured measured;
        /// Cut around the middle: the runs from this one on stand after the
        /// ellipsis (none: 0), and the inks of the runs before and after.
        int shiftedRuns = 0;
        Units before, after;
    };
    /// Cuts remembered per text, the latest last.
    static constexpr std::size_t keptCuts = 8;
    /// The text's entry, laid out and shaped when it has none.
    const Measured& remembered(const ViewText& text) const;
    /// The text's entry when it has one, read under a shared hold: a copy of
    /// what `read` takes from it; laid out under the sole hold when not.
    template <typename Read>
    auto readRemembered(const ViewText& text, Read read) const;
    /// The text laid out and shaped; at its natural width when `natural`.
    Measured layOut(const ViewText& text, bool natural) const;
    /// The text's entry with a layout of its own width, for what reads the
    /// ellipsis' extent (a borrowed layout's is narrower).
    const Measured& exact(const ViewText& text) const;
    /// The width of the ellipsis Pango cuts a one-run text with, in its units.
    int ellipsisWidth(const ViewText& text) const;

    std::unique_ptr<Fonts> fonts_;
    mutable std::unordered_map<std::string, Measured> measured_;
    /// Per text (its natural key and how it is cut), the cuts laid out.
    mutable std::unordered_map<std::string, std::vector<Cut>> cuts_;
    /// Per run's font, size and weight, the ellipsis' width.
    mutable std::unordered_map<std::string, int> ellipses_;
    mutable std::uint64_t shaped_ = 0;
    /// Held alone while Pango lays out or draws a text, shared while what was
    /// laid out is read: the bands of a render (`ViewRenderBands`) measure
    /// and draw side by side, and Pango is not safe to use from two threads
    /// at once.
    mutable std::shared_mutex mutex_;
};

}  // namespace kestrune

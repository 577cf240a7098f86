#include "Kestrune/Views/TextSystem.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

/// The text drawn at 2× on a clear surface, as its pixels.
std::vector<unsigned char> measuredTextPixels(const TextSystem& system, const ViewText& text, bool byPango = false,
                                              Point at = {3.25, 4}, double scale = 2) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 120);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    const ViewColor colour{0.1, 0.2, 0.3, 0.9};
    if (byPango) system.drawWithPango(cr, text, at.x, at.y, colour);
    else system.draw(cr, text, at.x, at.y, colour);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> pixels(data, data + static_cast<std::ptrdiff_t>(cairo_image_surface_get_stride(surface)) *
                                                       cairo_image_surface_get_height(surface));
    cairo_surface_destroy(surface);
    return pixels;
}

// A text asked at many widths by one system (which reuses what it measured
// at its natural width and the cuts it made) measures, bounds and draws as
// the same text measured afresh at each width: texts that fit, texts cut at
// the end or the middle, a tracked and a mixed text, wrapped and centred ones.
TEST(TextSystem, ATextAtAnyWidthIsWhatMeasuringItAfreshGives) {
    struct Case {
        std::string name;
        ViewText text;
    };
    const auto plain = [](std::string words, double size = 11, FontWeight weight = FontWeight::regular) {
        return ViewText{{TextRun{std::move(words), size, weight}}, 0.0};
    };
    std::vector<Case> cases{
        {"a title", plain("Document 104 — Mail")},
        {"semibold", plain("Quarterly report final v2.pdf", 12, FontWeight::semibold)},
        {"tracked", ViewText{{TextRun{.text = "SWITCHER SIZE", .size = 9, .weight = FontWeight::bold, .tracking = 0.7}}, 0.0}},
        {"two runs", ViewText{{TextRun{"Desktop 12", 11, FontWeight::semibold}, TextRun{"3", 6.5, FontWeight::regular, 3.5}},
                              0.0}},
        {"right to left", plain("שלום עולם מה נשמע")},
    };
    Case middle{"cut in the middle", plain("a-very-long-file-name-for-the-middle.txt")};
    middle.text.truncatesMiddle = true;
    cases.push_back(middle);
    Case wrapped{"wrapped to two lines", plain("Move the window to the next desktop and follow it there")};
    wrapped.text.wraps = true;
    wrapped.text.lineLimit = 2;
    cases.push_back(wrapped);
    Case centred{"centred lines", plain("No windows on this desktop")};
    centred.text.centredLines = true;
    cases.push_back(centred);

    for (Case& c : cases) {
        c.text.maxWidth.reset();
        const double natural = TextSystem{}.measure(c.text).width;
        ASSERT_GT(natural, 20) << c.name;
        // Widths growing through the cuts to past the natural one, and back:
        // exactly the natural width and a hair under it among them.
        std::vector<double> widths{0, 8};
        for (double share = 0.2; share < 1; share += 0.07) widths.push_back(natural * share);
        for (double w : {natural - 0.001, natural, natural + 0.001, natural + 40}) widths.push_back(w);
        const std::vector<double> growing = widths;
        for (auto w = growing.rbegin(); w != growing.rend(); ++w) widths.push_back(*w * 0.97);
        TextSystem kept;
        for (double width : widths) {
            ViewText text = c.text;
            text.maxWidth = width;
            const TextSystem afresh;
            const std::string what = c.name + " at " + std::to_string(width);
            EXPECT_EQ(kept.measure(text), afresh.measure(text)) << what;
            EXPECT_EQ(kept.inkBounds(text), afresh.inkBounds(text)) << what;
            EXPECT_TRUE(measuredTextPixels(kept, text) == measuredTextPixels(afresh, text)) << what;
        }
    }
}

// A text's glyphs, taken from Pango once and drawn by Cairo alone, are
// Pango's own drawing byte for byte: runs of other sizes, weights, rises
// and fonts, tracking, slants, marks, right to left, cuts at both ends, a
// cut borrowed from another width, wrapped and centred lines, bad bytes, a
// glyph the font lacks (Pango's box), at places and scales between pixels.
TEST(TextSystem, ATextsGlyphsDrawAsPangoDrawsThem) {
    const auto plain = [](std::string words, double size = 11, FontWeight weight = FontWeight::regular) {
        return ViewText{{TextRun{std::move(words), size, weight}}, std::nullopt};
    };
    std::vector<ViewText> texts{
        plain("Document 104 — Mail"),
        ViewText{{TextRun{"Desktop 12", 11, FontWeight::semibold}, TextRun{"3", 6.5, FontWeight::regular, 3.5},
                  TextRun{" low", 8, FontWeight::bold, -2}},
                 std::nullopt},
        ViewText{{TextRun{.text = "SWITCHER SIZE", .size = 9, .weight = FontWeight::bold, .tracking = 0.7}}, 90.0},
        ViewText{{TextRun{.text = "Slanted", .size = 11, .italic = true},
                  TextRun{" 0123", 10, FontWeight::regular, 0, TextDesign::monospaced}},
                 std::nullopt},
        plain("e\u0301 a\u0308 \u00e7\u0327 e\u0323\u0302 a\u0303\u0302 q\u0323\u0308 ffi fl"),
        plain("שלום עולם مرحبا بالعالم"),
        plain("bad \xff\xfe bytes"),
        plain("private \ue000 use"),
    };
    ViewText middle = plain("a-very-long-file-name-for-the-middle.txt");
    middle.maxWidth = 90;
    middle.truncatesMiddle = true;
    ViewText end = plain("Quarterly report final v2.pdf", 12, FontWeight::semibold);
    end.maxWidth = 71.3;
    ViewText wrapped = plain("Move the window to the next desktop and follow it there");
    wrapped.maxWidth = 120;
    wrapped.wraps = true;
    wrapped.lineLimit = 2;
    ViewText centred = plain("No windows\non this desktop");
    centred.centredLines = true;
    texts.insert(texts.end(), {middle, end, wrapped, centred});

    const TextSystem system;
    // A cut at one width taken at a narrower one draws that width's glyphs.
    ViewText borrowed = end;
    borrowed.maxWidth = 70.9;
    (void)system.measure(end);
    texts.push_back(borrowed);
    for (const ViewText& text : texts)
        for (const auto& [at, scale] : {std::pair{Point{3.25, 4}, 2.0}, std::pair{Point{0.3, 1.7}, 2.0},
                                        std::pair{Point{5.1, 2.55}, 1.0}, std::pair{Point{1.13, 0.41}, 1.5}}) {
            const std::string what = text.runs.front().text + " at " + std::to_string(at.x) + " × " + std::to_string(scale);
            EXPECT_TRUE(measuredTextPixels(system, text, false, at, scale) ==
                        measuredTextPixels(system, text, true, at, scale))
                << what;
        }
}

// A line cut at its end or around its middle is laid out once per cut and
// taken at every width Pango gives that cut at, though Pango widens the
// ellipsis to each width (moving what follows it in the middle): widening
// and narrowing by small steps, every width measures, bounds, draws and
// answers points and ranges as the text laid out afresh there.
TEST(TextSystem, ALineCutAtItsEndIsPangosOwnAtEveryWidthOfThatCut) {
    std::vector<ViewText> texts{
        ViewText{{TextRun{"Document 192", 11, FontWeight::semibold}}, 0.0},
        ViewText{{TextRun{"AVATAR To Wall, fin.", 12}}, 0.0},
        ViewText{{TextRun{"café déjà vu", 9.5, FontWeight::bold}}, 0.0},
        ViewText{{TextRun{"Mono 0123456789", 10, FontWeight::regular, 0, TextDesign::monospaced}}, 0.0},
        ViewText{{TextRun{.text = "Slanted words here", .size = 11, .italic = true}}, 0.0},
    };
    for (const char* middle : {"Document 104 — Mail", "a-very-long-file-name.txt"}) {
        ViewText text{{TextRun{middle, 11, FontWeight::semibold}}, 0.0};
        text.truncatesMiddle = true;
        texts.push_back(text);
    }
    for (const ViewText& line : texts) {
        ViewText whole = line;
        whole.maxWidth.reset();
        const double natural = TextSystem{}.measure(whole).width;
        std::vector<double> widths;
        for (double w = natural * 0.3; w < natural + 1; w += 0.37) widths.push_back(w);
        for (double w = natural + 0.5; w > natural * 0.3; w -= 0.29) widths.push_back(w);
        TextSystem kept;
        for (double width : widths) {
            ViewText text = line;
            text.maxWidth = width;
            const TextSystem afresh;
            const std::string what = line.runs.front().text + " at " + std::to_string(width);
            EXPECT_EQ(kept.measure(text), afresh.measure(text)) << what;
            EXPECT_EQ(kept.inkBounds(text), afresh.inkBounds(text)) << what;
            EXPECT_TRUE(measuredTextPixels(kept, text) == measuredTextPixels(afresh, text)) << what;
        }
        // Far fewer layouts than widths: each cut once, not each width.
        EXPECT_LT(kept.shapedLayouts() * 3, widths.size()) << line.runs.front().text;
        // What reads the ellipsis' extent has the layout of its own width.
        for (double width : widths) {
            ViewText text = line;
            text.maxWidth = width;
            const TextSystem afresh;
            const std::string what = line.runs.front().text + " at " + std::to_string(width);
            (void)kept.measure(text);
            for (const double x : {-2.0, width * 0.5, width - 1, width + 3})
                EXPECT_EQ(kept.characterIndex(text, {x, 5}), afresh.characterIndex(text, {x, 5})) << what;
            const std::size_t length = kept.plainText(text).size();
            EXPECT_EQ(kept.rangeRects(text, 0, length), afresh.rangeRects(text, 0, length)) << what;
        }
    }
}

}  // namespace
}  // namespace kestrune

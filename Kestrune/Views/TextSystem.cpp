#include "Kestrune/Views/TextSystem.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrune {

struct TextSystem::Fonts {
    PangoFontMap* map = nullptr;
    /// Lays out every text, for measuring and drawing alike: its matrix stays
    /// the identity, so the layouts it made stay valid.
    PangoContext* measuring = nullptr;
    cairo_font_options_t* options = nullptr;

    Fonts() {
        map = pango_cairo_font_map_new();
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72);
        options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        measuring = makeContext();
    }
    ~Fonts() {
        g_object_unref(measuring);
        cairo_font_options_destroy(options);
        g_object_unref(map);
    }
    PangoContext* makeContext() const {
        PangoContext* context = pango_font_map_create_context(map);
        pango_cairo_context_set_font_options(context, options);
        pango_context_set_round_glyph_positions(context, FALSE);
        return context;
    }
};

namespace {

int textWeight(FontWeight weight) {
    switch (weight) {
        case FontWeight::regular: return PANGO_WEIGHT_NORMAL;
        case FontWeight::medium: return PANGO_WEIGHT_MEDIUM;
        case FontWeight::semibold: return PANGO_WEIGHT_SEMIBOLD;
        case FontWeight::bold: return PANGO_WEIGHT_BOLD;
    }
    return PANGO_WEIGHT_NORMAL;
}

int pangoUnits(double points) { return static_cast<int>(std::lround(points * PANGO_SCALE)); }

/// One layout of the runs: each run's size, weight, rise and slant as attributes.
PangoLayout* textLayout(PangoContext* context, const ViewText& text) {
    PangoLayout* layout = pango_layout_new(context);
    std::string all;
    PangoAttrList* attributes = pango_attr_list_new();
    double largest = 0;
    for (const auto& run : text.runs) {
        const auto start = static_cast<guint>(all.size());
        // Outside text may hold invalid UTF-8, which Pango refuses whole: each
        // bad byte becomes U+FFFD.
        gchar* valid = g_utf8_make_valid(run.text.data(), static_cast<gssize>(run.text.size()));
        all += valid;
        g_free(valid);
        const auto end = static_cast<guint>(all.size());
        largest = std::max(largest, run.size);
        for (PangoAttribute* attribute :
             {pango_attr_size_new(pangoUnits(run.size)), pango_attr_weight_new(static_cast<PangoWeight>(textWeight(run.weight))),
              pango_attr_rise_new(pangoUnits(run.baselineOffset))}) {
            attribute->start_index = start;
            attribute->end_index = end;
            pango_attr_list_insert(attributes, attribute);
        }
        if (run.tracking != 0 && std::isfinite(run.tracking)) {
            PangoAttribute* attribute = pango_attr_letter_spacing_new(pangoUnits(run.tracking));
            attribute->start_index = start;
            attribute->end_index = end;
            pango_attr_list_insert(attributes, attribute);
        }
        if (run.italic) {
            PangoAttribute* attribute = pango_attr_style_new(PANGO_STYLE_ITALIC);
            attribute->start_index = start;
            attribute->end_index = end;
            pango_attr_list_insert(attributes, attribute);
        }
        if (run.design == TextDesign::monospaced) {
            PangoAttribute* attribute = pango_attr_family_new(TextSystem::monospacedFamily);
            attribute->start_index = start;
            attribute->end_index = end;
            pango_attr_list_insert(attributes, attribute);
        }
    }
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, TextSystem::family);
    pango_font_description_set_size(font, pangoUnits(largest > 0 ? largest : 13));
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, all.c_str(), static_cast<int>(all.size()));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    if (text.centredLines) pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    else pango_layout_set_single_paragraph_mode(layout, TRUE);
    if (text.wraps && text.maxWidth && std::isfinite(*text.maxWidth)) {
        pango_layout_set_width(layout, pangoUnits(std::max(0.0, *text.maxWidth)));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (text.lineLimit && *text.lineLimit > 0) {
            pango_layout_set_height(layout, -*text.lineLimit);
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        }
    } else if (text.maxWidth && std::isfinite(*text.maxWidth)) {
        pango_layout_set_width(layout, pangoUnits(std::max(0.0, *text.maxWidth)));
        pango_layout_set_ellipsize(layout, text.truncatesMiddle ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
    }
    return layout;
}

}  // namespace

struct TextSystem::Layout {
    PangoLayout* layout = nullptr;
    /// The logical extents' left edge, in points.
    double logicalX = 0;
    explicit Layout(PangoLayout* made) : layout(made) {}
    ~Layout() { g_object_unref(layout); }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
};

TextSystem::TextSystem() : fonts_(std::make_unique<Fonts>()) {}
TextSystem::~TextSystem() {
    // The layouts hold the context the fonts own.
    measured_.clear();
}

namespace {

// A number's own bytes: every value its key, without formatting it.
void appendNumber(std::string& key, double value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    key.append(bytes, sizeof value);
}

/// One key per text: each run's bytes with its length, font, slant, rise
/// and tracking, and the width.
std::string measuredKey(const ViewText& text) {
    std::string key;
    for (const auto& run : text.runs) {
        key += std::to_string(run.text.size());
        key += ':';
        key += run.text;
        appendNumber(key, run.size);
        key += static_cast<char>('0' + static_cast<int>(run.weight));
        appendNumber(key, run.baselineOffset);
        if (run.design == TextDesign::monospaced) key += 'm';
        if (run.italic) key += 'i';
        if (run.tracking != 0) {
            key += 't';
            appendNumber(key, run.tracking);
        }
        key += ';';
    }
    if (text.maxWidth) {
        key += 'w';
        appendNumber(key, *text.maxWidth);
    }
    if (text.wraps) key += "+wrap" + std::to_string(text.lineLimit.value_or(0));
    if (text.centredLines) key += "+lines";
    if (text.truncatesMiddle) key += "+middle";
    return key;
}

}  // namespace

const TextSystem::Measured& TextSystem::remembered(const ViewText& text) const {
    auto key = measuredKey(text);
    if (const auto found = measured_.find(key); found != measured_.end()) return found->second;
    if (measured_.size() >= measuredLimit) measured_.clear();
    auto layout = std::make_shared<Layout>(textLayout(fonts_->measuring, text));
    ++shaped_;
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_extents(layout->layout, &ink, &logical);
    layout->logicalX = static_cast<double>(logical.x) / PANGO_SCALE;
    const Rect inkBounds{static_cast<double>(ink.x) / PANGO_SCALE - layout->logicalX,
                         static_cast<double>(ink.y) / PANGO_SCALE, static_cast<double>(ink.width) / PANGO_SCALE,
                         static_cast<double>(ink.height) / PANGO_SCALE};
    TextMetrics metrics{static_cast<double>(logical.width) / PANGO_SCALE,
                        static_cast<double>(logical.height) / PANGO_SCALE,
                        static_cast<double>(pango_layout_get_baseline(layout->layout)) / PANGO_SCALE};
    if (text.maxWidth) metrics.width = std::min(metrics.width, std::max(0.0, *text.maxWidth));
    return measured_.emplace(std::move(key), Measured{metrics, inkBounds, std::move(layout)}).first->second;
}

TextMetrics TextSystem::measure(const ViewText& text) const { return remembered(text).metrics; }

Rect TextSystem::inkBounds(const ViewText& text) const { return remembered(text).ink; }

void TextSystem::draw(cairo_t* cr, const ViewText& text, double x, double y, const ViewColor& colour) const {
    // Held while drawing: a full memory may start anew under a later text.
    const std::shared_ptr<Layout> layout = remembered(text).layout;
    cairo_save(cr);
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
    // A text with a width of its own lays its lines out across that width (a
    // centred line sits in its middle), but its frame is only as wide as the
    // text measured: the layout's own left edge goes to the frame's.
    cairo_move_to(cr, x - layout->logicalX, y);
    pango_cairo_show_layout(cr, layout->layout);
    cairo_restore(cr);
}

}  // namespace kestrune

// Fontconfig keeps its configuration and font sets for the life of the
// process; the leak checker of a sanitized build is told so, for the
// program itself. Weak: a test executable that also links the simulated
// Mac takes its own, the same list.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libglib-2.0.so\n";
}
// What was suppressed is expected, not a finding: no summary of it at exit,
// which a sanitizer log directory would otherwise keep as a report.
extern "C" __attribute__((weak)) const char* __lsan_default_options() { return "print_suppressions=0"; }

#include "Kestrune/Views/TextSystem.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace kestrune {

struct TextSystem::Fonts {
    PangoFontMap* map = nullptr;
    PangoContext* measuring = nullptr;
    /// Follows the transformation of the Cairo context it last drew into.
    PangoContext* drawing = nullptr;
    cairo_font_options_t* options = nullptr;
    /// The drawing context's layouts by text, shaped once while the context
    /// stays as it was (its serial): a panel drawn again draws the same texts.
    std::map<std::string, PangoLayout*> drawn;
    guint drawnSerial = 0;

    Fonts() {
        map = pango_cairo_font_map_new();
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72);
        options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        measuring = makeContext();
        drawing = makeContext();
    }
    ~Fonts() {
        dropDrawn();
        g_object_unref(drawing);
        g_object_unref(measuring);
        cairo_font_options_destroy(options);
        g_object_unref(map);
    }
    void dropDrawn() {
        for (auto& [key, layout] : drawn) g_object_unref(layout);
        drawn.clear();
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

/// One layout of the runs: each run's size, weight and rise as attributes.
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
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    return layout;
}

}  // namespace

TextSystem::TextSystem() : fonts_(std::make_unique<Fonts>()) {}
TextSystem::~TextSystem() = default;

namespace {

/// One key per text: each run's bytes with its length, font, rise and tracking, and the width.
std::string measuredKey(const ViewText& text) {
    std::string key;
    for (const auto& run : text.runs) {
        key += std::to_string(run.text.size()) + ":" + run.text + "/" + std::to_string(run.size) + "/" +
               std::to_string(static_cast<int>(run.weight)) + "/" + std::to_string(run.baselineOffset) +
               (run.design == TextDesign::monospaced ? "m" : "") +
               (run.tracking != 0 ? "t" + std::to_string(run.tracking) : "") + ";";
    }
    if (text.maxWidth) key += "w" + std::to_string(*text.maxWidth);
    if (text.wraps) key += "+wrap" + std::to_string(text.lineLimit.value_or(0));
    if (text.centredLines) key += "+lines";
    return key;
}

}  // namespace

TextMetrics TextSystem::measure(const ViewText& text) const {
    auto key = measuredKey(text);
    if (const auto found = measured_.find(key); found != measured_.end()) return found->second;
    if (measured_.size() >= measuredLimit) measured_.clear();
    PangoLayout* layout = textLayout(fonts_->measuring, text);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    TextMetrics metrics{static_cast<double>(logical.width) / PANGO_SCALE,
                        static_cast<double>(logical.height) / PANGO_SCALE,
                        static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE};
    if (text.maxWidth) metrics.width = std::min(metrics.width, std::max(0.0, *text.maxWidth));
    g_object_unref(layout);
    measured_.emplace(std::move(key), metrics);
    return metrics;
}

void TextSystem::draw(cairo_t* cr, const ViewText& text, double x, double y, const ViewColor& colour) const {
    Fonts& fonts = *fonts_;
    PangoContext* context = fonts.drawing;
    pango_cairo_update_context(cr, context);
    // Another scale or transformation shapes every text anew.
    if (const guint serial = pango_context_get_serial(context); serial != fonts.drawnSerial) {
        fonts.dropDrawn();
        fonts.drawnSerial = serial;
    }
    auto key = measuredKey(text);
    PangoLayout* layout = nullptr;
    if (const auto found = fonts.drawn.find(key); found != fonts.drawn.end()) {
        layout = found->second;
    } else {
        if (fonts.drawn.size() >= drawnLimit) fonts.dropDrawn();
        layout = textLayout(context, text);
        fonts.drawn.emplace(std::move(key), layout);
    }
    cairo_save(cr);
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
    // A text with a width of its own lays its lines out across that width (a
    // centred line sits in its middle), but its frame is only as wide as the
    // text measured: the layout's own left edge goes to the frame's.
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    cairo_move_to(cr, x - static_cast<double>(logical.x) / PANGO_SCALE, y);
    pango_cairo_show_layout(cr, layout);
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

#include "Kestrune/Views/TextSystem.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <tuple>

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

/// One layout of the runs: each run's size, weight, rise and slant as
/// attributes; at its natural width when `natural`, whatever width it is given.
PangoLayout* textLayout(PangoContext* context, const ViewText& text, bool natural) {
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
    if (natural) return layout;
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

// Not in an unnamed namespace: a layout holds them.

/// A glyph as Pango hands it to Cairo: its place from its run's, in Pango's units.
struct TakenGlyph {
    unsigned long index = 0;
    int x = 0;
    int y = 0;
};

/// One run of glyphs Pango draws with one font, its place from the
/// layout's top-left corner in Pango's units.
struct TakenGlyphRun {
    cairo_scaled_font_t* font = nullptr;
    int x = 0;
    int y = 0;
    std::vector<TakenGlyph> glyphs;
};

static void release(std::vector<TakenGlyphRun>& runs) {
    for (TakenGlyphRun& run : runs) cairo_scaled_font_destroy(run.font);
    runs.clear();
}

/// How many sole holds on a text system's Pango work this thread has.
static thread_local int pangoHeld = 0;

/// The sole hold, marked as this thread's while it lasts.
class SoleHold {
public:
    explicit SoleHold(std::shared_mutex& mutex) : lock_(mutex) { ++pangoHeld; }
    ~SoleHold() { --pangoHeld; }
    SoleHold(const SoleHold&) = delete;
    SoleHold& operator=(const SoleHold&) = delete;

private:
    std::unique_lock<std::shared_mutex> lock_;
};

struct TextSystem::Layout {
    PangoLayout* layout = nullptr;
    /// The logical extents' left edge, in points.
    double logicalX = 0;
    /// The glyphs Pango draws for it, taken at its first drawing; none when
    /// Pango must draw it itself.
    std::once_flag taken;
    std::optional<std::vector<TakenGlyphRun>> glyphs;
    /// The hold Pango's work is done under.
    std::shared_mutex* gate = nullptr;
    Layout(PangoLayout* made, std::shared_mutex& pango) : layout(made), gate(&pango) {}
    ~Layout() {
        if (glyphs) release(*glyphs);
        // Pango's layout goes under the sole hold, as it was made: a band
        // drawing it may hold the last of it once the memory starts anew.
        if (pangoHeld > 0) {
            g_object_unref(layout);
            return;
        }
        const SoleHold sole(*gate);
        g_object_unref(layout);
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
};

TextSystem::TextSystem() : fonts_(std::make_unique<Fonts>()) {}
TextSystem::~TextSystem() {
    // The layouts hold the context the fonts own.
    measured_.clear();
    cuts_.clear();
}

namespace {

// A number's own bytes: every value its key, without formatting it.
void appendNumber(std::string& key, double value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    key.append(bytes, sizeof value);
}

/// One key per text: each run's bytes with its length, font, slant, rise
/// and tracking, and the width; `natural` leaves out the width and what
/// only a width changes.
std::string measuredKey(const ViewText& text, bool natural = false) {
    std::string key;
    // Room for it all at once: a key grown a little at a time is copied as it grows.
    std::size_t length = 32;
    for (const auto& run : text.runs) length += run.text.size() + 48;
    key.reserve(length);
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
    if (text.centredLines) key += "+lines";
    if (natural) return key;
    if (text.maxWidth) {
        key += 'w';
        appendNumber(key, *text.maxWidth);
    }
    if (text.wraps) key += "+wrap" + std::to_string(text.lineLimit.value_or(0));
    if (text.truncatesMiddle) key += "+middle";
    return key;
}

/// A cluster of a laid-out run: its bytes and width, in Pango's units.
struct Cluster {
    int from, to, width;
};

/// The clusters of a natural layout of one line and one left-to-right run,
/// each beginning and ending at a character boundary, so that a cluster is
/// what Pango takes off at a time when it cuts the line; none otherwise.
std::optional<std::vector<Cluster>> clustersOf(PangoLayout* natural) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(natural, 0);
    if (!line || !line->runs || line->runs->next || pango_layout_get_line_count(natural) != 1) return std::nullopt;
    const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
    if (run->item->analysis.level % 2 != 0 || run->item->offset != 0) return std::nullopt;
    const char* all = pango_layout_get_text(natural);
    int attributeCount = 0;
    const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(natural, &attributeCount);
    std::vector<Cluster> clusters;
    PangoGlyphItemIter it;
    for (gboolean have = pango_glyph_item_iter_init_start(&it, const_cast<PangoGlyphItem*>(run), all); have;
         have = pango_glyph_item_iter_next_cluster(&it)) {
        if (it.start_char < 0 || it.end_char >= attributeCount || !attributes[it.start_char].is_cursor_position ||
            !attributes[it.end_char].is_cursor_position || it.start_glyph > it.end_glyph)
            return std::nullopt;
        int width = 0;
        for (int g = it.start_glyph; g < it.end_glyph; ++g) width += run->glyphs->glyphs[g].geometry.width;
        if (width <= 0) return std::nullopt;
        clusters.push_back({it.start_index, it.end_index, width});
    }
    if (clusters.empty() || clusters.back().to != run->item->length) return std::nullopt;
    return clusters;
}

/// The widths, in Pango's units, at which Pango cuts a one-line text with an
/// ellipsis at its end as it cut `cut` at `goal`, found from the glyphs of its
/// natural layout without laying it out again; none when that is not known.
/// Pango takes clusters off the end one at a time until the text kept and the
/// ellipsis fit, then widens the ellipsis to the goal: every goal from that
/// cut's own width to one short of the narrowest before it gives the same
/// glyphs where they stand.
std::optional<std::pair<int, int>> endCutWidths(PangoLayout* natural, PangoLayout* cut, int goal, int ellipsis) {
    const auto found = clustersOf(natural);
    if (!found) return std::nullopt;
    const std::vector<Cluster>& clusters = *found;
    int total = 0;
    for (const Cluster& cluster : clusters) total += cluster.width;
    // The cut: the text kept, then the ellipsis over the rest.
    PangoLayoutLine* cutLine = pango_layout_get_line_readonly(cut, 0);
    if (!cutLine || pango_layout_get_line_count(cut) != 1) return std::nullopt;
    std::vector<std::pair<int, int>> runs;
    int ellipsisRun = 0;
    for (GSList* r = cutLine->runs; r; r = r->next) {
        const auto* laid = static_cast<const PangoGlyphItem*>(r->data);
        runs.emplace_back(laid->item->offset, laid->item->offset + laid->item->length);
        ellipsisRun = pango_glyph_string_get_width(laid->glyphs);
    }
    PangoRectangle logical;
    pango_layout_line_get_extents(cutLine, nullptr, &logical);
    const int length = clusters.back().to;
    // Kept: the clusters before `kept`; the narrowest width of the cuts before, the whole line's first.
    int lowest = total;
    int kept = static_cast<int>(clusters.size()) - 1;
    int rest = total - clusters.back().width;
    for (; kept >= 0; --kept) {
        const int from = clusters[static_cast<std::size_t>(kept)].from;
        const int width = rest + ellipsis;
        const std::vector<std::pair<int, int>> expected =
            from > 0 ? std::vector<std::pair<int, int>>{{0, from}, {from, length}}
                     : std::vector<std::pair<int, int>>{{from, length}};
        if (runs == expected) {
            if (width > goal || lowest <= goal || logical.width != goal || ellipsisRun != ellipsis + goal - width)
                return std::nullopt;
            return std::pair{width, lowest - 1};
        }
        lowest = std::min(lowest, width);
        if (kept > 0) rest -= clusters[static_cast<std::size_t>(kept) - 1].width;
    }
    return std::nullopt;
}

bool emptyInk(const PangoRectangle& r) { return r.width <= 0 || r.height <= 0; }

/// A layout's ink in points, from the top-left corner `draw` is given.
Rect inkFrom(const PangoRectangle& ink, double logicalX) {
    return {static_cast<double>(ink.x) / PANGO_SCALE - logicalX, static_cast<double>(ink.y) / PANGO_SCALE,
            static_cast<double>(ink.width) / PANGO_SCALE, static_cast<double>(ink.height) / PANGO_SCALE};
}

/// What two inks cover together, as Pango unites its runs' inks.
PangoRectangle unite(const PangoRectangle& a, const PangoRectangle& b) {
    if (emptyInk(a)) return b;
    if (emptyInk(b)) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

/// A line cut around its middle: the widths, in Pango's units, it is cut
/// the same at, the runs after the ellipsis and the inks of the runs up to
/// and after it.
struct MiddleCut {
    int narrowest = 0, widest = 0;
    /// The runs from this one on stand after the ellipsis.
    int shiftedRuns = 0;
    PangoRectangle before{}, after{};
};

/// A one-line text cut around its middle as Pango cut `cut` at `goal`; none
/// when that is not known. Pango takes clusters off around the middle one
/// at a time, at one end of what it takes or the other, until the rest and
/// the ellipsis fit, then widens the ellipsis to the goal, which moves the
/// runs after it. Every goal from the cut's own width up to one short of the
/// cut before it (at least one of the two clusters at the ends of what was
/// taken wider) gives the same runs, those after the ellipsis moved.
std::optional<MiddleCut> middleCutOf(PangoLayout* natural, PangoLayout* cut, int goal, int ellipsis) {
    const auto found = clustersOf(natural);
    PangoLayoutLine* line = pango_layout_get_line_readonly(cut, 0);
    if (!found || !line || pango_layout_get_line_count(cut) != 1) return std::nullopt;
    const std::vector<Cluster>& clusters = *found;
    const int length = clusters.back().to;
    // Its runs: the text kept before the ellipsis, the ellipsis, the text kept after it.
    int index = 0, ellipsisAt = -1, ellipsisRun = 0, gapFrom = 0, gapTo = length;
    for (GSList* r = line->runs; r; r = r->next, ++index) {
        const auto* laid = static_cast<const PangoGlyphItem*>(r->data);
        const PangoItem& item = *laid->item;
        if (item.analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS) {
            if (ellipsisAt >= 0) return std::nullopt;
            ellipsisAt = index;
            ellipsisRun = pango_glyph_string_get_width(laid->glyphs);
        } else if (ellipsisAt < 0) {
            if (index != 0 || item.offset != 0) return std::nullopt;
            gapFrom = item.length;
        } else {
            if (index != ellipsisAt + 1 || item.offset + item.length != length) return std::nullopt;
            gapTo = item.offset;
        }
    }
    if (ellipsisAt < 0 || gapFrom >= gapTo) return std::nullopt;
    const auto first = std::find_if(clusters.begin(), clusters.end(), [&](const Cluster& c) { return c.from == gapFrom; });
    const auto last = std::find_if(clusters.begin(), clusters.end(), [&](const Cluster& c) { return c.to == gapTo; });
    if (first == clusters.end() || last == clusters.end() || last < first) return std::nullopt;
    int total = 0;
    for (const Cluster& c : clusters) total += c.width;
    int taken = 0;
    for (auto c = first; c <= last; ++c) taken += c->width;
    const int width = total - taken + ellipsis;
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    pango_layout_get_extents(cut, &ink, nullptr);
    if (width > goal || logical.width != goal || ellipsisRun != ellipsis + goal - width || logical.x != 0)
        return std::nullopt;
    MiddleCut middle{width, std::max(goal, width + std::min(first->width, last->width) - 1), ellipsisAt + 1, {}, {}};
    PangoLayoutIter* runs = pango_layout_get_iter(cut);
    index = 0;
    do {
        if (!pango_layout_iter_get_run_readonly(runs)) continue;
        PangoRectangle runInk;
        pango_layout_iter_get_run_extents(runs, &runInk, nullptr);
        PangoRectangle& part = index++ < middle.shiftedRuns ? middle.before : middle.after;
        part = unite(part, runInk);
    } while (pango_layout_iter_next_run(runs));
    pango_layout_iter_free(runs);
    const PangoRectangle whole = unite(middle.before, middle.after);
    if (whole.x != ink.x || whole.y != ink.y || whole.width != ink.width || whole.height != ink.height)
        return std::nullopt;
    return middle;
}

/// A renderer that draws nothing: it keeps the glyphs Pango hands it for a
/// layout, and gives up on anything else (lines, shapes, boxes for glyphs
/// the font lacks), which only Pango draws.
struct GlyphTaker {
    PangoRenderer parent;
    std::vector<TakenGlyphRun>* runs;
    bool refused;
};

GlyphTaker* taker(PangoRenderer* renderer) { return reinterpret_cast<GlyphTaker*>(renderer); }

void takeGlyphs(PangoRenderer* renderer, PangoFont* font, PangoGlyphString* glyphs, int x, int y) {
    GlyphTaker* self = taker(renderer);
    cairo_scaled_font_t* scaled =
        font && PANGO_IS_CAIRO_FONT(font) ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
    if (!scaled || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
        self->refused = true;
        return;
    }
    TakenGlyphRun run{cairo_scaled_font_reference(scaled), x, y, {}};
    run.glyphs.reserve(static_cast<std::size_t>(std::max(glyphs->num_glyphs, 0)));
    int position = 0;
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& info = glyphs->glyphs[i];
        if (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) self->refused = true;
        else if (info.glyph != PANGO_GLYPH_EMPTY)
            run.glyphs.push_back({info.glyph, position + info.geometry.x_offset, info.geometry.y_offset});
        position += info.geometry.width;
    }
    self->runs->push_back(std::move(run));
}

void refuseGlyph(PangoRenderer* renderer, PangoFont*, PangoGlyph, double, double) { taker(renderer)->refused = true; }
void refuseRectangle(PangoRenderer* renderer, PangoRenderPart, int, int, int, int) { taker(renderer)->refused = true; }
void refuseUnderline(PangoRenderer* renderer, int, int, int, int) { taker(renderer)->refused = true; }
void refuseTrapezoid(PangoRenderer* renderer, PangoRenderPart, double, double, double, double, double, double) {
    taker(renderer)->refused = true;
}
void refuseShape(PangoRenderer* renderer, PangoAttrShape*, int, int) { taker(renderer)->refused = true; }

GType glyphTakerType() {
    static const GType type = g_type_register_static_simple(
        PANGO_TYPE_RENDERER, "KestruneGlyphTaker", sizeof(PangoRendererClass),
        [](gpointer type, gpointer) {
            PangoRendererClass* renderer = PANGO_RENDERER_CLASS(type);
            renderer->draw_glyphs = takeGlyphs;
            renderer->draw_glyph = refuseGlyph;
            renderer->draw_rectangle = refuseRectangle;
            renderer->draw_error_underline = refuseUnderline;
            renderer->draw_trapezoid = refuseTrapezoid;
            renderer->draw_shape = refuseShape;
        },
        sizeof(GlyphTaker), nullptr, static_cast<GTypeFlags>(0));
    return type;
}

/// The glyphs Pango draws for the layout, where it would draw them from
/// its top-left corner; none when it draws anything else.
std::optional<std::vector<TakenGlyphRun>> glyphsOf(PangoLayout* layout) {
    auto* self = static_cast<GlyphTaker*>(g_object_new(glyphTakerType(), nullptr));
    std::vector<TakenGlyphRun> runs;
    self->runs = &runs;
    self->refused = false;
    pango_renderer_draw_layout(&self->parent, layout, 0, 0);
    const bool refused = self->refused;
    g_object_unref(self);
    if (!refused) return runs;
    release(runs);
    return std::nullopt;
}

/// The glyphs drawn from the current point as Pango places them: each run
/// from that point, each glyph from its run, every step in points; the runs
/// from `shiftedRuns` on `shift` further along, in Pango's units.
void showGlyphs(cairo_t* cr, const std::vector<TakenGlyphRun>& runs, std::size_t shiftedRuns, int shift) {
    double x = 0;
    double y = 0;
    cairo_get_current_point(cr, &x, &y);
    std::vector<cairo_glyph_t> placed;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TakenGlyphRun& run = runs[i];
        if (run.glyphs.empty()) continue;
        const double runX = x + static_cast<double>(run.x + (i >= shiftedRuns ? shift : 0)) / PANGO_SCALE;
        const double runY = y + static_cast<double>(run.y) / PANGO_SCALE;
        placed.clear();
        for (const TakenGlyph& glyph : run.glyphs)
            placed.push_back({glyph.index, runX + static_cast<double>(glyph.x) / PANGO_SCALE,
                              glyph.y == 0 ? runY : runY + static_cast<double>(glyph.y) / PANGO_SCALE});
        cairo_set_scaled_font(cr, run.font);
        cairo_show_glyphs(cr, placed.data(), static_cast<int>(placed.size()));
    }
}

}  // namespace

TextSystem::Measured TextSystem::layOut(const ViewText& text, bool natural) const {
    auto layout = std::make_shared<Layout>(textLayout(fonts_->measuring, text, natural), mutex_);
    ++shaped_;
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_extents(layout->layout, &ink, &logical);
    layout->logicalX = static_cast<double>(logical.x) / PANGO_SCALE;
    const Rect inkBounds = inkFrom(ink, layout->logicalX);
    TextMetrics metrics{static_cast<double>(logical.width) / PANGO_SCALE,
                        static_cast<double>(logical.height) / PANGO_SCALE,
                        static_cast<double>(pango_layout_get_baseline(layout->layout)) / PANGO_SCALE};
    const bool oneLine = pango_layout_get_line_count(layout->layout) == 1;
    return Measured{metrics, inkBounds, std::move(layout), logical.width, oneLine};
}

const TextSystem::Measured& TextSystem::remembered(const ViewText& text) const {
    auto key = measuredKey(text);
    if (const auto found = measured_.find(key); found != measured_.end()) return found->second;
    if (measured_.size() >= measuredLimit) {
        measured_.clear();
        cuts_.clear();
    }
    // Letter spacing is laid out apart at a line's end when it has a width:
    // a tracked text is measured at each width.
    const bool tracked =
        std::any_of(text.runs.begin(), text.runs.end(), [](const TextRun& run) { return run.tracking != 0; });
    if (!text.maxWidth || !std::isfinite(*text.maxWidth) || tracked) {
        Measured measured = layOut(text, false);
        if (text.maxWidth) measured.metrics.width = std::min(measured.metrics.width, std::max(0.0, *text.maxWidth));
        return measured_.emplace(std::move(key), std::move(measured)).first->second;
    }
    const double width = std::max(0.0, *text.maxWidth);
    const int goal = pangoUnits(width);
    // A line that fits its width is neither cut nor wrapped: at every such
    // width it is the text laid out at its natural width.
    auto naturalKey = measuredKey(text, true);
    auto natural = measured_.find(naturalKey);
    if (natural == measured_.end()) natural = measured_.emplace(naturalKey, layOut(text, true)).first;
    if (natural->second.oneLine && natural->second.lineWidth <= goal) {
        Measured measured = natural->second;
        measured.metrics.width = std::min(measured.metrics.width, width);
        return measured_.emplace(std::move(key), std::move(measured)).first->second;
    }
    // A line cut with an ellipsis keeps the most of the text that fits (from
    // its end, or around its middle), and Pango widens the ellipsis to the
    // goal: a cut's layout is its own at one width, but a cut at the end
    // draws the same glyphs where they stand at every width it is Pango's cut
    // at, its line as wide as the goal; around the middle the text after the
    // ellipsis moves along with the goal. Those widths are found from the
    // natural layout's glyphs, so it is laid out once for all of them.
    std::vector<Cut>* cuts = nullptr;
    if (!text.wraps && !text.centredLines) {
        cuts = &cuts_[naturalKey + (text.truncatesMiddle ? "+middle" : "")];
        for (const Cut& kept : *cuts)
            if (kept.narrowest <= goal && goal <= kept.widest) {
                Measured measured = kept.measured;
                if (goal != measured.lineWidth) {
                    if (kept.shiftedRuns > 0) {
                        measured.shiftedRuns = kept.shiftedRuns;
                        measured.shift = goal - measured.lineWidth;
                        const auto box = [](const Units& u) { return PangoRectangle{u.x, u.y, u.width, u.height}; };
                        PangoRectangle after = box(kept.after);
                        after.x += measured.shift;
                        measured.ink = inkFrom(unite(box(kept.before), after), measured.layout->logicalX);
                    }
                    measured.lineWidth = goal;
                    measured.metrics.width = static_cast<double>(goal) / PANGO_SCALE;
                    measured.borrowed = true;
                }
                measured.metrics.width = std::min(measured.metrics.width, width);
                return measured_.emplace(std::move(key), std::move(measured)).first->second;
            }
    }
    const std::shared_ptr<Layout> naturalLayout = natural->second.layout;
    Measured measured = layOut(text, false);
    if (cuts && measured.oneLine && measured.lineWidth <= goal) {
        Cut cut{goal, goal, measured, 0, {}, {}};
        if (text.runs.size() == 1 && !text.truncatesMiddle) {
            if (const auto found = endCutWidths(naturalLayout->layout, measured.layout->layout, goal, ellipsisWidth(text)))
                std::tie(cut.narrowest, cut.widest) = *found;
        } else if (text.runs.size() == 1) {
            if (const auto found = middleCutOf(naturalLayout->layout, measured.layout->layout, goal, ellipsisWidth(text))) {
                const auto units = [](const PangoRectangle& r) { return Units{r.x, r.y, r.width, r.height}; };
                cut.narrowest = found->narrowest;
                cut.widest = found->widest;
                cut.shiftedRuns = found->shiftedRuns;
                cut.before = units(found->before);
                cut.after = units(found->after);
            }
        }
        if (cuts->size() >= keptCuts) cuts->erase(cuts->begin());
        cuts->push_back(std::move(cut));
    }
    measured.metrics.width = std::min(measured.metrics.width, width);
    return measured_.emplace(std::move(key), std::move(measured)).first->second;
}

int TextSystem::ellipsisWidth(const ViewText& text) const {
    ViewText dots = text;
    dots.maxWidth.reset();
    dots.truncatesMiddle = false;
    dots.runs.resize(1);
    dots.runs.front().text = "\u2026";
    auto key = measuredKey(dots, true);
    if (const auto found = ellipses_.find(key); found != ellipses_.end()) return found->second;
    const int width = layOut(dots, true).lineWidth;
    ellipses_.emplace(std::move(key), width);
    return width;
}

const TextSystem::Measured& TextSystem::exact(const ViewText& text) const {
    const Measured& measured = remembered(text);
    if (!measured.borrowed) return measured;
    Measured own = layOut(text, false);
    own.metrics = measured.metrics;
    Measured& entry = measured_.find(measuredKey(text))->second;
    entry = std::move(own);
    return entry;
}

template <typename Read>
auto TextSystem::readRemembered(const ViewText& text, Read read) const {
    {
        const std::shared_lock shared(mutex_);
        if (const auto found = measured_.find(measuredKey(text)); found != measured_.end()) return read(found->second);
    }
    const SoleHold sole(mutex_);
    return read(remembered(text));
}

TextMetrics TextSystem::measure(const ViewText& text) const {
    return readRemembered(text, [](const Measured& measured) { return measured.metrics; });
}

Rect TextSystem::inkBounds(const ViewText& text) const {
    return readRemembered(text, [](const Measured& measured) { return measured.ink; });
}

std::pair<TextMetrics, Rect> TextSystem::extents(const ViewText& text) const {
    return readRemembered(text, [](const Measured& measured) { return std::pair{measured.metrics, measured.ink}; });
}

void TextSystem::draw(cairo_t* cr, const ViewText& text, double x, double y, const ViewColor& colour) const {
    // Held while drawing: a full memory may start anew under a later text.
    const auto shown = readRemembered(text, [](const Measured& measured) {
        return std::tuple{measured.layout, measured.shiftedRuns, measured.shift};
    });
    const std::shared_ptr<Layout>& layout = std::get<0>(shown);
    const int shiftedRuns = std::get<1>(shown), shift = std::get<2>(shown);
    std::call_once(layout->taken, [&] {
        const SoleHold sole(mutex_);
        layout->glyphs = glyphsOf(layout->layout);
    });
    if (!layout->glyphs) {
        drawWithPango(cr, text, x, y, colour);
        return;
    }
    cairo_save(cr);
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
    // A text with a width of its own lays its lines out across that width (a
    // centred line sits in its middle), but its frame is only as wide as the
    // text measured: the layout's own left edge goes to the frame's.
    cairo_move_to(cr, x - layout->logicalX, y);
    showGlyphs(cr, *layout->glyphs, static_cast<std::size_t>(shiftedRuns), shift);
    cairo_restore(cr);
}

void TextSystem::drawWithPango(cairo_t* cr, const ViewText& text, double x, double y, const ViewColor& colour) const {
    const SoleHold sole(mutex_);
    // A middle cut's layout from another width is not what Pango draws at this one.
    const Measured& measured = remembered(text);
    const std::shared_ptr<Layout> layout = (measured.shift != 0 ? exact(text) : measured).layout;
    cairo_save(cr);
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
    cairo_move_to(cr, x - layout->logicalX, y);
    pango_cairo_show_layout(cr, layout->layout);
    cairo_restore(cr);
}

std::string TextSystem::plainText(const ViewText& text) const { return pango_layout_get_text(remembered(text).layout->layout); }

std::size_t TextSystem::characterIndex(const ViewText& text, Point point) const {
    const std::shared_ptr<Layout> layout = exact(text).layout;
    const std::string_view all = pango_layout_get_text(layout->layout);
    int index = 0;
    int trailing = 0;
    // Outside the text Pango answers the nearest glyph all the same.
    (void)pango_layout_xy_to_index(layout->layout, pangoUnits(point.x + layout->logicalX), pangoUnits(point.y), &index,
                                   &trailing);
    std::size_t at = std::min(static_cast<std::size_t>(std::max(index, 0)), all.size());
    // A point in a glyph's trailing half goes past its characters.
    for (; trailing > 0 && at < all.size(); --trailing) at = static_cast<std::size_t>(g_utf8_next_char(all.data() + at) - all.data());
    return std::min(at, all.size());
}

std::vector<Rect> TextSystem::rangeRects(const ViewText& text, std::size_t start, std::size_t end) const {
    const std::shared_ptr<Layout> layout = exact(text).layout;
    std::vector<Rect> rects;
    if (start >= end) return rects;
    PangoLayoutIter* lines = pango_layout_get_iter(layout->layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(lines);
        const auto lineStart = static_cast<std::size_t>(line->start_index);
        const std::size_t from = std::max(start, lineStart);
        const std::size_t to = std::min(end, lineStart + static_cast<std::size_t>(line->length));
        if (from >= to) continue;
        int top = 0;
        int bottom = 0;
        pango_layout_iter_get_line_yrange(lines, &top, &bottom);
        int* ranges = nullptr;
        int count = 0;
        pango_layout_line_get_x_ranges(line, static_cast<int>(from), static_cast<int>(to), &ranges, &count);
        for (int i = 0; i < count; ++i)
            rects.push_back({static_cast<double>(ranges[2 * i]) / PANGO_SCALE - layout->logicalX,
                             static_cast<double>(top) / PANGO_SCALE,
                             static_cast<double>(ranges[2 * i + 1] - ranges[2 * i]) / PANGO_SCALE,
                             static_cast<double>(bottom - top) / PANGO_SCALE});
        g_free(ranges);
    } while (pango_layout_iter_next_line(lines));
    pango_layout_iter_free(lines);
    return rects;
}

std::pair<std::size_t, std::size_t> TextSystem::wordRange(const ViewText& text, std::size_t index) const {
    const std::shared_ptr<Layout> layout = remembered(text).layout;
    const std::string_view all = pango_layout_get_text(layout->layout);
    index = std::min(index, all.size());
    int count = 0;
    const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(layout->layout, &count);
    // One attribute per character and one after the last.
    const auto characters = static_cast<glong>(count) - 1;
    const glong at = g_utf8_pointer_to_offset(all.data(), all.data() + index);
    if (characters <= 0 || at >= characters) return {index, index};
    const auto byteAt = [&](glong offset) {
        return static_cast<std::size_t>(g_utf8_offset_to_pointer(all.data(), offset) - all.data());
    };
    // Back to the word's start, unless a word's end comes first: then the character is no word's.
    glong start = at;
    while (start > 0 && !attributes[start].is_word_start && !attributes[start].is_word_end) --start;
    if (!attributes[start].is_word_start) return {byteAt(at), byteAt(at + 1)};
    glong stop = at + 1;
    while (stop < characters && !attributes[stop].is_word_end) ++stop;
    return {byteAt(start), byteAt(stop)};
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

/*
 * Measures, places and paints the strip: a glyph, then groups of desktop tokens with their
 * numbers, counts, names and app icons. update() takes new groups and settings, and layout() turns
 * them into geometry, partly returned and partly stored in slots and imageDraws, which drawing,
 * hit testing and accessibility share. layout() sizes the tokens without app icons, drops tokens
 * while that exceeds maxWidth, and then has AppIconSlots fit the icons. Drawing lays out again
 * before it paints, so references into slots do not survive it.
 */
#include "Kestrune/MenuBarStripView/MenuBarStripView.hpp"

#include "Kestrune/MenuBar/MenuBarController.hpp"
#include "Kestrune/MenuBar/StatusBarButton.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/Views/ViewSymbols.hpp"
#include "KestruneRules/Support/Graphemes.hpp"
#include "Platform/Host/Host.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

using StripEmphasis = MenuBarStrip::Emphasis;

constexpr double stripGroupGap = 12;
constexpr double stripGroupPadding = 5;
constexpr double stripTokenGap = 6;
// Half of stripTokenGap, so the hit areas of neighbouring tokens meet with no dead strip between
// them.
constexpr double stripHitMargin = 3;
// Places fullscreen images, while content() sizes them from iconSide and stripImageGap; the step
// has to equal the sum of those two or the images drift from their token's width.
constexpr double stripImageStep = 16;
constexpr double stripImageGap = 2;
constexpr const char* stripFullscreenSymbol = "arrow.up.left.and.arrow.down.right";

ViewColor stripLabelAt(double alpha) {
    return ViewColor{menuBarColour::label.red, menuBarColour::label.green, menuBarColour::label.blue, alpha};
}

double stripEmphasisAlpha(StripEmphasis emphasis) {
    switch (emphasis) {
        case StripEmphasis::current: return 1.0;
        case StripEmphasis::occupied:
        case StripEmphasis::unknown: return 0.85;
        case StripEmphasis::empty:
        case StripEmphasis::ellipsis: return 0.45;
    }
    return 0.85;
}

FontWeight stripEmphasisWeight(StripEmphasis emphasis) {
    switch (emphasis) {
        case StripEmphasis::current: return FontWeight::bold;
        case StripEmphasis::occupied:
        case StripEmphasis::unknown: return FontWeight::medium;
        case StripEmphasis::empty:
        case StripEmphasis::ellipsis: return FontWeight::regular;
    }
    return FontWeight::regular;
}

TextRun stripRun(std::string text, double size, FontWeight weight, bool monospacedDigits) {
    TextRun run;
    run.text = std::move(text);
    run.size = size;
    run.weight = weight;
    run.monospacedDigits = monospacedDigits;
    return run;
}

/// The strip's own 24 × 14 glyph, in the label colour, not a template.
std::shared_ptr<const DrawnImage> stripGlyph(bool small) {
    return DrawnImage::make(Size{24, 14}, false, false, "Kestrune", [small](GraphicsContext& context, const Rect& rect) {
        return MenuBarController::drawGlyph(context, rect, menuBarColour::label, true, small);
    });
}

/// The first character of an application's name, upper-cased; "?" for none.
std::string stripInitial(const std::string& name) {
    if (name.empty()) return "?";
    // The cut is made at a character boundary, not a byte, so an accented letter stays whole.
    const std::string valid = Graphemes::validUTF8(name);
    const std::vector<std::size_t> at = Graphemes::bounds(valid);
    std::string first = at.size() >= 2 ? valid.substr(0, at[1]) : valid;
    // Only a one-byte character is upper-cased: "mail" gives "M", while a leading "é" stays as it
    // is. The unsigned cast is needed because toupper is undefined for most negative values.
    if (first.size() == 1) first[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
    return first;
}

/// Groups' estimated width with their labels: the glyph's start, the outer
/// margin, the gaps between groups, each group's padding, gaps and contents.
double stripBaseWidth(const std::vector<std::vector<std::pair<MenuBarStrip::Token, MenuBarStripView::TokenContent>>>& groups,
                      double start) {
    // Has to add up the way layout() places things. With start 36 and one group of tokens 10 and
    // 20 wide, 36 + 6 plus 10 padding, 6 gap and 30 content is 88, where layout() also ends when
    // no app icons are shown.
    double width = start + 6;
    // For no groups, size() - 1 below would wrap round to a huge number.
    if (groups.empty()) return width;
    width += stripGroupGap * static_cast<double>(groups.size() - 1);
    for (const auto& group : groups) {
        width += 2 * stripGroupPadding + stripTokenGap * static_cast<double>(group.empty() ? 0 : group.size() - 1);
        for (const auto& [token, content] : group) width += content.width;
    }
    return width;
}

}  // namespace

MenuBarStripView::IconSettings MenuBarStripView::IconSettings::current(const Settings& settings) {
    IconSettings icons;
    icons.showOn = settings.appIconsShowOn();
    icons.style = settings.appIconsStyle();
    icons.max = settings.appIconsMax();
    icons.showNumber = settings.menuBarShowNumber();
    icons.showCount = settings.menuBarShowCount();
    return icons;
}

// One text for measuring the whole label. The colours are lost, which is why drawLabel() paints a
// label of several parts run by run.
ViewText MenuBarStripView::Label::text() const {
    ViewText text;
    text.runs.reserve(parts.size());
    for (const LabelPart& part : parts) text.runs.push_back(part.run);
    return text;
}

// Closures take weak copies of self_, which no longer lock once the view is destroyed.
MenuBarStripView::MenuBarStripView(Host& host, const TextSystem& text)
    : icon(stripGlyph(true)),
      iconBadged(stripGlyph(false)),
      fullscreenIcon(makeFullscreenIcon()),
      host_(host),
      text_(text),
      self_(std::make_shared<MenuBarStripView*>(this)) {}

MenuBarStripView::~MenuBarStripView() = default;

void MenuBarStripView::setNeedsDisplay() {
    ++displayRequests_;
    if (superview) superview->setNeedsDisplay();
}

std::optional<Rect> MenuBarStripView::windowFrame() const {
    if (!superview) return std::nullopt;
    return superview->windowFrame();
}

// Adds the view's and the window's origins without flipping y: x 10 in a view at 2 in a window at
// 1000 is 1012 on screen.
std::optional<Rect> MenuBarStripView::toScreen(const Rect& rect) const {
    const auto window = windowFrame();
    if (!window) return std::nullopt;
    return Rect{rect.origin.x + frame.origin.x + window->origin.x, rect.origin.y + frame.origin.y + window->origin.y,
                rect.size.width, rect.size.height};
}

void MenuBarStripView::update(std::vector<std::vector<MenuBarStrip::Token>> tokenGroups, IconSettings icons) {
    groups = std::move(tokenGroups);
    iconSettings = icons;
    // The hovered token is found by identity and replaced with its new version, since its count or
    // emphasis may have changed and drawing and publishHover() compare whole tokens. If it is gone
    // the hover ends. This has to precede layout(), which reads the hover to decide on icons.
    if (hoveredToken) {
        std::optional<MenuBarStrip::Token> found;
        for (const auto& group : groups) {
            for (const auto& token : group)
                if (token.displayUUID == hoveredToken->displayUUID && token.spaceID == hoveredToken->spaceID &&
                    token.fullscreenSpaceID == hoveredToken->fullscreenSpaceID) {
                    found = token;
                    break;
                }
            if (found) break;
        }
        hoveredToken = std::move(found);
    }
    onWidthChange(std::min(layout().width, maxWidth));
    rebuildAccessibility();
    setNeedsDisplay();
    publishHover();
}

MenuBarStripView::Label MenuBarStripView::label(const MenuBarStrip::Token& token, bool bold) const {
    const double alpha = stripEmphasisAlpha(token.emphasis);
    const bool countShown = iconSettings.showCount && token.count.has_value();
    Label result;
    // The number also appears when neither name nor count would, so turning it off does not blank
    // the token.
    const bool number = token.emphasis == StripEmphasis::ellipsis || iconSettings.showNumber ||
                        (!token.name && !countShown);
    if (number && !token.label.empty())
        result.parts.push_back(
            {stripRun(token.label, 13, bold ? FontWeight::bold : stripEmphasisWeight(token.emphasis), true),
             stripLabelAt(alpha)});
    if (countShown) {
        // Smaller, raised and fainter than the number: an occupied token at 0.85 gets its count at
        // about 0.55.
        TextRun count = stripRun(std::to_string(*token.count), 9, FontWeight::semibold, true);
        count.baselineOffset = 3.5;
        result.parts.push_back({std::move(count), stripLabelAt(alpha * 0.65)});
    }
    if (token.name)
        result.parts.push_back(
            {stripRun(result.parts.empty() ? *token.name : " " + *token.name, 13, FontWeight::medium, false),
             stripLabelAt(alpha)});
    return result;
}

// Decides what a token shows and how wide it is before app icons. Those are only attached here;
// layout() adds their width. A fullscreen token consists of images alone.
MenuBarStripView::TokenContent MenuBarStripView::content(const MenuBarStrip::Token& token) const {
    TokenContent content;
    if (token.fullscreenSpaceID) {
        for (const std::int32_t pid : token.pids)
            if (auto image = host_.workspace().icon(pid)) content.images.emplace_back(std::move(*image));
        // Processes without an icon were skipped. If none is left and the symbol is null too, the
        // token has width 0.
        if (content.images.empty() && fullscreenIcon) content.images.emplace_back(fullscreenIcon);
        const auto n = static_cast<double>(content.images.size());
        content.width = n * iconSide + std::max(n - 1, 0.0) * stripImageGap;
        return content;
    }
    bool mayShowIcons = false;
    switch (iconSettings.showOn) {
        case AppIconsShowOnToken::all: mayShowIcons = true; break;
        case AppIconsShowOnToken::current: mayShowIcons = token.emphasis == StripEmphasis::current; break;
        case AppIconsShowOnToken::hover: {
            // The space hovered now wins; otherwise the last one is used, so icons do not vanish
            // as the pointer leaves.
            const std::optional<std::uint64_t> shown =
                hoveredToken && hoveredToken->spaceID ? hoveredToken->spaceID : previewSpaceID;
            mayShowIcons = token.spaceID && shown && *token.spaceID == *shown;
            break;
        }
    }
    if (mayShowIcons && token.slots && !token.slots->slots.empty()) content.icons = token.slots;
    const bool countShown = iconSettings.showCount && token.count.has_value();
    // Marks a number shown only for want of anything else; layout() drops it once icons take its
    // place.
    content.numberIsFallback = !iconSettings.showNumber && !token.name && !countShown;
    content.text = label(token, false);
    // Measured with the number in bold whatever the emphasis, so becoming current does not widen a
    // token; layout() centres the lighter text in that width.
    content.width = text_.measure(label(token, true).text()).width;
    return content;
}

MenuBarStripView::Label MenuBarStripView::overflowLabel(std::int64_t count) {
    return Label{{{stripRun("+" + std::to_string(count), 9, FontWeight::semibold, true), menuBarColour::label}}};
}

// A label 17.2 wide gives 18 + 4 = 22, unless iconSide is larger. The fitting in layout() uses
// this same width, so reserved and drawn sizes agree.
Size MenuBarStripView::overflowSize(std::int64_t count) const {
    const double width = text_.measure(overflowLabel(count).text()).width;
    return Size{std::max(std::ceil(width) + 4, iconSide), iconSide};
}

// Places icons rightwards from x, then an overflow target if some stay hidden. Targets hold copies
// of their slots, so they outlive the content they were made from.
std::vector<MenuBarStripView::IconTarget> MenuBarStripView::iconTargets(const AppIconSlots& icons,
                                                                        std::int64_t visible, std::int64_t hidden,
                                                                        double width, double x) const {
    std::vector<IconTarget> targets;
    const double y = (height() - iconSide) / 2;
    // Kept within the slots that exist, since it serves as an index bound and as an iterator
    // offset below.
    const auto shown = static_cast<std::size_t>(std::clamp<std::int64_t>(
        visible, 0, static_cast<std::int64_t>(icons.slots.size())));
    double cursor = x;
    for (std::size_t i = 0; i < shown; ++i) {
        const AppIconSlot& slot = icons.slots[i];
        IconTarget target;
        if (i > 0) {
            // Steps from the previous icon's left edge by its width plus the space this slot asks
            // for; a divider stands 3 pt left of the new icon.
            cursor += iconSide + AppIconSlots::leadingSpace(slot, static_cast<std::int64_t>(i));
            if (slot.divider) target.divider = Rect{cursor - 3, y + 2, 1, 10};
        }
        target.slot = slot;
        target.rect = Rect{cursor, y, iconSide, iconSide};
        targets.push_back(std::move(target));
    }
    if (hidden >= 1 && width > 0) {
        IconTarget overflow;
        const double start = shown >= 1 ? targets.back().rect.maxX() + AppIconSlots::gap : x;
        const Size size = overflowSize(hidden);
        overflow.rect = Rect{start, y, size.width, size.height};
        // With five slots and three shown, the last two go here and are drawn as "+2".
        overflow.overflow.assign(icons.slots.begin() + static_cast<std::ptrdiff_t>(shown), icons.slots.end());
        targets.push_back(std::move(overflow));
    }
    return targets;
}

// Recomputes the strip from groups, settings and hover, replacing slots and imageDraws on the way.
// Call it before reading those, and keep no reference into them across a call.
MenuBarStripView::Layout MenuBarStripView::layout() {
    using Pair = std::pair<MenuBarStrip::Token, TokenContent>;
    std::vector<std::vector<Pair>> laid;
    laid.reserve(groups.size());
    for (const auto& group : groups) {
        std::vector<Pair> pairs;
        pairs.reserve(group.size());
        for (const auto& token : group) pairs.emplace_back(token, content(token));
        laid.push_back(std::move(pairs));
    }
    const double start = icon ? icon->size.width + 12 : glyphX;
    const double H = height();

    // Past the cap, the last non-current token of the last group that still
    // has one goes first; current tokens only when nothing else is left.
    const auto notCurrent = [](const Pair& pair) { return pair.first.emphasis != StripEmphasis::current; };
    double estimate = stripBaseWidth(laid, start);
    while (estimate > maxWidth && !laid.empty()) {
        auto group = std::find_if(laid.rbegin(), laid.rend(), [&](const std::vector<Pair>& pairs) {
            return std::any_of(pairs.begin(), pairs.end(), notCurrent);
        });
        // Only current tokens are left, so the last group gives one up. A pass removes a token or
        // an empty group, so the loop ends.
        if (group == laid.rend()) group = laid.rbegin();
        auto& pairs = *group;
        const auto last = std::find_if(pairs.rbegin(), pairs.rend(), notCurrent);
        // A reverse iterator's base() is one element further on, so next(last).base() is the very
        // element last refers to; last.base() would name its right neighbour or the end.
        if (last != pairs.rend()) pairs.erase(std::next(last).base());
        else if (!pairs.empty()) pairs.pop_back();
        if (pairs.empty()) laid.erase(std::next(group).base());
        estimate = stripBaseWidth(laid, start);
    }

    std::vector<AppIconSlots::MenuBarRun> runs;
    // One run for each token with icons, in placement order. The second value mirrors what
    // placement does to the width: a dropped number gives its room back, so one 18 pt wide counts
    // as -18.
    for (const auto& pairs : laid)
        for (const auto& [token, content] : pairs)
            if (content.icons)
                runs.push_back(AppIconSlots::MenuBarRun{*content.icons, content.numberIsFallback ? -content.width : 4,
                                                        token.emphasis == StripEmphasis::current});
    std::vector<AppIconSlots::Fit> fits;
    if (!runs.empty()) {
        const auto overflowWidth = [this](std::int64_t count) { return overflowSize(count).width; };
        fits = AppIconSlots::menuBarFits(runs, estimate, iconSettings.max, overflowWidth);
    }

    Layout result;
    slots.clear();
    imageDraws.clear();
    std::size_t nextFit = 0;
    double x = start;
    for (std::size_t g = 0; g < laid.size(); ++g) {
        if (g > 0) x += stripGroupGap;
        const double gx = x;
        x += stripGroupPadding;
        for (std::size_t i = 0; i < laid[g].size(); ++i) {
            const auto& [token, content] = laid[g][i];
            const double t = i > 0 ? x + stripTokenGap : x;
            std::optional<AppIconSlots::Fit> fit;
            // The fits were made in this same order, so the index advances only for tokens with
            // icons; otherwise a width would land on the wrong token.
            if (content.icons && nextFit < fits.size()) fit = fits[nextFit++];
            // A fit without width shows no icons, and the fallback number then stays.
            const bool showsIcons = fit && fit->width > 0;
            const bool dropped = showsIcons && content.numberIsFallback;
            double c = dropped ? 0 : content.width;
            if (!dropped && content.text) {
                // Centred in the bold-measured width: a 16 pt text in 20 pt starts 2 pt in.
                const TextMetrics metrics = text_.measure(content.text->text());
                result.texts.push_back({*content.text, Point{t + (c - metrics.width) / 2, (H - metrics.height) / 2}});
            }
            const double alpha = stripEmphasisAlpha(token.emphasis);
            for (std::size_t j = 0; j < content.images.size(); ++j)
                imageDraws.push_back(ImageDraw{content.images[j],
                                               Rect{t + stripImageStep * static_cast<double>(j), (H - iconSide) / 2,
                                                    iconSide, iconSide},
                                               alpha});
            std::vector<IconTarget> targets;
            if (showsIcons) {
                const double gap = dropped ? 0 : AppIconSlots::gap;
                targets = iconTargets(*content.icons, fit->visible, fit->hidden, fit->width, t + c + gap);
                c += gap + fit->width;
            }
            // An ellipsis gets no slot, and so no hover, click or accessibility element. For the
            // others the hit area reaches 3 pt to either side: a token at 41, 10 wide, covers 38
            // to 54, where the next one begins. The chip is as wide but 4 pt shorter at top and
            // bottom.
            if (token.emphasis != StripEmphasis::ellipsis)
                slots.push_back(Slot{token, Rect{t - stripHitMargin, 0, c + 2 * stripHitMargin, H},
                                     Rect{t - stripHitMargin, 4, c + 2 * stripHitMargin, H - 8}, std::move(targets)});
            x = t + c;
        }
        x += stripGroupPadding;
        result.groupRects.push_back(Rect{gx, 3, x - gx, H - 6});
    }
    // Adds the same right margin as stripBaseWidth(). The result is not capped; update() and
    // setHover() limit it to maxWidth.
    result.width = x + 6;
    return result;
}

void MenuBarStripView::drawLabel(GraphicsContext& context, const Label& label, Point origin) const {
    if (label.parts.size() == 1) {
        context.drawText(label.text(), origin, label.parts[0].colour);
        return;
    }
    // The label's runs side by side, their baselines where the whole label's is.
    const TextMetrics whole = text_.measure(label.text());
    // The metrics give the baseline from the top while y grows upwards: origin 4, height 16 and
    // baseline 12 put it at 8. A run 11 high with baseline 9 is then drawn at 6, so runs of
    // different sizes share a line.
    const double baseline = origin.y + whole.height - whole.baseline;
    double x = origin.x;
    for (const LabelPart& part : label.parts) {
        ViewText text;
        text.runs = {part.run};
        const TextMetrics metrics = text_.measure(text);
        context.drawText(text, Point{x, baseline - (metrics.height - metrics.baseline)}, part.colour);
        x += metrics.width;
    }
}

void MenuBarStripView::drawStripImage(GraphicsContext& context, const StripImage& image, const Rect& rect,
                                      double alpha) const {
    if (const auto* bitmap = std::get_if<Image>(&image)) context.drawBitmap(*bitmap, rect, alpha);
    else if (const auto& drawn = std::get<std::shared_ptr<const DrawnImage>>(image)) context.drawImage(*drawn, rect, alpha);
}

void MenuBarStripView::draw(GraphicsContext& context) {
    // Has to come first, as it fills the slots and imageDraws used below. Painting then goes from
    // back to front: frames, chips, glyph, text, icons.
    const Layout laid = layout();
    for (const Rect& group : laid.groupRects) {
        // Half a point in, so the 1 pt stroke stays inside the group's rectangle.
        const Rect inset = group.insetBy(0.5, 0.5);
        context.fillRoundedRect(inset, 6, stripLabelAt(0.1));
        context.strokeRoundedRect(inset, 6, 1, stripLabelAt(0.22));
    }
    if (hoveredToken)
        for (const Slot& slot : slots)
            if (slot.token == *hoveredToken && slot.token.emphasis != StripEmphasis::current &&
                slot.token.emphasis != StripEmphasis::ellipsis) {
                context.fillRoundedRect(slot.chip, slot.chip.size.height / 2, stripLabelAt(0.15));
                break;
            }
    for (const Slot& slot : slots)
        if (slot.token.emphasis == StripEmphasis::current)
            context.fillRoundedRect(slot.chip, slot.chip.size.height / 2, stripLabelAt(0.22));
    // layout() reserves room from icon alone, so iconBadged has to keep the same width.
    if (const auto& glyph = glyphBadged ? iconBadged : icon)
        context.drawImage(*glyph, Rect{glyphX, (height() - glyph->size.height) / 2, glyph->size.width, glyph->size.height});
    for (const TextPlacement& text : laid.texts) drawLabel(context, text.label, text.origin);
    for (const Slot& slot : slots)
        for (const IconTarget& target : slot.icons) drawIconTarget(context, target);
    for (const ImageDraw& draw : imageDraws) drawStripImage(context, draw.image, draw.rect, draw.alpha);
}

void MenuBarStripView::drawIconTarget(GraphicsContext& context, const IconTarget& target) const {
    if (target.divider) context.fillRect(*target.divider, stripLabelAt(0.3));
    const auto centred = [&](const Label& label, const Rect& in) {
        const TextMetrics metrics = text_.measure(label.text());
        drawLabel(context, label, Point{in.midX() - metrics.width / 2, in.midY() - metrics.height / 2});
    };
    if (!target.slot) {
        context.fillRoundedRect(target.rect, 4, stripLabelAt(0.14));
        centred(overflowLabel(static_cast<std::int64_t>(target.overflow.size())), target.rect);
        return;
    }
    const AppIconSlot& slot = *target.slot;
    // Parked icons fade as a whole, fallback tile and badge included.
    const double a = slot.parked ? 0.45 : 1;
    Rect rect = target.rect;
    if (slot.isStack) {
        // A 3 pt stroke centred 1.5 pt in covers just the outer 3 pt and leaves the rest to the
        // icon; wantsWindowList() takes a click on that ring as a request for the list.
        context.strokeRoundedRect(target.rect.insetBy(1.5, 1.5), 3, 3, stripLabelAt(a * 0.6));
        rect = target.rect.insetBy(3, 3);
    }
    std::optional<Image> image;
    if (appIcon) image = appIcon(slot.representative, iconSettings.style == AppIconsStyleToken::mono);
    if (image) {
        context.drawBitmap(*image, rect, a);
    } else {
        context.fillRoundedRect(rect, 2, stripLabelAt(a * 0.3));
        centred(Label{{{stripRun(stripInitial(slot.representative.appName), 0.65 * rect.size.height,
                                 FontWeight::semibold, false),
                        stripLabelAt(a)}}},
                rect);
    }
    if (slot.isGroup) {
        const double width = slot.members.size() < 10 ? 8 : 12;
        // Taken from target.rect, not the possibly inset rect, so it matches stripBadgeRect(),
        // which tests clicks on it.
        const Rect badge{target.rect.maxX() - width, target.rect.minY(), width, 8};
        context.fillRoundedRect(badge, 3, stripLabelAt(a));
        const ViewColor background = menuBarColour::windowBackground;
        centred(Label{{{stripRun(std::to_string(slot.members.size()), 6, FontWeight::bold, true),
                        ViewColor{background.red, background.green, background.blue, a}}}},
                badge);
    }
}

// The symbol tinted in the label colour (drawn as a template through it).
std::shared_ptr<const DrawnImage> MenuBarStripView::makeFullscreenIcon() {
    if (!ViewSymbols::glyph(stripFullscreenSymbol)) return nullptr;
    std::shared_ptr<const DrawnImage> symbol = ViewSymbols::image(stripFullscreenSymbol, 13, FontWeight::regular);
    if (!symbol) return nullptr;
    return DrawnImage::make(Size{iconSide, iconSide}, false, false, stripFullscreenSymbol,
                            [symbol](GraphicsContext& context, const Rect& rect) {
                                context.drawImage(*symbol, rect, 1, menuBarColour::label);
                                return true;
                            });
}

}  // namespace kestrune

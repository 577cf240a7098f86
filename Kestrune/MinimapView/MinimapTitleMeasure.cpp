/*
 * Answers repeated titles from a map and asks the text system for new ones.
 */
#include "Kestrune/MinimapView/MinimapTitleMeasure.hpp"

#include <cmath>

namespace kestrune {

double MinimapTitleMeasure::operator()(std::string_view title) {
    std::string key(title);
    if (const auto found = widths_.find(key); found != widths_.end()) return found->second;
    // Emptied before the insert below, so the width just measured stays kept.
    if (widths_.size() > limit) widths_.clear();
    ViewText text;
    text.runs = {TextRun{key, 13, FontWeight::semibold}};
    ++measured_;
    const double width = std::ceil(text_.measure(text).width);
    widths_.emplace(std::move(key), width);
    return width;
}

}  // namespace kestrune

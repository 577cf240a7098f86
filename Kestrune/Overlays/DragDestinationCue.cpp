#include "Kestrune/Overlays/DragDestinationCue.hpp"

namespace kestrune {

void DragDestinationCue::drawContent(std::string_view, PanelId, double, double, const DragDestinationCue&) {}

}  // namespace kestrune

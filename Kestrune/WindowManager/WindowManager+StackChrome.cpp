#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/StackChrome/StackBackdropController.hpp"

// The manager's entry points into the stack chrome (StackChrome/). Nothing in
// the program builds stack items yet, so a layout apply only clears a
// display's chrome.

namespace kestrune {

void WindowManager::clearStackBackdrops(const DisplayInfo& display) { stackBackdrops().update({}, display.uuid); }

void WindowManager::removeAllStackChrome() { stackBackdrops().removeAll(); }

}  // namespace kestrune

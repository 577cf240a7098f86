#pragma once

namespace kestrune {

/// The answer of the dialog that asks how to remove a Desktop holding windows.
enum class RemoveDesktopChoice { closeWindowsAndRemove, justRemove, cancel };

}  // namespace kestrune

#pragma once

namespace kestrune {

/// NSApplication.ActivationPolicy: whether an application shows in the Dock
/// and can be activated.
enum class ActivationPolicy { regular, accessory, prohibited };

}  // namespace kestrune

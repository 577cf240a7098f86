#pragma once

// The kind of work an application is for, as desktop naming sorts it. Placing
// an application in one comes with desktop naming.

namespace kestrune {

enum class AppCategory { development, communication, browsing, design, writing, data, media, reading, other };

}  // namespace kestrune

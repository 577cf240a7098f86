#pragma once

// Custom and automatic desktop names. Created empty; loading and naming come
// with desktop naming.

namespace kestrune {

class DesktopNamesStore {};

}  // namespace kestrune

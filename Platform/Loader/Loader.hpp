#pragma once

// The dynamic loader: opening libraries by path and the list of images
// mapped into the process. Main thread, as the program uses it; never throws.

#include "Platform/Loader/LoadedImage.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace kestrune {

class Loader {
public:
    virtual ~Loader() = default;

    /// dlopen with RTLD_NOW; absent when the path does not open.
    virtual std::optional<LibraryHandle> openLibrary(std::string_view path) = 0;
    /// _dyld_image_count with _dyld_get_image_name, _dyld_get_image_header and
    /// _dyld_get_image_vmaddr_slide for each, in load order.
    virtual std::vector<LoadedImage> loadedImages() = 0;
};

}  // namespace kestrune

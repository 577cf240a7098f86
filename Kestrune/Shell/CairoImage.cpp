#include "Kestrune/Shell/CairoImage.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace kestrune {

static_assert(std::endian::native == std::endian::little, "Cairo's ARGB32 is read as our RGBA byte for byte");

namespace {

using CairoSurfaceHandle = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using CairoContextHandle = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

}  // namespace

std::optional<Image> cairoScaledImage(const Image& image, int width, int height, cairo_filter_t filter) {
    if (!image.drawable() || width < 1 || height < 1) return std::nullopt;
    // Cairo reads rows at a stride that is a whole number of pixels; other
    // rows are packed first (images we make never need it).
    const std::uint8_t* bytes = image.pixels->data();
    int stride = image.bytesPerRow;
    std::vector<std::uint8_t> packed;
    if (stride % 4 != 0 || stride != cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, image.pixelWidth)) {
        stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, image.pixelWidth);
        if (stride < 0) return std::nullopt;
        packed.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(image.pixelHeight));
        for (int row = 0; row < image.pixelHeight; ++row)
            std::memcpy(packed.data() + static_cast<std::size_t>(row) * stride,
                        bytes + static_cast<std::size_t>(row) * image.bytesPerRow, static_cast<std::size_t>(image.pixelWidth) * 4);
        bytes = packed.data();
    }
    // Cairo only reads a source surface.
    CairoSurfaceHandle source(cairo_image_surface_create_for_data(const_cast<std::uint8_t*>(bytes), CAIRO_FORMAT_ARGB32,
                                                                  image.pixelWidth, image.pixelHeight, stride),
                              cairo_surface_destroy);
    if (cairo_surface_status(source.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    CairoSurfaceHandle target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    if (cairo_surface_status(target.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    {
        CairoContextHandle cr(cairo_create(target.get()), cairo_destroy);
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
        cairo_scale(cr.get(), static_cast<double>(width) / image.pixelWidth, static_cast<double>(height) / image.pixelHeight);
        cairo_set_source_surface(cr.get(), source.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr.get()), filter);
        cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr.get());
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    }
    cairo_surface_flush(target.get());
    const unsigned char* data = cairo_image_surface_get_data(target.get());
    if (!data) return std::nullopt;
    const int targetStride = cairo_image_surface_get_stride(target.get());
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int row = 0; row < height; ++row)
        std::memcpy(out.data() + static_cast<std::size_t>(row) * width * 4, data + static_cast<std::size_t>(row) * targetStride,
                    static_cast<std::size_t>(width) * 4);
    return Image::rgba(width, height, std::move(out));
}

}  // namespace kestrune

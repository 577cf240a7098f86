#pragma once

// The codecs of screen captures' values, in the forms of Codec.hpp: a struct
// is the array of its fields, a result [0, value] or [1, error].

#include "Platform/Capture/ScreenCapture.hpp"
#include "Platform/Remote/Codec.hpp"

namespace kestrune::remote {

template <class T, class E>
struct Codec<Result<T, E>> {
    static Json encode(const Result<T, E>& result) {
        return result.ok() ? Json::array({0, Codec<T>::encode(result.value())})
                           : Json::array({1, Codec<E>::encode(result.error())});
    }
    static Result<T, E> decode(const Json& json) {
        const auto index = Codec<std::size_t>::decode(element(json, 0, 2));
        if (index == 0) return Codec<T>::decode(json[1]);
        if (index == 1) return Codec<E>::decode(json[1]);
        throw CodecError("unknown alternative");
    }
};

template <> struct Codec<CaptureError>
    : FieldsCodec<CaptureError, &CaptureError::description, &CaptureError::domain, &CaptureError::code> {};
template <> struct Codec<ShareableDisplay> : FieldsCodec<ShareableDisplay, &ShareableDisplay::displayID, &ShareableDisplay::frame> {};
template <> struct Codec<ShareableWindow>
    : FieldsCodec<ShareableWindow, &ShareableWindow::windowID, &ShareableWindow::frame, &ShareableWindow::windowLayer,
                  &ShareableWindow::ownerPid, &ShareableWindow::onScreen> {};
template <> struct Codec<ShareableApplication>
    : FieldsCodec<ShareableApplication, &ShareableApplication::processID, &ShareableApplication::bundleIdentifier> {};
template <> struct Codec<ShareableContent>
    : FieldsCodec<ShareableContent, &ShareableContent::displays, &ShareableContent::windows,
                  &ShareableContent::applications> {};
template <> struct Codec<WindowCaptureOptions>
    : FieldsCodec<WindowCaptureOptions, &WindowCaptureOptions::width, &WindowCaptureOptions::height,
                  &WindowCaptureOptions::showsCursor, &WindowCaptureOptions::ignoreShadowsSingleWindow,
                  &WindowCaptureOptions::ignoreGlobalClipSingleWindow> {};
template <> struct Codec<WindowRegionOptions>
    : FieldsCodec<WindowRegionOptions, &WindowRegionOptions::sourceRect, &WindowRegionOptions::width,
                  &WindowRegionOptions::height, &WindowRegionOptions::ignoreShadows, &WindowRegionOptions::ignoreClipping,
                  &WindowRegionOptions::includeChildWindows, &WindowRegionOptions::showsCursor> {};
template <> struct Codec<RegionCaptureOutput> : FieldsCodec<RegionCaptureOutput, &RegionCaptureOutput::sdrImage> {};
template <> struct Codec<StreamSettings>
    : FieldsCodec<StreamSettings, &StreamSettings::display, &StreamSettings::excludedPids, &StreamSettings::width, &StreamSettings::height,
                  &StreamSettings::minimumFrameInterval, &StreamSettings::queueDepth, &StreamSettings::showsCursor,
                  &StreamSettings::pixelFormat> {};
template <> struct Codec<StreamId> : FieldsCodec<StreamId, &StreamId::value> {};
template <> struct Codec<FrameAttachments>
    : FieldsCodec<FrameAttachments, &FrameAttachments::status, &FrameAttachments::displayTime> {};

}  // namespace kestrune::remote

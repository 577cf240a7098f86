#pragma once

// The codecs of the language model's values, in the forms of Codec.hpp.

#include "Platform/LanguageModel/LanguageModel.hpp"
#include "Platform/Remote/Codec+Capture.hpp"
#include "Platform/Remote/Codec.hpp"

namespace kestrune::remote {

template <> struct Codec<LMAvailability> : FieldsCodec<LMAvailability, &LMAvailability::available, &LMAvailability::reason> {};
template <> struct Codec<LMError> : FieldsCodec<LMError, &LMError::kind, &LMError::description> {};
template <> struct Codec<LMGenerationOptions>
    : FieldsCodec<LMGenerationOptions, &LMGenerationOptions::usesSamplingMode, &LMGenerationOptions::samplingMode,
                  &LMGenerationOptions::temperature, &LMGenerationOptions::maximumResponseTokens> {};
template <> struct Codec<LMRequest>
    : FieldsCodec<LMRequest, &LMRequest::instructions, &LMRequest::prompt, &LMRequest::schemaJSON,
                  &LMRequest::includeSchemaInPrompt, &LMRequest::options> {};

}  // namespace kestrune::remote

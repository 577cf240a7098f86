#include "Kestrune/AXClient/AXClient.hpp"

#include <array>

// Reads for callers that must tell a window without the attribute apart from
// one whose application could not answer: a missing document is not a reason
// to wait for one.

namespace kestrune {

namespace {

const std::array<std::string, 2> textReadsTitleDocument{"AXTitle", "AXDocument"};

AXClient::TextRead textReadOf(AXErr error, const AXValue* value) {
    using Kind = AXClient::TextRead::Kind;
    if (error == axError::noValue || error == axError::attributeUnsupported) return {Kind::absent, {}};
    if (error != axError::success || !value) return {Kind::unreadable, {}};
    if (const auto code = value->error()) return textReadOf(*code, nullptr);
    if (const std::string* text = value->string()) return {Kind::value, *text};
    return {Kind::unreadable, {}};
}

AXClient::TextRead documentRead(AXClient::TextRead read) {
    if (read.kind == AXClient::TextRead::Kind::value && read.text.empty()) read.kind = AXClient::TextRead::Kind::unreadable;
    return read;
}

}  // namespace

AXClient::TextRead AXClient::readText(const AXElement& element, std::string_view attribute) {
    const AXResult answer =
        traced("AXString", [&] { return services_.accessibility.copyAttribute(element, attribute); });
    return textReadOf(answer.error, answer.value ? &*answer.value : nullptr);
}

AXClient::TextRead AXClient::readDocument(const AXElement& window) {
    const auto bracket = withTimeout(window);
    return documentRead(readText(window, "AXDocument"));
}

AXClient::TitleAndDocumentRead AXClient::readTitleAndDocument(const AXElement& window) {
    AXBatch batch;
    {
        const auto bracket = withTimeout(window);
        batch = traced("AXCopyMultiple",
                       [&] { return services_.accessibility.copyMultipleAttributes(window, textReadsTitleDocument); });
    }
    if (batch.error != axError::success || !batch.values || batch.values->size() != textReadsTitleDocument.size()) {
        const AXErr error = batch.error == axError::success ? axError::failure : batch.error;
        const TextRead failed = textReadOf(error, nullptr);
        // A batch that failed as a whole tells nothing about either attribute.
        const TextRead unread{failed.kind == TextRead::Kind::absent ? TextRead::Kind::unreadable : failed.kind, {}};
        return {unread, unread};
    }
    return {textReadOf(axError::success, &(*batch.values)[0]),
            documentRead(textReadOf(axError::success, &(*batch.values)[1]))};
}

}  // namespace kestrune

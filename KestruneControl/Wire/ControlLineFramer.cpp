/*
 * Assembles lines from reads that may split them anywhere. State between calls is the unfinished
 * line in buffer_ and the inOverflow_ flag, which makes the next line feed end a discarded line
 * instead of delivering one. Bytes must therefore be fed in stream order, with one framer per
 * connection.
 */
#include "KestruneControl/Wire/ControlLineFramer.hpp"

#include <cstring>

namespace kestrune {

std::vector<ControlLineFramer::Event> ControlLineFramer::feed(std::string_view bytes) {
    std::vector<Event> events;
    feed(bytes, events);
    return events;
}

void ControlLineFramer::feed(std::string_view bytes, std::vector<Event>& events) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* cut = begin;
    // A negative limit counts as 0, which makes every non-empty line an overflow; cast directly,
    // it would become a huge cap.
    const auto cap = static_cast<uint64_t>(maxLineBytes_ < 0 ? 0 : maxLineBytes_);

    while (cut < end) {
        const auto* feedAt = static_cast<const char*>(std::memchr(cut, '\n', static_cast<size_t>(end - cut)));
        if (!feedAt) break;
        const std::string_view segment(cut, static_cast<size_t>(feedAt - cut));
        cut = feedAt + 1;

        if (inOverflow_) {
            // This line feed ends the line being discarded.
            inOverflow_ = false;
            continue;
        }
        // Measure before copying, so an over-long line is never assembled.
        uint64_t length = buffer_.size() + segment.size();
        // An empty segment means the line feed came first in this read, so the carriage return may
        // be the last byte of buffer_.
        const bool endsInCR = segment.empty() ? (!buffer_.empty() && buffer_.back() == '\r') : segment.back() == '\r';
        if (endsInCR) --length;
        if (length > cap) {
            buffer_.clear();
            events.push_back(Event::overflow());
        } else if (length == 0) {
            buffer_.clear();
        } else if (buffer_.empty()) {
            events.push_back(Event::line(std::string(segment.substr(0, length))));
        } else {
            // With cap 4, buffer "ab" and segment "cd\r", length is 5 - 1 = 4, so the line fits
            // and resize cuts "abcd\r" to "abcd".
            buffer_.append(segment);
            buffer_.resize(length);
            events.push_back(Event::line(std::move(buffer_)));
            // A moved-from string has an unspecified value, so it is cleared before the next line
            // is gathered.
            buffer_.clear();
        }
    }

    const std::string_view tail(cut, static_cast<size_t>(end - cut));
    if (tail.empty() || inOverflow_) return;
    if (buffer_.size() + tail.size() > cap) {
        buffer_.clear();
        inOverflow_ = true;
        events.push_back(Event::overflow());
        return;
    }
    buffer_.append(tail);
}

}  // namespace kestrune

#include "Sim/World/JournalCoding.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace kestrune::sim {

namespace {

enum class ValueTag : char { text, falseValue, trueValue, whole, real, string, point, size, element, array, error };

// Bits of an entry's flags byte: which fields follow.
constexpr char hasSeconds = 1;
constexpr char hasFault = 2;
constexpr char sameTime = 4;
constexpr char samePid = 8;
constexpr char sameMethod = 16;
constexpr char sameLane = 32;

// Times are the same when their bits are: -0 is not 0.
bool sameTimes(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Values shorter than this are written in place: kept once, each would cost
// the journal more than its bytes.
constexpr std::size_t shortValue = 16;

// Signed numbers as unsigned ones, small magnitudes small: 0, -1, 1, -2 as 0, 1, 2, 3.
std::uint64_t zigzag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0);
}
std::int64_t unzigzag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

// The most bytes a count takes.
constexpr std::size_t longestCount = 10;

// Writes into a fixed span. Each piece first asks for the room it may need;
// once one does not fit, nothing more is written and the entry is refused.
struct EntryWriter {
    char* at;
    char* end;
    bool fits = true;

    bool room(std::size_t size) {
        if (static_cast<std::size_t>(end - at) >= size) return true;
        // Every later piece asks for at least a byte, so none fits either.
        fits = false;
        end = at;
        return false;
    }
    // The puts below write into room already asked for.
    void bytes(const void* data, std::size_t size) {
        std::memcpy(at, data, size);
        at += size;
    }
    template <class T>
        requires std::is_trivially_copyable_v<T>
    void put(const T& value) {
        bytes(&value, sizeof value);
    }
    // Seven bits a byte, low ones first; the top bit says more follow.
    void count(std::uint64_t value) {
        for (; value >= 0x80; value >>= 7) *at++ = static_cast<char>((value & 0x7f) | 0x80);
        *at++ = static_cast<char>(value);
    }
    void tag(ValueTag tag) { *at++ = static_cast<char>(tag); }
    // Most texts are names and titles of a few bytes, cheaper copied here
    // than by a call: two overlapping words cover any length between one
    // word and two.
    void shortBytes(const char* data, std::size_t size) {
        if (size >= 8 && size <= 16) {
            std::uint64_t head, tail;
            std::memcpy(&head, data, 8);
            std::memcpy(&tail, data + size - 8, 8);
            std::memcpy(at, &head, 8);
            std::memcpy(at + size - 8, &tail, 8);
        } else if (size >= 4 && size < 8) {
            std::uint32_t head, tail;
            std::memcpy(&head, data, 4);
            std::memcpy(&tail, data + size - 4, 4);
            std::memcpy(at, &head, 4);
            std::memcpy(at + size - 4, &tail, 4);
        } else if (size > 16) {
            std::memcpy(at, data, size);
        } else {
            for (std::size_t i = 0; i < size; ++i) at[i] = data[i];
        }
        at += size;
    }
    void text(ValueTag kind, std::string_view text) {
        if (!room(1 + longestCount + text.size())) return;
        tag(kind);
        count(text.size());
        shortBytes(text.data(), text.size());
    }

    // Tried in the order values are met most; a chain of index tests that
    // inlines, where std::visit calls through a table.
    void value(const AXValue& value) {
        static_assert(std::variant_size_v<AXValue::Storage> == 9, "a new kind of value needs its branch here");
        const AXValue::Storage& storage = value.storage;
        if (const auto* text = std::get_if<std::string>(&storage)) {
            this->text(ValueTag::string, *text);
        } else if (const auto* p = std::get_if<Point>(&storage)) {
            if (room(1 + sizeof *p)) tag(ValueTag::point), put(*p);
        } else if (const auto* s = std::get_if<Size>(&storage)) {
            if (room(1 + sizeof *s)) tag(ValueTag::size), put(*s);
        } else if (const auto* element = std::get_if<AXElement>(&storage)) {
            if (room(1 + 2 * longestCount))
                tag(ValueTag::element), count(zigzag(element->pid)), count(element->id);
        } else if (const auto* array = std::get_if<AXArray>(&storage)) {
            list(*array);
        } else if (const auto* error = std::get_if<AXErrorValue>(&storage)) {
            if (room(1 + longestCount)) tag(ValueTag::error), count(zigzag(error->code));
        } else if (const auto* flag = std::get_if<bool>(&storage)) {
            if (room(1)) tag(*flag ? ValueTag::trueValue : ValueTag::falseValue);
        } else if (const auto* whole = std::get_if<std::int64_t>(&storage)) {
            if (room(1 + longestCount)) tag(ValueTag::whole), count(zigzag(*whole));
        } else if (const auto* real = std::get_if<double>(&storage)) {
            if (room(1 + sizeof *real)) tag(ValueTag::real), put(*real);
        }
    }
    void list(std::span<const AXValue> values) {
        if (!room(1 + longestCount)) return;
        tag(ValueTag::array);
        count(values.size());
        for (const auto& item : values) value(item);
    }
    void view(const JournalView& item) {
        struct Put {
            EntryWriter& out;
            void operator()(std::string_view text) const { out.text(ValueTag::text, text); }
            void operator()(const AXValue* value) const { out.value(*value); }
            void operator()(std::span<const std::string> names) const {
                if (!out.room(1 + longestCount)) return;
                out.tag(ValueTag::array), out.count(names.size());
                for (const auto& name : names) out.text(ValueTag::string, name);
            }
            void operator()(std::span<const AXValue> values) const { out.list(values); }
        };
        std::visit(Put{*this}, item.view);
    }
    // A value in place (odd reference: its length), or the number it is kept under (even).
    void reference(const JournalView& item, JournalValues& values) {
        if (!room(1)) return;
        char* const start = at;
        *at++ = 0;  // the reference of a short value, filled in below
        view(item);
        if (!fits) return;
        const auto size = static_cast<std::size_t>(at - start - 1);
        if (size < shortValue) {
            *start = static_cast<char>(size << 1 | 1);
            return;
        }
        const std::uint32_t id = values.keep(std::string_view(start + 1, size));
        at = start;  // the value took more room than its number takes
        count(std::uint64_t{id} << 1);
    }
};

// Reads back what the functions above wrote, in order.
struct EntryReader {
    std::string_view& in;

    template <class T>
    T get() {
        T value;
        std::memcpy(&value, in.data(), sizeof value);
        in.remove_prefix(sizeof value);
        return value;
    }
    std::uint64_t count() {
        std::uint64_t value = 0;
        for (int shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(get<char>());
            value |= std::uint64_t{byte & 0x7fu} << shift;
            if (byte < 0x80) return value;
        }
    }
    std::string text() {
        const auto size = count();
        std::string out(in.substr(0, size));
        in.remove_prefix(size);
        return out;
    }
    ValueTag tag() { return static_cast<ValueTag>(get<char>()); }

    AXValue value(ValueTag kind) {
        switch (kind) {
            case ValueTag::falseValue: return false;
            case ValueTag::trueValue: return true;
            case ValueTag::whole: return unzigzag(count());
            case ValueTag::real: return get<double>();
            case ValueTag::string: return text();
            case ValueTag::point: return get<Point>();
            case ValueTag::size: return get<Size>();
            case ValueTag::element: {
                AXElement element;
                element.pid = static_cast<Pid>(unzigzag(count()));
                element.id = count();
                return element;
            }
            case ValueTag::array: {
                AXArray array(count());
                for (auto& item : array) item = value(tag());
                return array;
            }
            case ValueTag::error: return AXErrorValue{static_cast<AXErr>(unzigzag(count()))};
            case ValueTag::text: break;
        }
        return {};
    }
    JournalValue journalValue() {
        const ValueTag next = tag();
        if (next == ValueTag::text) return text();
        return value(next);
    }
    JournalValue reference(const JournalValues& values) {
        const auto reference = count();
        std::string_view bytes;
        if (reference & 1) {
            bytes = in.substr(0, reference >> 1);
            in.remove_prefix(reference >> 1);
        } else {
            bytes = values.bytes(static_cast<std::uint32_t>(reference >> 1));
        }
        return EntryReader{bytes}.journalValue();
    }
};

}  // namespace

std::size_t encodeJournalEntry(const JournalRecord& call, std::optional<JournalHeader>& last, JournalValues& values,
                               std::span<char> out) {
    EntryWriter writer{out.data(), out.data() + out.size()};
    if (!writer.room(1 + sizeof call.time + sizeof call.seconds + 4 * longestCount)) return 0;
    JournalHeader header{call.time, call.pid, values.methodId(call.method), 0, call.lane};
    const bool laneRepeats = last && last->laneName.data() == call.lane.data() && last->laneName.size() == call.lane.size();
    if (laneRepeats) header.lane = last->lane;
    else header.lane = call.lane.empty() ? 0 : values.keep(call.lane) + 1;
    auto flags = static_cast<char>((call.seconds != 0 ? hasSeconds : 0) | (call.fault ? hasFault : 0));
    if (last && sameTimes(header.time, last->time)) flags |= sameTime;
    if (last && header.pid == last->pid) flags |= samePid;
    if (last && header.method == last->method) flags |= sameMethod;
    if (last && header.lane == last->lane) flags |= sameLane;
    writer.put(flags);
    if (!(flags & sameTime)) writer.put(header.time);
    if (call.seconds != 0) writer.put(call.seconds);
    if (!(flags & samePid)) writer.count(zigzag(header.pid));
    if (!(flags & sameMethod)) writer.count(header.method);
    if (!(flags & sameLane)) writer.count(header.lane);
    writer.count(call.arguments.size());
    for (const auto& argument : call.arguments) writer.reference(argument, values);
    writer.reference(call.result, values);
    if (call.fault) writer.reference(*call.fault, values);
    if (!writer.fits) return 0;
    last = header;
    return static_cast<std::size_t>(writer.at - out.data());
}

JournalEntry decodeJournalEntry(std::string_view& in, std::optional<JournalHeader>& last,
                                const JournalValues& values) {
    EntryReader reader{in};
    const char flags = reader.get<char>();
    // Only the first entry has no header before it, and it writes every field.
    JournalHeader header = last.value_or(JournalHeader{});
    if (!(flags & sameTime)) header.time = reader.get<double>();
    JournalEntry entry;
    if (flags & hasSeconds) entry.seconds = reader.get<double>();
    if (!(flags & samePid)) header.pid = static_cast<Pid>(unzigzag(reader.count()));
    if (!(flags & sameMethod)) header.method = static_cast<std::uint32_t>(reader.count());
    if (!(flags & sameLane)) header.lane = static_cast<std::uint32_t>(reader.count());
    last = header;
    if (header.lane != 0) entry.lane = std::string(values.bytes(header.lane - 1));
    entry.time = header.time;
    entry.pid = header.pid;
    entry.method = values.method(header.method);
    const auto count = reader.count();
    entry.arguments.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) entry.arguments.push_back(reader.reference(values));
    entry.result = reader.reference(values);
    if (flags & hasFault) entry.fault = std::get<std::string>(reader.reference(values).value);
    return entry;
}

}  // namespace kestrune::sim

#include "KestruneRules/Onboarding/OnboardingCoding.hpp"

#include <initializer_list>
#include <string_view>

namespace kestrune {

namespace {

struct TourCase {
    std::string_view key;
    const JSONValue* payload = nullptr;
};

// The one case key of an enumeration's object, among those it knows; members
// of other names are passed over.
JSONResult<TourCase> tourCase(const JSONValue& json, std::initializer_list<std::string_view> keys) {
    const JSONObject* object = json.asObject();
    if (!object) return jsoncoding::mismatch("an object", json);
    TourCase found;
    int count = 0;
    for (const auto key : keys) {
        if (const auto it = object->find(key); it != object->end()) {
            found = {key, &it->second};
            ++count;
        }
    }
    if (count != 1) return JSONError{JSONError::Kind::typeMismatch, "Invalid number of keys found, expected one.", {}};
    return found;
}

// A case without a payload holds an object, empty or not.
JSONResult<bool> emptyTourPayload(const TourCase& found) {
    KeyedReader in(*found.payload);
    if (!in.ok()) {
        JSONError error = *in.error();
        return std::move(error.inMember(found.key));
    }
    return true;
}

JSONValue tourCaseObject(std::string_view key, JSONValue payload) {
    JSONObject object;
    object.emplace(std::string(key), std::move(payload));
    return object;
}

}  // namespace

JSONResult<LessonTrigger> JSONCoding<LessonTrigger>::decode(const JSONValue& json) {
    auto found = tourCase(json, {"command", "overviewClosed", "switcherCommit"});
    if (!found) return std::move(found).error();
    if (found->key == "command") {
        KeyedReader in(*found->payload);
        std::string id;
        in.required("_0", id);
        if (!in.ok()) {
            JSONError error = *in.error();
            return std::move(error.inMember("command"));
        }
        return LessonTrigger::command(std::move(id));
    }
    if (auto empty = emptyTourPayload(*found); !empty) return std::move(empty).error();
    return found->key == "overviewClosed" ? LessonTrigger::overviewClosed() : LessonTrigger::switcherCommit();
}

JSONValue JSONCoding<LessonTrigger>::encode(const LessonTrigger& value) {
    if (const auto* command = std::get_if<LessonTrigger::Command>(&value.value)) {
        KeyedWriter payload;
        payload.put("_0", command->commandID);
        return tourCaseObject("command", std::move(payload).take());
    }
    const bool overview = std::holds_alternative<LessonTrigger::OverviewClosed>(value.value);
    return tourCaseObject(overview ? "overviewClosed" : "switcherCommit", JSONObject{});
}

JSONResult<LessonHalf> JSONCoding<LessonHalf>::decode(const JSONValue& json) {
    KeyedReader in(json);
    LessonTrigger trigger;
    std::string commandID;
    in.required("trigger", trigger);
    in.required("commandID", commandID);
    if (!in.ok()) return *in.error();
    return LessonHalf(std::move(trigger), std::move(commandID));
}

JSONValue JSONCoding<LessonHalf>::encode(const LessonHalf& value) {
    KeyedWriter out;
    out.put("trigger", value.trigger);
    out.put("commandID", value.commandID);
    return std::move(out).take();
}

JSONResult<StepPlan> JSONCoding<StepPlan>::decode(const JSONValue& json) {
    KeyedReader in(json);
    StepPlan plan;
    in.required("lessonID", plan.lessonID);
    in.required("title", plan.title);
    in.required("instruction", plan.instruction);
    in.required("halves", plan.halves);
    return in.finish(std::move(plan));
}

JSONValue JSONCoding<StepPlan>::encode(const StepPlan& value) {
    KeyedWriter out;
    out.put("lessonID", value.lessonID);
    out.put("title", value.title);
    out.put("instruction", value.instruction);
    out.put("halves", value.halves);
    return std::move(out).take();
}

JSONResult<PracticeContext::StripMove> JSONCoding<PracticeContext::StripMove>::decode(const JSONValue& json) {
    auto found = tourCase(json, {"toOther", "startBelow"});
    if (!found) return std::move(found).error();
    if (found->key == "toOther") {
        KeyedReader in(*found->payload);
        PracticeContext::ToOther move;
        in.required("up", move.up);
        if (!in.ok()) {
            JSONError error = *in.error();
            return std::move(error.inMember("toOther"));
        }
        return PracticeContext::StripMove(move);
    }
    if (auto empty = emptyTourPayload(*found); !empty) return std::move(empty).error();
    return PracticeContext::StripMove(PracticeContext::StartBelow{});
}

JSONValue JSONCoding<PracticeContext::StripMove>::encode(const PracticeContext::StripMove& value) {
    if (const auto* other = std::get_if<PracticeContext::ToOther>(&value)) {
        KeyedWriter payload;
        payload.put("up", other->up);
        return tourCaseObject("toOther", std::move(payload).take());
    }
    return tourCaseObject("startBelow", JSONObject{});
}

JSONResult<PracticeContext> JSONCoding<PracticeContext>::decode(const JSONValue& json) {
    KeyedReader in(json);
    std::int64_t windows = 0;
    std::int64_t columns = 0;
    bool hasFocusedWindow = false;
    bool focusedIsLast = false;
    bool focusedFullWidth = false;
    bool verticalStrip = false;
    std::optional<PracticeContext::StripMove> stripMove;
    bool overviewAvailable = false;
    in.required("windows", windows);
    in.required("columns", columns);
    in.required("hasFocusedWindow", hasFocusedWindow);
    in.required("focusedIsLast", focusedIsLast);
    in.required("focusedFullWidth", focusedFullWidth);
    in.required("verticalStrip", verticalStrip);
    in.optional("stripMove", stripMove);
    in.required("overviewAvailable", overviewAvailable);
    if (!in.ok()) return *in.error();
    return PracticeContext(windows, columns, hasFocusedWindow, overviewAvailable, focusedIsLast, focusedFullWidth,
                           verticalStrip, std::move(stripMove));
}

JSONValue JSONCoding<PracticeContext>::encode(const PracticeContext& value) {
    KeyedWriter out;
    out.put("windows", value.windows);
    out.put("columns", value.columns);
    out.put("hasFocusedWindow", value.hasFocusedWindow);
    out.put("focusedIsLast", value.focusedIsLast);
    out.put("focusedFullWidth", value.focusedFullWidth);
    out.put("verticalStrip", value.verticalStrip);
    out.put("stripMove", value.stripMove);
    out.put("overviewAvailable", value.overviewAvailable);
    return std::move(out).take();
}

JSONResult<OnboardingMachine::Snapshot> JSONCoding<OnboardingMachine::Snapshot>::decode(const JSONValue& json) {
    KeyedReader in(json);
    OnboardingMachine::Snapshot saved;
    in.required("shownLessonIDs", saved.shownLessonIDs);
    in.required("halvesDone", saved.halvesDone);
    in.optional("plan", saved.plan);
    if (in.ok() && saved.halvesDone < 0)
        in.fail("halvesDone", JSONError::dataCorrupted("a negative count of halves done"));
    if (in.ok() && saved.plan && saved.plan->halves.empty())
        in.fail("plan", JSONError::dataCorrupted("a plan without halves"));
    return in.finish(std::move(saved));
}

JSONValue JSONCoding<OnboardingMachine::Snapshot>::encode(const OnboardingMachine::Snapshot& value) {
    KeyedWriter out;
    out.put("shownLessonIDs", value.shownLessonIDs);
    out.put("halvesDone", value.halvesDone);
    out.put("plan", value.plan);
    return std::move(out).take();
}

}  // namespace kestrune

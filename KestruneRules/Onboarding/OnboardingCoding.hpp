#pragma once

// The keyed JSON forms of the tour's values, as the saved tour state holds
// them: a struct is an object keyed by its field names (an absent optional
// left out, unknown members ignored); an enumeration is an object with exactly
// one key naming its case, an unlabelled payload under "_0" and a case without
// one holding an empty object. Anything else fails to decode, and the caller
// treats the record as unreadable.

#include "KestruneRules/Chords/LessonTrigger.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Onboarding/OnboardingMachine.hpp"
#include "KestruneRules/Onboarding/PracticeContext.hpp"
#include "KestruneRules/Onboarding/StepPlan.hpp"

namespace kestrune {

/// {"command":{"_0":"scrollRight"}}, {"overviewClosed":{}}, {"switcherCommit":{}}.
template <>
struct JSONCoding<LessonTrigger> {
    static JSONResult<LessonTrigger> decode(const JSONValue& json);
    static JSONValue encode(const LessonTrigger& value);
};

/// "trigger", "commandID".
template <>
struct JSONCoding<LessonHalf> {
    static JSONResult<LessonHalf> decode(const JSONValue& json);
    static JSONValue encode(const LessonHalf& value);
};

/// "lessonID", "title", "instruction", "halves".
template <>
struct JSONCoding<StepPlan> {
    static JSONResult<StepPlan> decode(const JSONValue& json);
    static JSONValue encode(const StepPlan& value);
};

/// {"toOther":{"up":true}}, {"startBelow":{}}.
template <>
struct JSONCoding<PracticeContext::StripMove> {
    static JSONResult<PracticeContext::StripMove> decode(const JSONValue& json);
    static JSONValue encode(const PracticeContext::StripMove& value);
};

/// Every field by its name; "stripMove" only when present.
template <>
struct JSONCoding<PracticeContext> {
    static JSONResult<PracticeContext> decode(const JSONValue& json);
    static JSONValue encode(const PracticeContext& value);
};

/// "shownLessonIDs", "halvesDone", and "plan" when present. A negative
/// "halvesDone" or a plan without halves is refused: no machine saves either,
/// and the record is outside input.
template <>
struct JSONCoding<OnboardingMachine::Snapshot> {
    static JSONResult<OnboardingMachine::Snapshot> decode(const JSONValue& json);
    static JSONValue encode(const OnboardingMachine::Snapshot& value);
};

}  // namespace kestrune

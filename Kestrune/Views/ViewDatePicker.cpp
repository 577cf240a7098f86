#include "Kestrune/Views/ViewDatePicker.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"

#include "Kestrune/Views/UX.hpp"

#include <cstdio>

namespace kestrune {

std::string ViewDatePicker::text(Date value, const SnoozeCalendar& calendar) {
    const auto wall = calendar.wallTime(std::chrono::floor<std::chrono::seconds>(value));
    if (!wall) return "----------  --:--";
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02d:%02d", static_cast<int>(wall->date.year()),
                  static_cast<unsigned>(wall->date.month()), static_cast<unsigned>(wall->date.day()), wall->hour,
                  wall->minute);
    return buffer;
}

ViewDatePicker::Date ViewDatePicker::stepping(Date value, Component component, int by, const SnoozeCalendar& calendar) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(value);
    auto wall = calendar.wallTime(seconds);
    if (!wall) return value;
    wall->second = 0;
    switch (component) {
        case Component::year: wall->date = wall->date + std::chrono::years(by); break;
        case Component::month: wall->date = wall->date + std::chrono::months(by); break;
        case Component::day: wall->date = std::chrono::sys_days(wall->date) + std::chrono::days(by); break;
        case Component::hour: {
            const auto moved = calendar.instant(*wall);
            return moved ? Date(*moved + std::chrono::hours(by)) : value;
        }
        case Component::minute: {
            const auto moved = calendar.instant(*wall);
            return moved ? Date(*moved + std::chrono::minutes(by)) : value;
        }
    }
    if (!wall->date.ok()) wall->date = wall->date.year() / wall->date.month() / std::chrono::last;
    const auto moved = calendar.instant(*wall);
    return moved ? Date(*moved) : value;
}

ViewNode ViewDatePicker::node(const SnoozeCalendar& calendar) const {
    ViewNode shown;
    shown.kind = ViewNode::Kind::text;
    shown.id = id + ".text";
    shown.text = ViewText{{TextRun{text(value, calendar), fontSize, FontWeight::regular, 0, TextDesign::standard, true}}, std::nullopt};
    shown.foreground = UX::textPrimary;

    const auto arrow = [&](const char* name, const char* glyph, int by) {
        ViewNode step;
        step.kind = ViewNode::Kind::zstack;
        step.id = id + "." + name;
        step.fixedWidth = 14;
        step.fixedHeight = height / 2 - 1;
        ViewNode mark;
        mark.kind = ViewNode::Kind::text;
        mark.text = ViewText{{TextRun{glyph, 7}}, std::nullopt};
        mark.allowsHitTesting = false;
        step.children.push_back(std::move(mark));
        step.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 3, UX::white10, std::nullopt, 0, {}});
        step.accessibility.identifier = step.id;
        if (enabled && onChange)
            step.onTap = [change = onChange, value = value, component = stepped, by, calendar] {
                change(stepping(value, component, by, calendar));
            };
        return step;
    };
    ViewNode stepper;
    stepper.kind = ViewNode::Kind::vstack;
    stepper.id = id + ".stepper";
    stepper.spacing = 2;
    stepper.children.push_back(arrow("up", "\xE2\x96\xB2", 1));
    stepper.children.push_back(arrow("down", "\xE2\x96\xBC", -1));

    ViewNode field;
    field.kind = ViewNode::Kind::hstack;
    field.id = id + ".field";
    field.padding = EdgeInsets{0, 6, 0, 6};
    field.fixedHeight = height;
    field.fixedWidth = width - 20;
    field.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 5, ViewColor{0, 0, 0, 0.25}, UX::white24, 1, {}});
    field.children.push_back(std::move(shown));
    field.children.push_back(spacerNode());

    ViewNode picker;
    picker.kind = ViewNode::Kind::hstack;
    picker.id = id;
    picker.spacing = 4;
    picker.fixedWidth = width;
    picker.fixedHeight = height;
    picker.opacity = enabled ? 1 : 0.5;
    picker.accessibility.identifier = id;
    picker.accessibility.label = accessibilityLabel;
    picker.accessibility.value = text(value, calendar);
    picker.children.push_back(std::move(field));
    picker.children.push_back(std::move(stepper));
    return picker;
}

}  // namespace kestrune

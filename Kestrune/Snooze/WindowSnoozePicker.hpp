#pragma once

// The small floating panel in which the user chooses when a snoozed window
// comes back: six preset buttons, a text field that reads typed times and a
// date picker that shows the date the text resolves to. Its outcome reaches
// the owner only through `onConfirm` (the chosen date) and `onClose`; it does
// not judge the date itself, the controller refuses past ones.
//
// Main thread only. The tree it draws is rebuilt from its state after every
// change; tests read that tree and drive the handlers without a window.

#include "Kestrune/Snooze/SnoozeDateFormat.hpp"
#include "Kestrune/Snooze/WindowSnoozeError.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneControl/Snooze/SnoozeCalendar.hpp"
#include "KestruneControl/Snooze/SnoozePresets.hpp"
#include "KestruneRules/Support/Result.hpp"
#include "Platform/Panels/Panels.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class ProcessContext;
class PanelContentHost;
class ViewHost;

class WindowSnoozePicker {
public:
    using Date = std::chrono::system_clock::time_point;

    static constexpr Size contentSize{470, 320};
    static constexpr const char* panelTitle = "Snooze Window";
    static constexpr const char* defaultNote =
        "The window returns while its app is in the background and its Desktop is showing, without being brought to "
        "the front.";
    static constexpr const char* placeholder = "20m \xC2\xB7 2h30m \xC2\xB7 tomorrow 9am \xC2\xB7 friday 3pm";
    static constexpr const char* pastText = "That time has already passed.";
    static constexpr const char* unreadableText =
        "Keep typing \xE2\x80\x94 e.g. 20m, 2h30m, tomorrow 9am, friday 3pm.";

    /// How `message` is shown.
    enum class Tone { secondary, red };

    WindowSnoozePicker(ProcessContext& context, Date date, std::string title, std::optional<std::string> note,
                       bool enabled);
    ~WindowSnoozePicker();
    WindowSnoozePicker(const WindowSnoozePicker&) = delete;
    WindowSnoozePicker& operator=(const WindowSnoozePicker&) = delete;

    std::function<Result<void, WindowSnoozeError>(Date)> onConfirm;
    std::function<void()> onClose;

    /// Centres the panel on the main screen, activates the program, makes the panel key and puts focus in the field.
    void show();
    /// Closes the panel (as its close button does); `onClose` runs once.
    void close();

    // --- What the user does (the panel's handlers call these; so do tests).
    void textChanged(std::string text);
    /// "Snooze" and Return: the date picker's value, not the typed text.
    void confirmSnooze();
    void cancelSnooze();
    void presetClicked(std::int64_t tag);
    /// The date picker's stepper or text: its new value.
    void datePicked(Date date);

    // --- State, read by tests.
    const std::vector<SnoozePreset>& presets() const { return presets_; }
    const std::string& text() const { return text_; }
    Date pickedDate() const { return date_; }
    const std::string& message() const { return message_; }
    Tone messageTone() const { return tone_; }
    bool enabled() const { return enabled_; }
    bool isOpen() const { return open_; }
    /// Whether its window is on screen: the float poll and dimming stand aside meanwhile.
    bool windowVisible() const;
    std::optional<PanelId> panel() const { return panel_; }
    /// The tree as it is drawn now, in the panel's points.
    ViewNode body();
    /// The placed tree's host, made on first use.
    ViewHost& viewHost();
    bool fieldFocused() const { return fieldFocused_; }
    /// A key event as the panel hands it (tests type through this).
    bool key(const PanelEvent& event) { return handle(event); }

    /// The date in medium date style with short time ("Returns " texts, accessibility labels).
    std::string mediumDateText(Date date) const;
    /// A preset button's second line: "jmm" today, "EEEjmm" otherwise.
    std::string presetTimeText(Date date) const;

private:
    void confirm(Date date);
    void setMessage(std::string text, Tone tone);
    void redraw();
    bool handle(const PanelEvent& event);
    void windowWillClose();
    void setText(std::string text);

    ProcessContext& context_;
    SnoozeCalendar calendar_;
    SnoozeDateFormat format_;
    bool fieldFocused_ = false;
    std::string title_;
    std::string text_;
    Date date_;
    std::string message_;
    Tone tone_ = Tone::secondary;
    bool enabled_ = true;
    bool open_ = true;
    std::vector<SnoozePreset> presets_;
    std::optional<PanelId> panel_;
    std::unique_ptr<ViewHost> viewHost_;
    std::unique_ptr<PanelContentHost> content_;
    std::shared_ptr<WindowSnoozePicker*> self_;
};

}  // namespace kestrune

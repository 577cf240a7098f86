#pragma once

// The second candidate of the view runtime: the minimap's Desktop pills on
// Qt Quick, rendered offscreen with Qt's software renderer. Qt's animation
// driver is replaced by one whose time the program's main queue sets (the
// simulated clock in tests), and Qt's events are processed from that queue.
// Built only with KESTRUNE_QT_VIEWS; the program never depends on it.

#include "Kestrune/Minimap/MinimapModel.hpp"
#include "Kestrune/Views/PanelPointerEvent.hpp"
#include "Kestrune/Views/ViewMenu.hpp"

#include "QtViews/QtPillsBridge.hpp"

#include <QAbstractAnimation>
#include <QAnimationDriver>
#include <QImage>
#include <QObject>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class QQuickWindow;
class QQuickItem;
class QQmlEngine;
class QQmlComponent;

namespace kestrune {

/// Qt's animation clock, set from the main queue's.
class VirtualAnimationDriver : public QAnimationDriver {
public:
    explicit VirtualAnimationDriver(std::function<double()> now) : now_(std::move(now)) {}
    qint64 elapsed() const override { return static_cast<qint64>(now_() * 1000.0); }
    /// Advances every running animation to the clock's time.
    void tick() {
        // Qt starts a driver only from its own timer's start; ours runs from the first tick on.
        if (!isRunning()) start();
        advance();
    }

private:
    std::function<double()> now_;
};

class QtPills {
public:
    /// Needs a QGuiApplication on the offscreen platform (`QtPills::application`).
    QtPills(MinimapModel& model, std::function<double()> now, double scale);
    ~QtPills();

    /// The one Qt application of the process, on the offscreen platform with the software renderer.
    static void ensureApplication();

    QtPillsBridge& bridge() { return *bridge_; }
    std::optional<std::int64_t> hoveredDesktopID() const {
        return bridge_->hovered >= 0 ? std::optional<std::int64_t>(bridge_->hovered) : std::nullopt;
    }
    // What the bridge calls.
    QVariantList desktops() const;
    void tap(int index);
    void newDesktop();
    void openMenu(int index);
    QQuickItem* root() const { return root_; }
    /// The item with this object name.
    QQuickItem* find(const QString& name) const;
    QQuickItem* find(QQuickItem* within, const QString& name) const;
    void modelChanged();
    /// Runs Qt's pending events and its animations at the clock's time.
    void runMain();
    std::optional<ViewMenu> handle(const PanelPointerEvent& event);
    QImage render();
    void windowDragged(Point location);

private:
    MinimapModel& model_;
    std::optional<ViewMenu> openedMenu_;
    std::unique_ptr<QtPillsBridge> bridge_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQmlComponent> component_;
    std::unique_ptr<QQuickWindow> window_;
    QQuickItem* root_ = nullptr;
};

/// The driver shared by every QtPills of the process.
VirtualAnimationDriver& qtPillsAnimationDriver();
void setQtPillsClock(std::function<double()> now);

}  // namespace kestrune

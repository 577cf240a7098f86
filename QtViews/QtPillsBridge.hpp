/*
 * Keeps the pills' display state in plain fields that QML reads through properties, and takes
 * QML's input as invokable calls. All the properties share one notify signal, so new values reach
 * QML once the fields are set and that signal is emitted.
 */
#pragma once

// What the pills' QML reads and calls. Only Qt's headers here: the meta-object
// compiler cannot read the standard library's C++20 headers.

#include <QObject>
#include <QVariantList>

namespace kestrune {

class QtPills;

class QtPillsBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList desktops READ desktops NOTIFY changed)
    Q_PROPERTY(int hoveredDesktopID READ hoveredDesktopID NOTIFY changed)
    Q_PROPERTY(int dropIndex READ dropIndex NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY changed)
    Q_PROPERTY(bool isActiveDisplay READ isActiveDisplay NOTIFY changed)
public:
    explicit QtPillsBridge(QtPills& owner) : owner_(owner) {}
    QVariantList desktops() const;
    int hoveredDesktopID() const { return hovered; }
    int dropIndex() const { return drop; }
    bool reduceMotion() const { return reduceMotionOn; }
    bool isActiveDisplay() const { return activeDisplay; }

    Q_INVOKABLE void tap(int index);
    Q_INVOKABLE void hover(int index, bool inside);
    Q_INVOKABLE void newDesktop();
    Q_INVOKABLE void openMenu(int index);

    // Setting a field tells QML nothing by itself: assign all that changed, then call this once.
    void publish() { emit changed(); }
    /// -1: none.
    int hovered = -1;
    int drop = -1;
    bool reduceMotionOn = false;
    bool activeDisplay = true;

signals:
    void changed();

private:
    // Not owned: the owner must outlive the bridge.
    QtPills& owner_;
};

}  // namespace kestrune

/*
 * Draws a row of desktop pills with Qt Quick in an offscreen window and turns panel pointer events
 * into calls on the minimap model. The QML reads its data from the bridge and its mouse areas call
 * back through it to QtPills, which runs the model's callbacks or keeps a menu for handle() to
 * return. modelChanged() passes a change of the model on, and runMain() brings animations, events
 * and window size up to date. The clock and the animation driver are shared by the whole process,
 * while window, engine and item tree belong to one QtPills.
 */
#include "QtViews/QtPills.hpp"

#include "Kestrune/DesktopNaming/DesktopLabel.hpp"
#include "Kestrune/Minimap/DesktopItemMenu.hpp"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

namespace kestrune {

namespace {

// The pill row of a horizontal strip: the new-desktop pill, then one pill per desktop.
constexpr const char* pillsQML = R"QML(
import QtQuick
Item {
    id: root
    width: row.width + 12
    height: row.height + 12
    Row {
        id: row
        x: 6; y: 6
        spacing: 3
        Rectangle {
            objectName: "new-desktop-pill"
            width: Math.max(14, plus.implicitWidth + 10); height: plus.implicitHeight + 4
            radius: height / 2; color: "transparent"
            border.color: Qt.rgba(1, 1, 1, 0.24); border.width: 0.75
            Text { id: plus; anchors.centerIn: parent; text: "+"; color: Qt.rgba(1, 1, 1, 0.74)
                   font.family: "DejaVu Sans"; font.pointSize: 9; font.bold: true }
            MouseArea { anchors.fill: parent; onClicked: bridge.newDesktop() }
        }
        Repeater {
            model: bridge.desktops
            delegate: Rectangle {
                id: pill
                objectName: "desktop-pill-" + modelData.index
                property bool current: modelData.isCurrent
                property bool empty: modelData.windowCount <= 0
                property bool dropTarget: bridge.dropIndex === modelData.index
                width: Math.max(14, label.implicitWidth + 10); height: label.implicitHeight + 4
                radius: height / 2
                color: current ? Qt.rgba(0.0, 0.478, 1.0, bridge.isActiveDisplay ? 1 : 0.55)
                               : (empty ? "transparent" : Qt.rgba(1, 1, 1, 0.10))
                border.color: dropTarget ? Qt.rgba(0.0, 0.478, 1.0, 1) : (current ? "transparent" : Qt.rgba(1, 1, 1, 0.14))
                border.width: dropTarget ? 2 : 0.5
                scale: dropTarget ? 1.12 : 1.0
                Behavior on scale { enabled: !bridge.reduceMotion
                                    NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
                Row {
                    id: label
                    anchors.centerIn: parent
                    spacing: 3
                    property color ink: pill.current ? "white" : (pill.empty ? Qt.rgba(1, 1, 1, 0.52) : Qt.rgba(1, 1, 1, 0.74))
                    Text { objectName: "number"; text: modelData.number; color: label.ink
                           font.family: "DejaVu Sans"; font.pointSize: 9.5; font.bold: true }
                    Text { objectName: "count"; visible: modelData.windowCount > 0; text: modelData.windowCount
                           color: label.ink; font.family: "DejaVu Sans"; font.pointSize: 6.5; font.weight: Font.DemiBold
                           anchors.top: parent.top; anchors.topMargin: -1 }
                    Text { objectName: "name"; visible: modelData.name !== ""; text: modelData.name; color: label.ink
                           font.family: "DejaVu Sans"; font.pointSize: 8; font.weight: Font.DemiBold
                           elide: Text.ElideRight; width: Math.min(implicitWidth, 110) }
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onEntered: bridge.hover(modelData.index, true)
                    onExited: bridge.hover(modelData.index, false)
                    onClicked: (mouse) => mouse.button === Qt.RightButton ? bridge.openMenu(modelData.index)
                                                                         : bridge.tap(modelData.index)
                }
            }
        }
    }
}
)QML";

// Returns a reference so that the setter can replace the clock in place. Until then it reads 0, so
// the driver can already be installed and ticked.
std::function<double()>& qtPillsClock() {
    static std::function<double()> clock = [] { return 0.0; };
    return clock;
}

}  // namespace

VirtualAnimationDriver& qtPillsAnimationDriver() {
    static VirtualAnimationDriver* driver = [] {
        // The lambda looks the clock up on each call, so a clock set later takes effect without a
        // new driver. A reading of 1.5 seconds becomes 1500 ms in elapsed().
        auto* d = new VirtualAnimationDriver([] { return qtPillsClock()(); });
        d->install();
        return d;
    }();
    return *driver;
}

void setQtPillsClock(std::function<double()> now) { qtPillsClock() = std::move(now); }

QVariantList QtPills::desktops() const {
    QVariantList out;
    for (const auto& d : model_.state.desktops) {
        QVariantMap m;
        // The index identifies a pill in object names and in calls back from the QML; the number
        // is only the text shown.
        m["index"] = QVariant::fromValue<qint64>(d.index);
        m["number"] = QVariant::fromValue<qint64>(d.number);
        m["isCurrent"] = d.isCurrent;
        m["windowCount"] = QVariant::fromValue<qint64>(d.windowCount);
        // A missing name and one that normalizes to nothing both become "", on which the QML hides
        // the name text.
        const auto name = d.customName ? DesktopLabel::normalized(*d.customName) : std::nullopt;
        m["name"] = QString::fromStdString(name.value_or(""));
        out.push_back(m);
    }
    return out;
}

QVariantList QtPillsBridge::desktops() const { return owner_.desktops(); }
void QtPillsBridge::tap(int index) { owner_.tap(index); }
void QtPillsBridge::newDesktop() { owner_.newDesktop(); }
void QtPillsBridge::openMenu(int index) { owner_.openMenu(index); }
// Leaving clears the hover only if that pill still holds it. If the pointer enters 3 before 2
// reports its exit, hover(2, false) leaves 3 in place.
void QtPillsBridge::hover(int index, bool inside) {
    if (inside)
        hovered = index;
    else if (hovered == index)
        hovered = -1;
}

// A tap on the current desktop, or an index the model no longer has, does nothing.
void QtPills::tap(int index) {
    for (const auto& d : model_.state.desktops)
        if (d.index == index && !d.isCurrent && model_.onSelectDesktop) model_.onSelectDesktop(index);
}

void QtPills::newDesktop() {
    if (model_.onCreateDesktop) model_.onCreateDesktop();
}

// Only stores the menu; handle() returns it to the caller once the click has been processed.
void QtPills::openMenu(int index) {
    for (const auto& d : model_.state.desktops)
        if (d.index == index) openedMenu_ = DesktopItemMenu::build(d, model_);
}

void QtPills::ensureApplication() {
    if (QGuiApplication::instance()) return;
    // Qt reads these variables while the application object is constructed, so they must be set
    // before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QSG_RENDER_LOOP", "basic");
    // The panels are drawn at 2x, as on a Retina display.
    qputenv("QT_SCALE_FACTOR", "2");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // QGuiApplication keeps a reference to argc and uses argv for its whole life, hence the static
    // storage.
    static int argc = 1;
    static char name[] = "kestrune";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    qtPillsAnimationDriver();
}

QtPills::QtPills(MinimapModel& model, std::function<double()> now, double scale) : model_(model) {
    ensureApplication();
    setQtPillsClock(std::move(now));
    bridge_ = std::make_unique<QtPillsBridge>(*this);
    engine_ = std::make_unique<QQmlEngine>();
    // Must precede create(), because the QML's bindings evaluate bridge as the items are made.
    engine_->rootContext()->setContextProperty("bridge", bridge_.get());
    component_ = std::make_unique<QQmlComponent>(engine_.get());
    component_->setData(pillsQML, QUrl());
    window_ = std::make_unique<QQuickWindow>();
    window_->setColor(Qt::transparent);
    root_ = qobject_cast<QQuickItem*>(component_->create());
    if (!root_) qFatal("%s", qPrintable(component_->errorString()));
    // This sets the visual parent only, not the owner, so the destructor deletes root_ itself.
    root_->setParentItem(window_->contentItem());
    window_->resize(static_cast<int>(root_->width()), static_cast<int>(root_->height()));
    (void)scale;  // the offscreen screen's scale comes from QT_SCALE_FACTOR
    window_->show();
    // The scene graph's render loop installs an animation driver of its own
    // (on the wall clock) when it starts: ours takes its place again.
    qtPillsAnimationDriver().install();
    runMain();
}

QtPills::~QtPills() {
    // The items go first, while their window and engine still exist, and the component goes before
    // its engine. The bridge outlives them all, being destroyed as a member after this body.
    delete root_;
    window_.reset();
    component_.reset();
    engine_.reset();
}

namespace {

// Items a Repeater makes are children of the row's item tree, not of its objects.
QQuickItem* findItem(QQuickItem* item, const QString& name) {
    // Depth first, the starting item included, and the first match wins. Names such as "count"
    // repeat in each pill, so search for them within one pill. The item must not be null.
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

}  // namespace

QQuickItem* QtPills::find(const QString& name) const { return findItem(root_, name); }
QQuickItem* QtPills::find(QQuickItem* within, const QString& name) const { return findItem(within, name); }

void QtPills::modelChanged() {
    bridge_->activeDisplay = model_.state.isActiveDisplay;
    bridge_->publish();
    runMain();
}

void QtPills::runMain() {
    qtPillsAnimationDriver().tick();
    QCoreApplication::processEvents();
    // The root's size follows its row, so a longer name or another desktop resizes the window.
    // Fractions are cut off: 80.6 becomes 80.
    window_->resize(static_cast<int>(root_->width()), static_cast<int>(root_->height()));
}

std::optional<ViewMenu> QtPills::handle(const PanelPointerEvent& event) {
    // Cleared first, so that a returned menu was opened by this event and not by an earlier one.
    openedMenu_.reset();
    // Through the window system's queue, as the platform delivers them.
    const QPoint p(static_cast<int>(event.location.x), static_cast<int>(event.location.y));
    QWindow* w = window_.get();
    switch (event.kind) {
        case PanelPointerEvent::Kind::moved: QTest::mouseMove(w, p); break;
        // A point outside the window makes the pill under the pointer report its exit, which
        // clears the hover.
        case PanelPointerEvent::Kind::exited: QTest::mouseMove(w, QPoint(-10, -10)); break;
        case PanelPointerEvent::Kind::leftDown: QTest::mousePress(w, Qt::LeftButton, {}, p); break;
        case PanelPointerEvent::Kind::leftDragged: QTest::mouseMove(w, p); break;
        case PanelPointerEvent::Kind::leftUp: QTest::mouseRelease(w, Qt::LeftButton, {}, p); break;
        // A MouseArea reports a click on release, so the press is sent as a whole click to have
        // the menu ready when this call returns.
        case PanelPointerEvent::Kind::rightDown: QTest::mouseClick(w, Qt::RightButton, {}, p); break;
    }
    runMain();
    return openedMenu_;
}

QImage QtPills::render() {
    runMain();
    return window_->grabWindow();
}

void QtPills::windowDragged(Point location) {
    // Starts from no target, so a drag that has left the pills removes the highlight.
    bridge_->drop = -1;
    for (const auto& d : model_.state.desktops) {
        auto* pill = find(QString("desktop-pill-%1").arg(d.index));
        if (!pill || d.isCurrent) continue;
        // The mapping includes the pill's scale: a target 30 wide, grown to 1.12, accepts points
        // up to 1.8 beyond each side. Should two pills contain the point, the later desktop wins.
        const QPointF local = pill->mapFromScene(QPointF(location.x, location.y));
        if (pill->contains(local)) bridge_->drop = static_cast<int>(d.index);
    }
    modelChanged();
}

}  // namespace kestrune

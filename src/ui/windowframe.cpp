#include "ui/windowframe.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace Ui {

void PlaceControls(EdgeLockLayout &layout, QWidget *content, std::span<const ControlPlace> places)
{
    for (const ControlPlace &p : places)
        if (QWidget *w =
                content->findChild<QWidget *>(QLatin1String(p.name), Qt::FindDirectChildrenOnly))
            layout.addWidget(w, p.design, p.locks);
}

void NameControls(QWidget *content, std::span<const ControlName> names)
{
    for (const ControlName &n : names)
        if (QWidget *w =
                content->findChild<QWidget *>(QLatin1String(n.name), Qt::FindDirectChildrenOnly))
            w->setAccessibleName(n.text({}));
}

void BringToFront(QWidget &window, FrontKeyboard keyboard)
{
    const bool activer = !WithoutActivation::active();
    // A minimised window is unmapped under a window manager: raised and activated as it is, it
    // would stay minimised, and its activation would wait for a mapping that never comes. Only
    // the minimised state goes, so a maximised or full-screen window comes back so.
    if (activer && window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    if (activer && keyboard == FrontKeyboard::Given)
        window.activateWindow();
}

QRect PlaceInArea(const QRect &wanted, const QMargins &frame, const QRect &area, QSize smallest)
{
    if (area.isEmpty() || wanted.isEmpty())
        return wanted;
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const QSize size = wanted.size()
                           .boundedTo(QSize(area.width() - frameWidth, area.height() - frameHeight))
                           .expandedTo(smallest);
    // Never past the area's end, then never before its start.
    auto keep = [](int start, int areaStart, int areaLength, int length) {
        return std::max(areaStart, std::min(start, areaStart + areaLength - length));
    };
    const int left =
        keep(wanted.x() - frame.left(), area.x(), area.width(), size.width() + frameWidth);
    const int top =
        keep(wanted.y() - frame.top(), area.y(), area.height(), size.height() + frameHeight);
    return {QPoint(left + frame.left(), top + frame.top()), size};
}

namespace {

// The frame around a shown window, empty when the desktop has not framed it (yet).
QMargins OwnFrame(const QWidget &w)
{
    if (!w.isWindow() || !w.isVisible())
        return {};
    const QRect outer = w.frameGeometry();
    const QRect inner = w.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The window the user last worked in: the window of the last control that took the keyboard.
// Between the close of a dialog and the activation of its window again, the desktop has no active
// window for a moment; a message box asked meanwhile still belongs to this one.
QPointer<QWidget> g_lastActive;

void FollowActiveWindow()
{
    static const bool following = [] {
        if (!qApp)
            return false;
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
            QWidget *window = now ? now->window() : nullptr;
            if (window
                && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog))
                g_lastActive = window;
        });
        return true;
    }();
    Q_UNUSED(following);
}

} // namespace

QMargins FrameMargins(const QWidget &window)
{
    const QMargins own = OwnFrame(window);
    if (!own.isNull())
        return own;
    // Some platforms know the frame as soon as the window exists, before it is shown.
    if (const QWindow *handle = window.windowHandle(); handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other == &window || other->windowType() == Qt::Popup
            || other->windowType() == Qt::ToolTip)
            continue;
        const QMargins m = OwnFrame(*other);
        if (!m.isNull())
            return m;
    }
    // Not framed yet, nor any other window: a usual title bar and border.
    const int border = 4;
    const int title =
        std::max(24, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
    return {border, title + border, border, border};
}

int WidthForTitle(const QWidget &window, const QString &title)
{
    int texte = 0;
    for (QFont police :
         {QFontDatabase::systemFont(QFontDatabase::TitleFont), QApplication::font()}) {
        police.setBold(true);
        texte = std::max(texte, QFontMetrics(police).horizontalAdvance(title));
    }
    const QMargins cadre = FrameMargins(window);
    const int barre = std::max(16, cadre.top() - cadre.bottom());
    // The icon and three buttons, a margin on either side of the title, the borders.
    return texte + 4 * barre + 2 * 8 + cadre.left() + cadre.right();
}

QSize AvailableExtent(QSize none)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return none;
    const QRect area = screen->availableGeometry();
    return {area.x() + area.width(), area.y() + area.height()};
}

void FitOnScreen(QWidget &window, PlaceOf given)
{
    FollowActiveWindow();
    if (!window.isWindow())
        return;
    const QMargins frame = FrameMargins(window);
    const QRect wanted =
        given == PlaceOf::Content
            ? window.geometry()
            : QRect(window.pos() + QPoint(frame.left(), frame.top()), window.size());
    const QScreen *screen = QGuiApplication::screenAt(wanted.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect place =
        PlaceInArea(wanted, frame, screen->availableGeometry(), window.minimumSize());
    if (place.size() != window.size())
        window.resize(place.size());
    if (!window.testAttribute(Qt::WA_Moved) || place.topLeft() == wanted.topLeft())
        return;
    if (given == PlaceOf::Content)
        window.setGeometry(place);
    else
        window.move(place.topLeft() - QPoint(frame.left(), frame.top()));
}

void ReturnedTo(QWidget *window)
{
    FollowActiveWindow();
    g_lastActive = window;
}

QWidget *OwnerWindow(QWidget *asking, QWidget *fallback)
{
    if (asking)
        return asking->window();
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    FollowActiveWindow();
    if (g_lastActive && g_lastActive->isVisible())
        return g_lastActive;
    if (fallback)
        return fallback->window();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow *>(w))
            return w;
    return nullptr;
}

} // namespace Ui

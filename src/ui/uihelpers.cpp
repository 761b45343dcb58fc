#include "uihelpers.h"

#include "common/fncts.h"
#include "ui/modalblock.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QSlider>
#include <QWidget>

#include <algorithm>

namespace Ui {

bool IsAppWindow(const QWidget *w)
{
    if (!w || !w->isWindow())
        return false;
    const Qt::WindowType t = w->windowType();
    return t == Qt::Window || t == Qt::Dialog || t == Qt::Sheet;
}

Qt::KeyboardModifiers TouchesTenues()
{
    return TouchesDuSysteme ? TouchesDuSysteme() : QGuiApplication::queryKeyboardModifiers();
}

qint64 ElapsedMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

qint64 Ticks()
{
    return ElapsedMs() * 60 / 1000;
}

int HauteurBarreMenus(const QMainWindow *window, int largeur)
{
    // Qt's layouts give their menu bar this height above the rest. A bar not shown yet counts
    // as it will be once the window shows; one hidden on purpose, or shown by the desktop
    // outside the window, takes no room.
    const QWidget *barre = window ? window->menuWidget() : nullptr;
    if (!barre || barre->isWindow()
        || (barre->isHidden() && barre->testAttribute(Qt::WA_WState_ExplicitShowHide)))
        return 0;
    if (const auto *mb = qobject_cast<const QMenuBar *>(barre); mb && mb->isNativeMenuBar())
        return 0;
    int h = barre->heightForWidth(std::max(largeur, barre->minimumWidth()));
    if (h < 0)
        h = barre->sizeHint().height();
    // A menu bar never shrinks below its size hint (its size policy has no shrink flag).
    const int mini = barre->minimumHeight() > 0
                         ? barre->minimumHeight()
                         : std::max(barre->sizeHint().height(), barre->minimumSizeHint().height());
    return std::clamp(h, std::min(mini, barre->maximumHeight()), barre->maximumHeight());
}

QSize TailleFenetrePour(const QMainWindow *window, QSize contenu)
{
    return {contenu.width(), contenu.height() + HauteurBarreMenus(window, contenu.width())};
}

QSize TailleContenuPour(const QMainWindow *window, QSize fenetre)
{
    return {fenetre.width(), fenetre.height() - HauteurBarreMenus(window, fenetre.width())};
}

void ExecWaitLoop(QEventLoop &loop, bool userInput)
{
    const Fncts::ModalGuard commandsRefused;
    // No control acts either, however it is pressed: a screen reader's action is no user input.
    const LocalWait noControlActs;
    loop.exec(userInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

int SelLignListe(int first, int last, int step, int lastRow)
{
    if (first == last)
        return std::clamp(first + step, 0, std::max(lastRow, 0));
    int candidate = step;
    if (step == -1) {
        candidate = first;
    } else if (step == 1) {
        candidate = last;
    } else {
        Fncts::Beep();
        Fncts::ErrorReport(QStringLiteral("SelLignListe\nnNbre = ") + QString::number(step));
    }
    return (candidate >= 0 && candidate <= lastRow) ? candidate : 0;
}

int SelLignListe(const QAbstractItemView *list, int step, int lastRow)
{
    int first = lastRow + 1;
    int last = -1;
    if (const QItemSelectionModel *sel = list ? list->selectionModel() : nullptr) {
        // Walk the selection's ranges rather than every row: the main list may hold 50,000 rows.
        const QModelIndex root = list->rootIndex();
        for (const QItemSelectionRange &range : sel->selection()) {
            if (range.parent() != root)
                continue;
            const int top = std::max(range.top(), 0);
            const int bottom = std::min(range.bottom(), lastRow);
            if (top > bottom)
                continue;
            first = std::min(first, top);
            last = std::max(last, bottom);
        }
    }
    return SelLignListe(first, last, step, lastRow);
}

int SelectCurrentRowIfNone(QAbstractItemView *list)
{
    QItemSelectionModel *sel = list ? list->selectionModel() : nullptr;
    if (!sel || sel->hasSelection())
        return -1;
    const QModelIndex current = sel->currentIndex();
    if (!current.isValid() || current.parent() != list->rootIndex())
        return -1;
    sel->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return current.row();
}

} // namespace Ui

namespace Fncts {

void PressPapTxt(const QString &text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

bool KbAsyncShCutKey()
{
    return Ui::TouchesTenues().testFlag(Qt::ControlModifier);
}

namespace {

// Controls of the window itself (those of child windows belong to them), in creation order.
template<typename Fn>
void forEachControl(QWidget *window, Fn fn)
{
    if (!window)
        return;
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (w->window() == window)
            fn(w);
    }
}

} // namespace

void DecPosCtrl(QWidget *window)
{
    // Text fields, text areas, labels and up-down arrows keep their place (an offset of 0).
    forEachControl(window, [](QWidget *w) {
        int offset = 0;
        if (qobject_cast<QSlider *>(w))
            offset = 2;
        else if (qobject_cast<QProgressBar *>(w))
            offset = 3;
        if (offset != 0)
            w->move(w->x(), w->y() + offset);
    });
}

void WAcrashWinClose(QWidget *window)
{
    forEachControl(window, [](QWidget *w) {
        if (auto *popup = qobject_cast<QComboBox *>(w))
            popup->clear();
    });
}

} // namespace Fncts

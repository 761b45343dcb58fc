/*
 * Gives each window a hidden marker label and a second label that can cover the whole window, and
 * covers or uncovers the application's other windows around a dialog. InstallLabBlockUI makes
 * element 0, and LabBlockUI_Open adds element 1 beside it. Each element keeps its own edge-lock
 * layout, which an event filter on its parent re-lays at every resize. CtrlDsFenetrDiag finds the
 * overlays by name, then either stretches and raises them or hides and shrinks them.
 * BlockWindowsGuard pairs the covering and the uncovering over its lifetime.
 */
#include "overlay.h"

#include "common/localisation.h"
#include "helptags.h"
#include "uihelpers.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPalette>

namespace Ui {

namespace {

// kNom1 is the name the covering looks for; LabBlockUI_Open makes it by appending '1' to element
// 0's name.
const QString kNom = QStringLiteral("LabBlockUI");
const QString kNom1 = QStringLiteral("LabBlockUI1");

void erreurInterne(const QString &texte)
{
    Fncts::MsgBox(QStringLiteral("Error !\nPlease contact the authors.\n") + texte);
}

// The window's own elements of the array, in control order. A dialog parented to the window is a
// window of its own: its elements belong to it, not to the window beneath.
QList<LabBlockUI *> elementsDe(QWidget *window)
{
    QList<LabBlockUI *> out;
    for (QWidget *c : WindowControls(window))
        if (auto *e = qobject_cast<LabBlockUI *>(c))
            out.append(e);
    return out;
}

// The window's own controls named "LabBlockUI1", in control order.
QList<QWidget *> overlaysDe(QWidget *window)
{
    QList<QWidget *> out;
    // Matched by name, not by type, so any control of that name counts as an overlay.
    for (QWidget *c : WindowControls(window))
        if (c->objectName() == kNom1)
            out.append(c);
    return out;
}

} // namespace

LabBlockUI::LabBlockUI(int index, QWidget *parent)
    : QLabel(parent),
      m_index(index)
{
    setObjectName(kNom);
    SetCtrlIndex(this, index);
    // Read by its text "UI"; what it means goes in the description, not in a name hiding it.
    setAccessibleDescription(Localisation::Acc_LabBlockUI());
    setGeometry(0, 0, 16, 16);
    setVisible(false);
    setText(QStringLiteral("UI"));
    setAlignment(Qt::AlignCenter);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(255, 0, 0));
    setPalette(pal);
    setAutoFillBackground(true); // opaque: the controls beneath do not show through
    setWordWrap(false);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setToolTip(QString());
    // With no parent the layout starts from an empty size.
    const QSize window = parent ? parent->size() : QSize();
    m_place = std::make_unique<EdgeLockLayout>(window, QSize(0, 0));
    m_place->addWidget(this, geometry(), EdgeLocks{});
    // The window's own layout does not hold the label, so the parent's resizes reach m_place only
    // through this filter.
    if (parent)
        parent->installEventFilter(this);
}

LabBlockUI::~LabBlockUI() = default;

void LabBlockUI::SetLocks(bool left, bool top, bool right, bool bottom)
{
    m_place->setLocks(this, EdgeLocks{left, top, right, bottom});
}

bool LabBlockUI::eventFilter(QObject *watched, QEvent *event)
{
    // Re-lays the label in the parent's new rect with its present locks; every event still goes on
    // to QLabel.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        m_place->setGeometry(parentWidget()->rect());
    return QLabel::eventFilter(watched, event);
}

void LabBlockUI::mousePressEvent(QMouseEvent *event)
{
    Fncts::Beep();
    // Once ignored, the press goes on to the parent widget after the beep.
    event->ignore();
}

LabBlockUI *LabBlockUIElement(QWidget *window, int index)
{
    if (!window)
        return nullptr;
    const QList<LabBlockUI *> elements = elementsDe(window);
    for (LabBlockUI *e : elements)
        if (e->Index() == index)
            return e;
    return nullptr;
}

void LabBlockUI_Open(LabBlockUI *element)
{
    if (!element)
        return;
    QWidget *window = element->window();
    // The recursive call on the new element stops here because element 1 now exists; an element 2
    // as well is reported.
    if (LabBlockUIElement(window, 1)) {
        if (LabBlockUIElement(window, 2))
            erreurInterne(QStringLiteral("LabBlockUI, LabBlockUI(2) is not Nil"));
        return;
    }
    // Reported, and the open goes on anyway.
    if (element->parentWidget() != window)
        erreurInterne(QStringLiteral("LabBlockUI, LabBlockUI(0).Parent is not Nil"));

    // The next element of the array; with element 0 alone it is element 1.
    int suivant = 0;
    // With element 0 alone, suivant is 0 + 1 = 1.
    for (const LabBlockUI *e : elementsDe(window))
        suivant = std::max(suivant, e->Index() + 1);
    auto *nouveau = new LabBlockUI(suivant, window);
    // Replaces the constructor's "LabBlockUI" with "LabBlockUI1", the name the covering searches
    // for.
    nouveau->setObjectName(element->objectName() + QLatin1Char('1'));
    nouveau->setText(QStringLiteral(" "));
    nouveau->setGeometry(element->geometry());
    element->setText(QStringLiteral(" "));
    LabBlockUI_Open(nouveau);
}

LabBlockUI *InstallLabBlockUI(QWidget *window)
{
    auto *e = new LabBlockUI(0, window);
    LabBlockUI_Open(e);
    return e;
}

BlockWindowsGuard::BlockWindowsGuard(QWidget *parent)
    : m_parent(parent)
{
    // The result is dropped: a null or hidden parent covers nothing, yet the destructor still
    // uncovers.
    Fncts::CtrlDsFenetrDiag(parent, true);
}

BlockWindowsGuard::~BlockWindowsGuard()
{
    // If parent was deleted meanwhile, the QPointer is null and every visible window is uncovered.
    Fncts::CtrlDsFenetrDiag(m_parent, false);
}

} // namespace Ui

namespace Fncts {

bool CtrlDsFenetrDiag(QWidget *parent, bool block)
{
    const QWidgetList fenetres = QApplication::topLevelWidgets();
    if (block) {
        // Nothing is covered for a missing or hidden parent.
        if (!parent || !parent->isVisible())
            return false;
        for (qsizetype i = fenetres.size() - 1; i >= 0; --i) {
            QWidget *w = fenetres.at(i);
            // Skips windows that Ui::IsAppWindow rejects, hidden windows, and parent itself.
            if (!w || !Ui::IsAppWindow(w) || !w->isVisible() || w == parent)
                continue;
            bool trouve = false;
            // The first overlay found covers the window; a second is reported and stops the loop,
            // so it is left as it was.
            for (QWidget *c : Ui::overlaysDe(w)) {
                if (trouve) {
                    Ui::erreurInterne(
                        QStringLiteral(
                            "CtrlDsFenetrDiag, there is more than one 'LabBlockUI' in window '")
                        + w->windowTitle() + QLatin1Char('\''));
                    break;
                }
                trouve = true;
                c->setVisible(true);
                // Fills the window from 0, 0 at its present size, above its siblings.
                c->setGeometry(0, 0, w->width(), w->height());
                c->raise();
                if (auto *lab = qobject_cast<Ui::LabBlockUI *>(c)) {
                    if (!lab->LockLeft() || !lab->LockTop())
                        Ui::erreurInterne(QStringLiteral(
                            "CtrlDsFenetrDiag, 'LabBlockUI' should be Lock Left and Lock Top"));
                    // Set after the full-window geometry, all four distances are zero, so the
                    // overlay stretches with each later resize.
                    lab->SetLocks(true, true, true, true);
                }
            }
            if (!trouve)
                Ui::erreurInterne(
                    QStringLiteral("CtrlDsFenetrDiag, there is not 'LabBlockUI' in window '")
                    + w->windowTitle() + QLatin1Char('\''));
        }
        return true;
    }

    for (QWidget *w : fenetres) {
        // Unlike covering, a null parent excludes nothing here.
        if (!w || !Ui::IsAppWindow(w) || !w->isVisible() || (parent && w == parent))
            continue;
        for (QWidget *c : Ui::overlaysDe(w)) {
            c->setVisible(false);
            // Back to the 16 x 16 marker, still at the 0, 0 that covering gave it.
            c->resize(16, 16);
            if (auto *lab = qobject_cast<Ui::LabBlockUI *>(c))
                lab->SetLocks(lab->LockLeft(), lab->LockTop(), false, false);
        }
    }
    return false;
}

} // namespace Fncts

#include "ui/boutonaccessible.h"

#include "ui/modalblock.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

#include <algorithm>

namespace Ui {

namespace {

// Where the '&' that marks the button's letter stands in its text ("&&" is an ampersand), or -1.
qsizetype PlaceLettre(const QString &texte)
{
    qsizetype i = texte.indexOf(u'&');
    while (i >= 0 && i + 1 < texte.size()) {
        if (texte.at(i + 1) != u'&')
            return i;
        i = texte.indexOf(u'&', i + 2);
    }
    return -1;
}

// The text as read: the letter's mark left out, "&&" an ampersand.
QString TexteLu(const QString &texte)
{
    QString lu = texte;
    if (const qsizetype i = PlaceLettre(texte); i >= 0)
        lu.remove(i, 1);
    return lu.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// Alt and the marked letter as written, or nothing.
QString Lettre(const QString &texte)
{
    const qsizetype i = PlaceLettre(texte);
    return i < 0 ? QString()
                 : QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + texte.at(i + 1);
}

// The style options of a check box and a radio button, which their classes keep protected: a
// screen reader is given the place of the box and its text, where a click checks it.
struct OptionsCase : QCheckBox
{
    using QCheckBox::initStyleOption;
};
struct OptionsRadio : QRadioButton
{
    using QRadioButton::initStyleOption;
};

// A button as Qt's own description shows it (QAccessibleButton, and QAccessibleToolButton for a
// tool button), whose actions are refused behind a box of the program. What it shows is read at
// each call, as Qt's does: a button may be given a menu or made checkable after it is described.
class Bouton : public QAccessibleWidget
{
public:
    explicit Bouton(QAbstractButton *b)
        : QAccessibleWidget(b)
    {
        // The signal through which the button controls the objects it is connected to (the
        // Controlled relations), chosen once as Qt's description does.
        addControllingSignal(b->isCheckable() ? QStringLiteral("toggled(bool)")
                                              : QStringLiteral("clicked()"));
    }

    QAccessible::Role role() const override
    {
        if (const QToolButton *tb = outil()) {
            if (!tb->menu())
                return bouton()->isCheckable() ? QAccessible::CheckBox : QAccessible::PushButton;
            return tb->popupMode() == QToolButton::DelayedPopup ? QAccessible::ButtonDropDown
                                                                : QAccessible::ButtonMenu;
        }
        if (const QPushButton *pb = pousse(); pb && pb->menu())
            return QAccessible::ButtonMenu;
        if (bouton()->isCheckable())
            return bouton()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
        return QAccessible::Button;
    }

    QString text(QAccessible::Text t) const override
    {
        QString s;
        if (t == QAccessible::Accelerator) {
            const QPushButton *pb = pousse();
            s = pb && pb->isDefault()
                    ? QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText)
                    : Lettre(bouton()->text());
        } else if (t == QAccessible::Name) {
            s = widget()->accessibleName();
            if (s.isEmpty())
                s = TexteLu(bouton()->text());
        }
        return s.isEmpty() ? QAccessibleWidget::text(t) : s;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const QAbstractButton *b = bouton();
        if (b->isCheckable())
            s.checkable = true;
        if (b->isChecked())
            s.checked = true;
        // A check box partly checked is checked too.
        if (const auto *c = qobject_cast<const QCheckBox *>(b);
            c && c->checkState() == Qt::PartiallyChecked)
            s.checkStateMixed = true;
        if (b->isDown())
            s.pressed = true;
        if (const QPushButton *pb = pousse(); pb && pb->isDefault())
            s.defaultButton = true;
        if (const QToolButton *tb = outil(); tb && tb->autoRaise())
            s.hotTracked = true;
        if (menu())
            s.hasPopup = true;
        return s;
    }

    QRect rect() const override
    {
        QAbstractButton *b = bouton();
        if (!b->isVisible())
            return {};
        QStyleOptionButton options;
        QStyle::SubElement zone;
        if (auto *c = qobject_cast<QCheckBox *>(b)) {
            (c->*(&OptionsCase::initStyleOption))(&options);
            zone = QStyle::SE_CheckBoxClickRect;
        } else if (auto *r = qobject_cast<QRadioButton *>(b)) {
            (r->*(&OptionsRadio::initStyleOption))(&options);
            zone = QStyle::SE_RadioButtonClickRect;
        } else {
            return QAccessibleWidget::rect();
        }
        return b->style()->subElementRect(zone, &options, b).translated(b->mapToGlobal(QPoint()));
    }

    // A tool button's one child is its menu, counted when the button is split in two; another
    // button's children are its child widgets.
    int childCount() const override
    {
        if (const QToolButton *tb = outil())
            return tb->menu() && tb->popupMode() == QToolButton::MenuButtonPopup ? 1 : 0;
        return QAccessibleWidget::childCount();
    }

    QAccessibleInterface *child(int index) const override
    {
        if (const QToolButton *tb = outil())
            return index == 0 && tb->menu() ? QAccessible::queryAccessibleInterface(tb->menu())
                                            : nullptr;
        return QAccessibleWidget::child(index);
    }

    QStringList actionNames() const override
    {
        const QToolButton *tb = outil();
        if (!tb)
            return actionsBouton();
        // A tool button that opens its menu at once has no other action.
        QStringList noms;
        if (widget()->isEnabled()) {
            if (tb->menu())
                noms << showMenuAction();
            if (tb->popupMode() != QToolButton::InstantPopup)
                noms << actionsBouton();
        }
        return noms;
    }

    void doAction(const QString &action) override
    {
        if (!widget()->isEnabled())
            return;
        const bool presse = action == pressAction(), montre = action == showMenuAction();
        if (!presse && !montre && action != toggleAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        QToolButton *tb = outil();
        // A tool button's menu is opened only from a button that may show one; without one the
        // button would stay drawn pressed.
        if (montre && tb && (tb->popupMode() == QToolButton::InstantPopup || !MenuAMontrer(tb)))
            return;
        // Behind a box of the program the button acts no more than under the mouse, and its state
        // stays as it was.
        if (RefusedByBox(bouton()))
            return;
        if (!presse && !montre) {
            // As the user's click toggles it: through the button's own click, which the program
            // acts on (Qt's toggle only flips the state: a window button would read open while
            // its window stays closed).
            bouton()->click();
        } else if (tb) {
            if (presse) {
                bouton()->click();
            } else {
                tb->setDown(true);
                tb->showMenu();
            }
        } else if (QPushButton *pb = pousse(); pb && pb->menu()) {
            pb->showMenu();
        } else {
            bouton()->animateClick();
        }
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        return action == pressAction() ? QStringList{bouton()->shortcut().toString()}
                                       : QStringList();
    }

private:
    QAbstractButton *bouton() const { return static_cast<QAbstractButton *>(object()); }
    QToolButton *outil() const { return qobject_cast<QToolButton *>(object()); }
    QPushButton *pousse() const { return qobject_cast<QPushButton *>(object()); }

    QMenu *menu() const
    {
        if (const QToolButton *tb = outil())
            return tb->menu();
        const QPushButton *pb = pousse();
        return pb ? pb->menu() : nullptr;
    }

    static bool MenuAMontrer(const QToolButton *tb)
    {
        return tb->menu() || (tb->defaultAction() && tb->defaultAction()->menu());
    }

    // The actions of a button, a tool button's after its menu's.
    QStringList actionsBouton() const
    {
        QStringList noms;
        if (widget()->isEnabled()) {
            const QAccessible::Role r = role();
            if (r == QAccessible::ButtonMenu)
                noms << showMenuAction();
            else
                noms << (bouton()->isCheckable() ? toggleAction() : pressAction());
        }
        return noms << QAccessibleWidget::actionNames();
    }
};

} // namespace

QAccessibleInterface *BoutonAccessible(const QString &classe, QObject *o)
{
    // At the first of these classes up from the object's own, where Qt makes its description of a
    // button: a class that Qt describes otherwise, further down, keeps its description.
    static const QLatin1String kClasses[] = {
        QLatin1String("QToolButton"), QLatin1String("QPushButton"), QLatin1String("QCheckBox"),
        QLatin1String("QRadioButton"), QLatin1String("QAbstractButton")};
    if (std::find(std::begin(kClasses), std::end(kClasses), classe) == std::end(kClasses))
        return nullptr;
    auto *b = qobject_cast<QAbstractButton *>(o);
    return b ? new Bouton(b) : nullptr;
}

} // namespace Ui

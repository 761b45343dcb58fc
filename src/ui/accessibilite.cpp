#include "ui/accessibilite.h"

#include "ui/boutonaccessible.h"
#include "ui/modalblock.h"
#include "ui/tableaccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <QWindow>

namespace Ui {

namespace {

// A plain QWidget that is a window is described as a window, named by its title; one that is a
// pane inside a window stays a pane, as Qt describes it.
class FenetreAccessible : public QAccessibleWidget
{
public:
    explicit FenetreAccessible(QWidget *w)
        : QAccessibleWidget(w, QAccessible::Client)
    {}

    QAccessible::Role role() const override
    {
        return widget()->isWindow() ? QAccessible::Window : QAccessible::Client;
    }
};

// The property that marks a widget kept out of what screen readers show.
constexpr char kHorsLecteurs[] = "quellora_horsLecteurs";

// A widget a user never acts on: it reports itself invisible, so that assistive technologies
// pass over it, and it has no name or description to read.
class CacheAccessible : public QAccessibleWidget
{
public:
    explicit CacheAccessible(QWidget *w)
        : QAccessibleWidget(w, QAccessible::Client)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.focusable = false;
        return s;
    }

    QString text(QAccessible::Text) const override { return {}; }
};

// A pop-up list: its own name, its current choice as its value; its list of choices (and the
// field of an editable one) as children, opened by its actions, as Qt describes it otherwise.
class ListeAccessible : public QAccessibleWidget
{
public:
    explicit ListeAccessible(QComboBox *c)
        : QAccessibleWidget(c, QAccessible::ComboBox)
    {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            // The accessible name, else the label that names it (its buddy).
            return QAccessibleWidget::text(t);
        case QAccessible::Value:
            return liste()->isEditable() && liste()->lineEdit() ? liste()->lineEdit()->text()
                                                                : liste()->currentText();
        case QAccessible::Accelerator:
            return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    int childCount() const override
    {
        if (!liste()->view())
            return 0;
        return liste()->isEditable() && liste()->lineEdit() ? 2 : 1;
    }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0 && liste()->view())
            return QAccessible::queryAccessibleInterface(liste()->view());
        if (index == 1 && liste()->isEditable() && liste()->lineEdit())
            return QAccessible::queryAccessibleInterface(liste()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *enfant) const override
    {
        if (!enfant)
            return -1;
        if (enfant->object() == liste()->view())
            return 0;
        if (liste()->isEditable() && enfant->object() == liste()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (liste()->isEditable() && liste()->lineEdit()) {
            const QWidget *champ = liste()->lineEdit();
            if (QRect(champ->mapToGlobal(QPoint(0, 0)), champ->size()).contains(x, y))
                return child(1);
        }
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        if (liste()->view() && liste()->view()->hasFocus())
            return child(0);
        if (liste()->isEditable() && liste()->lineEdit() && liste()->lineEdit()->hasFocus())
            return child(1);
        return nullptr;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        // Behind a box of the program the list opens no more than it would under the mouse.
        if (RefusedByBox(liste()))
            return;
        if (liste()->view() && liste()->view()->isVisible())
            liste()->hidePopup();
        else
            liste()->showPopup();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *liste() const { return static_cast<QComboBox *>(object()); }
};

// A screen reader opens a bar's menu whatever box is up (Qt's own ShowMenu of the bar's title),
// where the mouse and the keys cannot: a menu that opens from a window a box blocks is refused,
// with one beep and the box back, and closes at once.
class MenusDerriereBoite : public QObject
{
public:
    explicit MenusDerriereBoite(QObject *parent)
        : QObject(parent)
    {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Show)
            return false;
        auto *menu = qobject_cast<QMenu *>(o);
        if (!menu)
            return false;
        // The widget it opens from: its parent (a control's menu, a menu of a bar made on it), or
        // the bar or menu whose title it is.
        QWidget *de = menu->parentWidget();
        if (!de)
            for (QObject *objet : menu->menuAction()->associatedObjects())
                if (auto *w = qobject_cast<QWidget *>(objet); w && w->isVisible()) {
                    de = w;
                    break;
                }
        if (de && RefusedByBox(de))
            QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
        return false;
    }
};

QAccessibleInterface *fabrique(const QString &classe, QObject *o)
{
    if (!o || !o->isWidgetType())
        return nullptr;
    if (o->property(kHorsLecteurs).toBool())
        return new CacheAccessible(static_cast<QWidget *>(o));
    if (QAccessibleInterface *bouton = BoutonAccessible(classe, o))
        return bouton;
    if (QAccessibleInterface *table = TableAccessible(classe, o))
        return table;
    if (classe == QLatin1String("QComboBox"))
        return new ListeAccessible(static_cast<QComboBox *>(o));
    // Only a class of the program's own made straight on QWidget (a window): while a widget is
    // being destroyed it is a plain QWidget again, which Qt's own description takes care of.
    if (classe == QLatin1String("QWidget") && o->metaObject() != &QWidget::staticMetaObject)
        return new FenetreAccessible(static_cast<QWidget *>(o));
    return nullptr;
}

} // namespace

void InstallerAccessibilite()
{
    static const bool installe = (QAccessible::installFactory(&fabrique), InstallerTables(),
                                  qApp->installEventFilter(new MenusDerriereBoite(qApp)), true);
    Q_UNUSED(installe);
}

void HorsLecteurs(QWidget *w)
{
    w->setProperty(kHorsLecteurs, true);
    w->setAccessibleName(QString());
}

} // namespace Ui

#include "ui/accessibilite.h"

#include "ui/boutonaccessible.h"
#include "ui/choixmenu.h"
#include "ui/modalblock.h"
#include "ui/tableaccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QHash>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>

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

// A menu title's text as read: "&&" is an ampersand, a single "&" marks the letter that opens it.
QString SansMarque(const QString &texte)
{
    QString lu;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte.at(i) == u'&' && ++i == texte.size())
            break;
        lu += texte.at(i);
    }
    return lu;
}

// Descriptions made one per action of a bar or a menu, each registered once, and released with its
// action or with their holder (the bar's or the menu's description).
template<typename D>
class ParAction
{
public:
    ParAction() = default;
    ParAction(const ParAction &) = delete;
    ParAction &operator=(const ParAction &) = delete;

    ~ParAction()
    {
        for (const QMetaObject::Connection &lien : std::as_const(m_liens))
            QObject::disconnect(lien);
        for (const QAccessible::Id id : std::as_const(*m_ids))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The description of a, made by faire the first time.
    D *De(QAction *a, const std::function<D *()> &faire) const
    {
        if (const QAccessible::Id id = m_ids->value(a, 0)) {
            auto *d = static_cast<D *>(QAccessible::accessibleInterface(id));
            if (d && d->action() == a)
                return d;
            if (d) // an action made where a destroyed one was
                QAccessible::deleteAccessibleInterface(id);
        }
        D *d = faire();
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(d);
        m_ids->insert(a, id);
        // Not tied to the bar, which cuts every link from an action it no longer shows; undone
        // with the holder, which takes its descriptions with it.
        m_liens << QObject::connect(a, &QObject::destroyed, [ids = std::weak_ptr(m_ids), a, id] {
            if (const auto liste = ids.lock()) {
                QAccessible::deleteAccessibleInterface(id);
                liste->remove(a);
            }
        });
        return d;
    }

private:
    mutable QList<QMetaObject::Connection> m_liens;
    const std::shared_ptr<QHash<QAction *, QAccessible::Id>> m_ids =
        std::make_shared<QHash<QAction *, QAccessible::Id>>();
};

// A menu, or one of its items, as one bar shows it: it reads as Qt's own description of it reads
// (deQt: its name, role, place, states), but it lies under that bar. The program's bars share
// their menus and items (MenuBar1), and Qt describes each item once, the same under every bar: a
// screen reader's press of "Fermer" under one window's bar could not be told from the same press
// under another's.
class RefletAccessible : public QAccessibleInterface
{
public:
    // Qt's own description of the menu or item, or null once it has gone.
    virtual QAccessibleInterface *deQt() const = 0;

    QObject *object() const override { return nullptr; }

    QWindow *window() const override
    {
        QAccessibleInterface *q = deQt();
        return q ? q->window() : nullptr;
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        QAccessibleInterface *q = deQt();
        return q ? q->relations(match)
                 : QList<QPair<QAccessibleInterface *, QAccessible::Relation>>{};
    }

    QString text(QAccessible::Text t) const override
    {
        QAccessibleInterface *q = deQt();
        return q ? q->text(t) : QString();
    }

    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        QAccessibleInterface *q = deQt();
        return q ? q->rect() : QRect();
    }

    QAccessible::Role role() const override
    {
        QAccessibleInterface *q = deQt();
        return q ? q->role() : QAccessible::NoRole;
    }

    QAccessible::State state() const override
    {
        QAccessibleInterface *q = deQt();
        return q ? q->state() : QAccessible::State();
    }

    QColor foregroundColor() const override
    {
        QAccessibleInterface *q = deQt();
        return q ? q->foregroundColor() : QColor();
    }

    QColor backgroundColor() const override
    {
        QAccessibleInterface *q = deQt();
        return q ? q->backgroundColor() : QColor();
    }
};

class MenuAccessible;

// An item of a menu as one bar shows it. Pressed, it is chosen in that bar's window
// (Ui::ChosenIn): its "Fermer" closes that window, its editing items act on that window's control.
class ItemAccessible : public RefletAccessible, public QAccessibleActionInterface
{
public:
    ItemAccessible(const MenuAccessible *menu, QMenuBar *barre, QAction *titre, QAction *item)
        : m_menu(menu),
          m_barre(barre),
          m_titre(titre),
          m_item(item)
    {}

    QAction *action() const { return m_item; }

    QAccessibleInterface *deQt() const override
    {
        QMenu *menu = m_titre ? m_titre->menu() : nullptr;
        QAccessibleInterface *m = menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
        const qsizetype i = m && m_item ? menu->actions().indexOf(m_item) : -1;
        return i >= 0 ? m->child(int(i)) : nullptr;
    }

    bool isValid() const override
    {
        QAccessibleInterface *q = m_barre ? deQt() : nullptr;
        return q && q->isValid();
    }

    QAccessibleInterface *parent() const override;

    // An item that opens a menu of its own (none of the program's does) keeps Qt's.
    int childCount() const override
    {
        QAccessibleInterface *q = deQt();
        return q ? q->childCount() : 0;
    }

    QAccessibleInterface *child(int index) const override
    {
        QAccessibleInterface *q = deQt();
        return q ? q->child(index) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *enfant) const override
    {
        QAccessibleInterface *q = deQt();
        return q ? q->indexOfChild(enfant) : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *q = deQt();
        return q ? q->childAt(x, y) : nullptr;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                 : nullptr;
    }

    QStringList actionNames() const override
    {
        QAccessibleActionInterface *a = actionsDeQt();
        return a ? a->actionNames() : QStringList();
    }

    QString localizedActionName(const QString &nom) const override
    {
        QAccessibleActionInterface *a = actionsDeQt();
        return a ? a->localizedActionName(nom) : QString();
    }

    QString localizedActionDescription(const QString &nom) const override
    {
        QAccessibleActionInterface *a = actionsDeQt();
        return a ? a->localizedActionDescription(nom) : QString();
    }

    QStringList keyBindingsForAction(const QString &nom) const override
    {
        QAccessibleActionInterface *a = actionsDeQt();
        return a ? a->keyBindingsForAction(nom) : QStringList();
    }

    // As Qt's own item does it (a greyed item does nothing; the choice is refused behind a box of
    // the program, Ui::OnItemChosen), chosen in this bar's window.
    void doAction(const QString &nom) override
    {
        QAccessibleActionInterface *a = m_barre ? actionsDeQt() : nullptr;
        if (!a)
            return;
        const ChosenIn ici(m_barre->window());
        a->doAction(nom);
    }

private:
    QAccessibleActionInterface *actionsDeQt() const
    {
        QAccessibleInterface *q = deQt();
        return q ? q->actionInterface() : nullptr;
    }

    const MenuAccessible *m_menu; // which releases this item first
    QPointer<QMenuBar> m_barre;
    QPointer<QAction> m_titre;
    QPointer<QAction> m_item;
};

// The menu of one menu title of one bar, its items this bar's own (ItemAccessible).
class MenuAccessible : public RefletAccessible
{
public:
    MenuAccessible(QAccessibleInterface *titre, QMenuBar *barre, QAction *action)
        : m_titre(titre),
          m_barre(barre),
          m_action(action)
    {}

    QAction *action() const { return m_action; }

    QAccessibleInterface *deQt() const override
    {
        QMenu *m = menu();
        return m ? QAccessible::queryAccessibleInterface(m) : nullptr;
    }

    bool isValid() const override
    {
        QAccessibleInterface *q = m_barre ? deQt() : nullptr;
        return q && q->isValid();
    }

    QAccessibleInterface *parent() const override { return m_titre; }

    int childCount() const override { return menu() ? int(menu()->actions().size()) : 0; }

    QAccessibleInterface *child(int index) const override
    {
        QMenu *m = menu();
        return m && index >= 0 && index < m->actions().size() ? Item(m->actions().at(index))
                                                              : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *enfant) const override
    {
        if (!enfant || !menu())
            return -1;
        if (auto *i = dynamic_cast<const ItemAccessible *>(enfant))
            return i->parent() == this ? int(menu()->actions().indexOf(i->action())) : -1;
        // Qt's own item, which the open menu names when it tells of its current item.
        return int(menu()->actions().indexOf(qobject_cast<QAction *>(enfant->object())));
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *q = deQt();
        return Notre(q ? q->childAt(x, y) : nullptr);
    }

    QAccessibleInterface *focusChild() const override
    {
        QAccessibleInterface *q = deQt();
        return Notre(q ? q->focusChild() : nullptr);
    }

    // What Qt's own menu does (a QWidget's actions).
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        QAccessibleInterface *q = deQt();
        return q ? q->interface_cast(t) : nullptr;
    }

private:
    QMenu *menu() const { return m_action ? m_action->menu() : nullptr; }

    QAccessibleInterface *Item(QAction *a) const
    {
        return m_items.De(a, [this, a] { return new ItemAccessible(this, m_barre, m_action, a); });
    }

    // This bar's item for Qt's own description of one of the menu's items; anything else as it is.
    QAccessibleInterface *Notre(QAccessibleInterface *deQt) const
    {
        auto *a = deQt && menu() ? qobject_cast<QAction *>(deQt->object()) : nullptr;
        return a && menu()->actions().contains(a) ? Item(a) : deQt;
    }

    QAccessibleInterface *m_titre; // which releases this menu first
    QPointer<QMenuBar> m_barre;
    QPointer<QAction> m_action;
    ParAction<ItemAccessible> m_items;
};

QAccessibleInterface *ItemAccessible::parent() const
{
    return const_cast<MenuAccessible *>(m_menu);
}

// One menu title of one menu bar. The program's bars share their menus, and so the menus' titles
// (MenuBar1): Qt's own description keeps one item per title, owned by the bar read first, so that
// another window's title was placed, and opened, on that first bar, and went with it. Here each
// bar describes its own titles, as Qt describes a title otherwise, and their menus and items
// (MenuAccessible).
class TitreAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TitreAccessible(QMenuBar *barre, QAction *action)
        : m_barre(barre),
          m_action(action)
    {}

    ~TitreAccessible() override
    {
        if (m_menu)
            QAccessible::deleteAccessibleInterface(m_menu);
    }

    QAction *action() const { return m_action; }

    bool isValid() const override { return m_barre && m_action; }
    QObject *object() const override { return nullptr; }

    QWindow *window() const override
    {
        return m_barre ? m_barre->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_barre.data());
    }

    int childCount() const override { return m_action && m_action->menu() ? 1 : 0; }

    QAccessibleInterface *child(int index) const override
    {
        if (index != 0 || childCount() != 1)
            return nullptr;
        if (auto *m = static_cast<MenuAccessible *>(QAccessible::accessibleInterface(m_menu)))
            return m;
        auto *m = new MenuAccessible(const_cast<TitreAccessible *>(this), m_barre, m_action);
        m_menu = QAccessible::registerAccessibleInterface(m);
        return m;
    }

    int indexOfChild(const QAccessibleInterface *enfant) const override
    {
        if (!enfant || childCount() != 1)
            return -1;
        // This bar's menu, or Qt's own description of it, which an open menu still names.
        return enfant == QAccessible::accessibleInterface(m_menu)
                       || enfant->object() == m_action->menu()
                   ? 0
                   : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *menu = child(0);
        return menu && menu->rect().contains(x, y) ? menu : nullptr;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        return m_barre->actionGeometry(m_action).translated(m_barre->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::Role role() const override
    {
        return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        if (!m_barre->testAttribute(Qt::WA_WState_Visible) || !m_action->isVisible())
            s.invisible = true;
        if (m_barre->activeAction() == m_action)
            s.focused = true;
        if (m_barre->style()->styleHint(QStyle::SH_Menu_MouseTracking))
            s.hotTracked = true;
        if (m_action->isSeparator() || !m_action->isEnabled())
            s.disabled = true;
        s.checked = m_action->isChecked();
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!m_action)
            return {};
        if (t == QAccessible::Name)
            return SansMarque(m_action->text());
        if (t == QAccessible::Accelerator)
            return m_action->shortcut().isEmpty()
                       ? QKeySequence::mnemonic(m_action->text()).toString(QKeySequence::NativeText)
                       : m_action->shortcut().toString();
        return {};
    }

    void setText(QAccessible::Text, const QString &) override {}

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                 : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!m_action || m_action->isSeparator())
            return {};
        return {m_action->menu() ? showMenuAction() : pressAction()};
    }

    // Opens (or closes) the title's menu from this bar, as a click on it there does.
    void doAction(const QString &nom) override
    {
        if (!isValid() || !m_action->isEnabled())
            return;
        // Behind a box of the program no menu of another window opens.
        if ((nom == pressAction() || nom == showMenuAction()) && RefusedByBox(m_barre))
            return;
        if (nom == pressAction()) {
            m_action->trigger();
        } else if (nom == showMenuAction()) {
            if (m_action->menu() && m_action->menu()->isVisible())
                m_action->menu()->hide();
            else
                m_barre->setActiveAction(m_action);
        }
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QMenuBar> m_barre;
    QPointer<QAction> m_action;
    mutable QAccessible::Id m_menu = 0; // its menu's description, made when first asked for
};

// A menu bar whose titles are its own (TitreAccessible), each made once and released with the
// bar, or with its title's action; and so the menus and items under them.
class BarreAccessible : public QAccessibleWidget
{
public:
    explicit BarreAccessible(QMenuBar *b)
        : QAccessibleWidget(b, QAccessible::MenuBar)
    {}

    int childCount() const override { return int(barre()->actions().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QAction *> titres = barre()->actions();
        return index >= 0 && index < titres.size() ? Titre(titres.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *enfant) const override
    {
        if (auto *t = dynamic_cast<const TitreAccessible *>(enfant))
            return t->parent() == this ? int(barre()->actions().indexOf(t->action())) : -1;
        // Qt's own item of a title, which an open menu still names as its parent.
        if (enfant && enfant->role() == QAccessible::MenuItem)
            return int(barre()->actions().indexOf(qobject_cast<QAction *>(enfant->object())));
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAction *a = barre()->actionAt(barre()->mapFromGlobal(QPoint(x, y)));
        return a ? Titre(a) : nullptr;
    }

private:
    QMenuBar *barre() const { return static_cast<QMenuBar *>(object()); }

    QAccessibleInterface *Titre(QAction *a) const
    {
        return m_titres.De(a, [this, a] { return new TitreAccessible(barre(), a); });
    }

    ParAction<TitreAccessible> m_titres;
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
    if (classe == QLatin1String("QMenuBar"))
        return new BarreAccessible(static_cast<QMenuBar *>(o));
    // Only a class of the program's own made straight on QWidget (a window): while a widget is
    // being destroyed it is a plain QWidget again, which Qt's own description takes care of.
    if (classe == QLatin1String("QWidget") && o->metaObject() != &QWidget::staticMetaObject)
        return new FenetreAccessible(static_cast<QWidget *>(o));
    return nullptr;
}

} // namespace

void InstallerAccessibilite()
{
    static const bool installe = (QAccessible::installFactory(&fabrique), InstallerTables(), true);
    Q_UNUSED(installe);
}

void HorsLecteurs(QWidget *w)
{
    w->setProperty(kHorsLecteurs, true);
    w->setAccessibleName(QString());
}

} // namespace Ui

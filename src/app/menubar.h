#pragma once
// The program's one menu bar, MenuBar1: File, Edit, Window and Help, built once at start-up.
//
// Every item is a QAction named after the item (objectName): menu titles ("FichMenu"), command
// items ("FichierNouvFiche"), separators ("UntitledSeparator2") and the quit item
// ("FichierQuitter"). The actions and the four menus are shared: each window that shows the bar
// gets its own QMenuBar over the same menus (InstallOn), so an item's Enabled and Checked state
// is the same wherever it is seen. Code reaches an item by its name (Item) and keeps no pointer
// of its own. Shortcuts act from every window of the program unless a modal window is up; an item
// chosen while a box of the program is up (a screen reader chooses any item of a menu, open or
// not) beeps and does nothing, its mark left as it was (Ui::OnItemChosen).
//
// Shortcuts are written as in the designs, "Ctrl+" and a key; Ctrl stands for the Command key;
// an item with more than one lists them with "; " between, the one shown first. Each menu title
// has its own mnemonic (Alt+F opens "Fichier"), each item one of its own within its menu (N then
// chooses "Nouvelle Fiche"), and F1 runs the help command.
// An item chosen in a window's own bar acts on that window (Ui::WindowOfChoice: its "Fermer" closes
// it, its editing items act on its control), whichever window is in front; chosen by its
// shortcut, on the window in front.
// The six standard editing items act on the focused text control (or list); the program
// enables them from what that control can do now (Couper, Copier and Effacer a selected text,
// Coller a text on the clipboard, Annuler a step to undo). Main thread only.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

class MenuBar1 : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Menu, Ordinary, Separator, Quit, Prefs, AppleMenu };

    // One entry of the menu tree, in bar order.
    struct ItemDef
    {
        const char *name;
        const char *menu; // the menu it belongs to; null for a menu title
        Kind kind;
        QString (*caption)(const QString &); // localized caption, or null
        const char *fixedCaption;            // caption when not localized; null for separators
        const char *shortcut;                // "Ctrl+N", "Ctrl+?; F1", or empty
        bool autoEnable;                     // the program does not set Enabled itself
        bool hasHandler;
    };
    static const QList<ItemDef> &Tree();

    // Builds every menu and item. quit is the Quit command to put at the end of the File menu
    // (taken as it is, its letter marked as the bar's own items' are); when null the bar makes its
    // own "Quitter" with Ctrl+Q, announced by quitRequested().
    explicit MenuBar1(QAction *quit, QObject *parent = nullptr);
    ~MenuBar1() override;

    // Gives window a menu bar showing the four shared menus; returns it.
    QMenuBar *InstallOn(QMainWindow *window);

    // The item of that name anywhere in the bar (menu titles included), or null.
    QAction *Item(const QString &name) const;
    QMenu *Menu(const QString &name) const;
    // Names of the menus, in bar order.
    QList<QMenu *> Menus() const { return m_menus; }

    // Enables the six standard editing items from what the focused widget can do.
    void EnableEditItems();
    // Runs a standard editing command ("EditCopy", ...) on the focused widget.
    void RunEditCommand(const QString &name);
    // The control the editing items act on: the focused one, or while a menu bar has the
    // keyboard, the one that had it before. The bar taking the keyboard takes nothing else from
    // it: a one-line field keeps its selection, a list cell its open editor, until the bar gives
    // the keyboard to another control. While an item is chosen in another window's own bar than
    // the front one (Ui::WindowOfChoice), that window's focused control.
    QWidget *EditTarget() const;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

Q_SIGNALS:
    // The user chose a command item (or pressed its shortcut); name is the item's name.
    void itemChosen(const QString &name);
    void quitRequested();
    // A menu is about to be shown: the owner re-runs its enabling rules.
    void menuAboutToShow();

private:
    // Notes the window whose bar a menu opens from (Ui::NoteMenuOpenedIn); forgets it once every
    // menu is closed.
    void NoterBarre(const QMenu *menu);
    void OublierBarre();

    QList<QMenu *> m_menus;
    // The bars showing the menus, one a window (InstallOn).
    QList<QPointer<QMenuBar>> m_barres;
    QHash<QString, QAction *> m_items;
    QPointer<QAction> m_quit;
    // Watches the control the editing items act on, and enables them.
    void SuivreCible();

    // The control that had the keyboard when a menu bar took it (its menus opened by Alt).
    QPointer<QWidget> m_avantBarre;
    // That control while the bar has the keyboard: it has not been told it lost it.
    QPointer<QWidget> m_focusTenu;
    // The control the items follow, and the connections to its changes.
    QPointer<QWidget> m_suivi;
    QList<QMetaObject::Connection> m_suiviConnexions;
};

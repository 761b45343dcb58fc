#pragma once
// The program's menu bar, MenuBar1: File, Edit, Window and Help, in every window that shows one.
//
// Every item is a QAction named after the item (objectName): menu titles ("FichMenu"), command
// items ("FichierNouvFiche"), separators ("UntitledSeparator2") and the quit item
// ("FichierQuitter"). Each window that shows the bar builds its own menus and items on it
// (InstallOn), as Qt's programs of several windows do: an item belongs to one bar, so whatever
// chooses it (a click, the keys in an open menu, a screen reader's press) chooses it in that
// window, and screen readers read it and place it as Qt describes any item. The first window's
// items are the program's (Item): the program sets their Enabled and Checked state, and every
// other bar's items follow them; the six standard editing items are each window's own, enabled
// from what that window's control can do. Code reaches an item by its name (Item) and keeps no
// pointer of its own. Shortcuts act from every window of the program unless a modal window is up;
// an item chosen while a box of the program is up (a screen reader chooses any item of a menu,
// open or not) beeps and does nothing, its mark left as it was (Ui::OnItemChosen).
//
// Shortcuts are written as in the designs, "Ctrl+" and a key; Ctrl stands for the Command key;
// an item with more than one lists them with "; " between, the one shown first. Each menu title
// has its own mnemonic (Alt+F opens "Fichier"), each item one of its own within its menu (N then
// chooses "Nouvelle Fiche"), and F1 runs the help command.
// An item chosen in a window's own bar acts on that window (Ui::WindowOfChoice: its "Fermer" closes
// it, its editing items act on its control), whichever window is in front; chosen by its
// shortcut, on the window in front.
// The six standard editing items act on the control their window gives the keyboard to (or its
// list); each bar enables them from what that control can do now (Couper, Copier and Effacer a
// selected text, Coller a text on the clipboard, Annuler a step to undo). Main thread only.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget> // the QPointer<QWidget> members need the whole class

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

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

    // Builds the program's menus and items, which the first window given a bar shows. quit is the
    // Quit command to put at the end of the File menu (taken as it is, its letter marked as the
    // bar's own items' are); when null the bar makes its own "Quitter" with Ctrl+Q, announced by
    // quitRequested(). Every other bar's "Quitter" is announced by quitRequested().
    explicit MenuBar1(QAction *quit, QObject *parent = nullptr);
    ~MenuBar1() override;

    // Gives window a menu bar, the first one the program's menus, every other one menus and items
    // of its own; returns it.
    QMenuBar *InstallOn(QMainWindow *window);

    // The program's item of that name (menu titles included), or null.
    QAction *Item(const QString &name) const;
    // The item of that name in the bar of window, or null.
    QAction *Item(const QString &name, const QWidget *window) const;
    QMenu *Menu(const QString &name) const;
    // The program's menus, in bar order.
    QList<QMenu *> Menus() const;

    // Enables each bar's six standard editing items from what its window's control can do.
    void EnableEditItems();
    // Runs a standard editing command ("EditCopy", ...) on the control it acts on (EditTarget).
    void RunEditCommand(const QString &name);
    // The control the editing items act on: the focused one, or while a menu bar has the
    // keyboard, the one that had it before. The bar taking the keyboard takes nothing else from
    // it: a one-line field keeps its selection, a list cell its open editor, until the bar gives
    // the keyboard to another control. While an item is chosen in another window's own bar than
    // the front one (Ui::WindowOfChoice), the control that window gives the keyboard to.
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
    // One bar's menus and items, and what its editing items follow.
    struct Jeu
    {
        QPointer<QWidget> fenetre; // the window that shows them; null until the first bar is made
        QPointer<QMenuBar> barre;
        QList<QPointer<QMenu>> menus;
        QHash<QString, QPointer<QAction>> items;
        // The last control of the window that had the keyboard: the one its bar took it from.
        QPointer<QWidget> dernierControle;
        // The control its editing items follow, and the connections to its changes.
        QPointer<QWidget> suivi;
        QList<QMetaObject::Connection> suiviConnexions;
    };

    // Builds jeu's menus (children of parent, when one is given) and items. The program's set has
    // no source; another's items follow source's state.
    void Construire(Jeu &jeu, QWidget *parent, const Jeu *source);
    // copie takes the state the program sets on source: Enabled, Checked, Visible, its text.
    static void Refleter(const QAction *source, QAction *copie);
    // Runs the choice of item: in its bar's window, unless its shortcut chose it.
    void Choisir(const QAction *item, const std::function<void()> &faire);
    const Jeu *JeuDe(const QAction *item) const;
    Jeu *JeuDeFenetre(const QWidget *fenetre) const;
    // The control jeu's window gives the keyboard to (the one the user is in, for the front
    // window); null when none.
    QWidget *CibleDe(const Jeu &jeu) const;
    // Follows each bar's control as it changes, and enables the editing items.
    void SuivreCibles();

    // The program's set first, then one a window, in the order the bars were made.
    std::vector<std::unique_ptr<Jeu>> m_jeux;
    QPointer<QAction> m_quit;
    // While an item is chosen by its shortcut.
    bool m_parRaccourci = false;
    // The control that had the keyboard when a bar took it, while the bar has it: it has not been
    // told it lost it.
    QPointer<QWidget> m_focusTenu;
};

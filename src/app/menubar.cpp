#include "menubar.h"

#include "common/localisation.h"
#include "ui/choixmenu.h"
#include "ui/keyboard.h"
#include "ui/modalblock.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

using namespace Localisation;

namespace {

using K = MenuBar1::Kind;

// The six standard editing items and the slot of a text control (or list) that performs each.
struct EditCommand
{
    const char *item;
    const char *slot;
    bool changesText;
};
const EditCommand kEditCommands[] = {
    {"EditUndo", "undo", true},   {"EditCut", "cut", true},
    {"EditCopy", "copy", false},  {"EditPaste", "paste", true},
    {"EditClear", nullptr, true}, {"EditSelectAll", "selectAll", false},
};

bool ReadOnlyText(const QWidget *w)
{
    if (auto *le = qobject_cast<const QLineEdit *>(w))
        return le->isReadOnly();
    if (auto *te = qobject_cast<const QTextEdit *>(w))
        return te->isReadOnly();
    if (auto *pe = qobject_cast<const QPlainTextEdit *>(w))
        return pe->isReadOnly();
    return true; // a list: it can be copied from and selected, not edited
}

bool HasSelectedText(const QWidget *w)
{
    if (auto *le = qobject_cast<const QLineEdit *>(w))
        return le->hasSelectedText();
    if (auto *te = qobject_cast<const QTextEdit *>(w))
        return te->textCursor().hasSelection();
    if (auto *pe = qobject_cast<const QPlainTextEdit *>(w))
        return pe->textCursor().hasSelection();
    return false;
}

bool IsTextControl(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w);
}

bool HasSlot(const QObject *o, const char *slot)
{
    return o->metaObject()->indexOfMethod(
               QMetaObject::normalizedSignature(QByteArray(slot).append("()").constData())
                   .constData())
           >= 0;
}

// The document of a multi-line text control, else null.
const QTextDocument *DocumentOf(const QWidget *w)
{
    if (auto *te = qobject_cast<const QTextEdit *>(w))
        return te->document();
    if (auto *pe = qobject_cast<const QPlainTextEdit *>(w))
        return pe->document();
    return nullptr;
}

bool UndoAvailable(const QWidget *w)
{
    if (auto *le = qobject_cast<const QLineEdit *>(w))
        return le->isUndoAvailable();
    const QTextDocument *d = DocumentOf(w);
    return d && d->isUndoAvailable();
}

bool HasText(const QWidget *w)
{
    if (auto *le = qobject_cast<const QLineEdit *>(w))
        return !le->text().isEmpty();
    const QTextDocument *d = DocumentOf(w);
    return d && !d->isEmpty();
}

// Whether the command c can act on the control w now: the text commands on a selection, a
// pasted text, a step to undo, a text to select; a list can only be selected.
bool CanAct(const EditCommand &c, const QWidget *w)
{
    if (!w || !w->isEnabled() || (c.changesText && ReadOnlyText(w)))
        return false;
    if (!IsTextControl(w))
        return c.slot && HasSlot(w, c.slot);
    const QByteArray item(c.item);
    if (item == "EditUndo")
        return UndoAvailable(w);
    if (item == "EditPaste")
        return !QGuiApplication::clipboard()->text().isEmpty();
    if (item == "EditSelectAll")
        return HasText(w);
    // Cut, Copy and Clear act on the selected text.
    return HasSelectedText(w);
}

// The letter that opens each menu with Alt, marked in its title (no two menus share one), and the
// letter that chooses each item once its menu is open (no two items of a menu share one). The
// letter is marked before its first occurrence in the text, as written (case counts): the texts
// themselves stay as the catalogue has them.
struct Mnemonic
{
    const char *name; // the menu's or the item's
    char16_t letter;
};
const Mnemonic kMnemonics[] = {
    {"FichMenu", u'F'},
    {"FichierNouvFiche", u'N'},     // &Nouvelle Fiche
    {"FichierOuvrFiche", u'O'},     // &Ouvrir Fiche
    {"FichierSuppFiche", u'S'},     // &Supprimer Fiche…
    {"FichierCreerHtAccess", u'C'}, // &Créer HtAccess
    {"FichierFermer", u'F'},        // &Fermer
    {"FichierQuitter", u'Q'},       // &Quitter
    {"EditMenu", u'd'},
    {"EditUndo", u'A'},      // &Annuler
    {"EditCut", u'u'},       // Co&uper
    {"EditCopy", u'C'},      // &Copier
    {"EditPaste", u'o'},     // C&oller
    {"EditClear", u'E'},     // &Effacer
    {"EditSelectAll", u'T'}, // &Tout sélectionner
    {"EditValidChps", u'V'}, // &Valider champ
    {"AppleVMaJ", u'm'},     // Vérifier les &mises à jour…
    {"ApplePrefs", u'P'},    // &Préférences…
    {"WinMenu", u'n'},
    {"WinTteFenPplan", u'T'}, // &Tout ramener au premier plan
    {"WinProgMenu", u'Q'},    // &Quellora
    {"WinFicheMenu", u'F'},   // &Fiche
    {"WinChiAffsMenu", u'C'}, // &Chiffre d'affaires
    {"WinEvntMenu", u'v'},    // É&vénements
    {"AideMenu", u'A'},
    {"AideAide", u'A'},     // &Aide Quellora
    {"AppleApropos", u'p'}, // À &propos de Quellora
};

// text with the mnemonic of the menu or item called name marked; text as it is when it has one
// already or lacks the letter.
QString WithMnemonic(const char *name, const QString &text)
{
    if (!QKeySequence::mnemonic(text).isEmpty())
        return text;
    for (const Mnemonic &m : kMnemonics) {
        if (qstrcmp(m.name, name) != 0)
            continue;
        const qsizetype at = text.indexOf(QChar(m.letter));
        return at < 0 ? text : QString(text).insert(at, u'&');
    }
    return text;
}

} // namespace

const QList<MenuBar1::ItemDef> &MenuBar1::Tree()
{
    static const QList<ItemDef> tree = {
        {"FichMenu", nullptr, K::Menu, &Menu_Fichier, nullptr, "", true, false},
        {"FichierNouvFiche", "FichMenu", K::Ordinary, &Menu_NouvFiche, nullptr, "Ctrl+N", false,
         true},
        {"FichierOuvrFiche", "FichMenu", K::Ordinary, &Menu_OuvrFiche, nullptr, "Ctrl+O", false,
         true},
        {"FichierSuppFiche", "FichMenu", K::Ordinary, &Menu_SuppFiche, nullptr, "Ctrl+Backspace",
         false, true},
        // The two import commands (records, web sites) read the system address book of another
        // desktop; with none here they are not offered.
        {"UntitledSeparator2", "FichMenu", K::Separator, nullptr, nullptr, "", true, false},
        {"FichierCreerHtAccess", "FichMenu", K::Ordinary, &Menu_CreerHtAccess, nullptr, "", false,
         true},
        {"UntitledSeparator5", "FichMenu", K::Separator, nullptr, nullptr, "", true, false},
        {"FichierFermer", "FichMenu", K::Ordinary, &Menu_FichierCloseWin, nullptr, "Ctrl+W", false,
         true},
        {"UntitledSeparator1", "FichMenu", K::Separator, nullptr, nullptr, "", true, false},
        {"FichierQuitter", "FichMenu", K::Quit, &Menu_FichierQuitter, nullptr, "Ctrl+Q", true,
         false},

        {"EditMenu", nullptr, K::Menu, &Menu_Edit, nullptr, "", true, false},
        {"EditUndo", "EditMenu", K::Ordinary, &Menu_EditUndo, nullptr, "Ctrl+Z", true, false},
        {"EditSeparator1", "EditMenu", K::Separator, nullptr, nullptr, "", true, false},
        {"EditCut", "EditMenu", K::Ordinary, &Menu_EditCut, nullptr, "Ctrl+X", true, false},
        {"EditCopy", "EditMenu", K::Ordinary, &Menu_EditCopy, nullptr, "Ctrl+C", true, false},
        {"EditPaste", "EditMenu", K::Ordinary, &Menu_EditPaste, nullptr, "Ctrl+V", true, false},
        {"EditClear", "EditMenu", K::Ordinary, &Menu_EditClear, nullptr, "", true, false},
        {"EditSelectAll", "EditMenu", K::Ordinary, &Menu_EditSelectAll, nullptr, "Ctrl+A", true,
         false},
        {"UntitledSeparator3", "EditMenu", K::Separator, nullptr, nullptr, "", true, false},
        {"EditValidChps", "EditMenu", K::Ordinary, &Menu_EditValidChps, nullptr, "Ctrl+Return",
         false, true},
        {"UntitledSeparator", "EditMenu", K::Separator, nullptr, nullptr, "", true, false},
        {"AppleVMaJ", "EditMenu", K::AppleMenu, &Menu_AppleVMaJ, nullptr, "", false, true},
        {"UntitledSeparator0", "EditMenu", K::Separator, nullptr, nullptr, "", true, false},
        {"ApplePrefs", "EditMenu", K::Prefs, &Menu_Preferences, nullptr, "", false, true},

        {"WinMenu", nullptr, K::Menu, &Menu_Window, nullptr, "", true, false},
        {"WinTteFenPplan", "WinMenu", K::Ordinary, &Menu_WinTteFenPplan, nullptr, "", false, true},
        {"UntitledSeparator4", "WinMenu", K::Separator, nullptr, nullptr, "", true, false},
        {"WinProgMenu", "WinMenu", K::Ordinary, nullptr, "Quellora", "", false, true},
        {"WinFicheMenu", "WinMenu", K::Ordinary, &Menu_WinFiche, nullptr, "", false, true},
        {"WinChiAffsMenu", "WinMenu", K::Ordinary, &Menu_WinChiffAff, nullptr, "", false, true},
        {"WinEvntMenu", "WinMenu", K::Ordinary, &WinEvnt_Title, nullptr, "", false, true},

        {"AideMenu", nullptr, K::Menu, &Menu_Aide, nullptr, "", true, false},
        {"AideAide", "AideMenu", K::Ordinary, &Menu_AideAide, nullptr, "Ctrl+?; F1", false, true},
        {"UntitledSeparator6", "AideMenu", K::Separator, nullptr, nullptr, "", true, false},
        // The about window's place on every Linux desktop: last in the help menu.
        {"AppleApropos", "AideMenu", K::AppleMenu, &Menu_AppleApropos, nullptr, "", false, true},
    };
    return tree;
}

MenuBar1::MenuBar1(QAction *quit, QObject *parent)
    : QObject(parent),
      m_quit(quit)
{
    for (const ItemDef &def : Tree()) {
        const QString name = QString::fromLatin1(def.name);
        // A separator has no text: the style would draw one beside its line, and screen readers
        // would read it.
        const QString caption = def.caption ? def.caption({}) : QString::fromUtf8(def.fixedCaption);

        if (def.kind == K::Menu) {
            // The menus have no parent widget: each window's bar shows the same four.
            auto *menu = new QMenu(WithMnemonic(def.name, caption));
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            // First of all, the window whose bar the menu opens from: its items act on it.
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { NoterBarre(menu); });
            // The choice of an item runs once its menu has hidden: the window is forgotten after.
            connect(menu, &QMenu::aboutToHide, this, &MenuBar1::OublierBarre, Qt::QueuedConnection);
            connect(menu, &QMenu::aboutToShow, this, &MenuBar1::menuAboutToShow);
            m_menus << menu;
            m_items.insert(name, menu->menuAction());
            continue;
        }

        QMenu *menu = Menu(QString::fromLatin1(def.menu));
        QAction *action = nullptr;
        if (def.kind == K::Quit && m_quit) {
            action = m_quit;
            action->setText(WithMnemonic(def.name, action->text()));
        } else {
            action = new QAction(
                def.kind == K::Separator ? caption : WithMnemonic(def.name, caption), this);
            action->setObjectName(name);
            if (def.kind == K::Separator) {
                action->setSeparator(true);
            } else {
                // "Ctrl+?; F1": the first is the one the menu shows.
                action->setShortcuts(
                    QKeySequence::listFromString(QString::fromLatin1(def.shortcut)));
                // The bar's commands reach the program from any of its windows; a modal window
                // shadows them.
                action->setShortcutContext(Qt::ApplicationShortcut);
            }
            // No platform menu merging: every item stays where the bar puts it.
            action->setMenuRole(QAction::NoRole);
            if (def.kind == K::Quit)
                m_quit = action;
            // Every choice of an item reaches the program here: behind a box of the program
            // nothing is done (a screen reader chooses an item whatever box is up, and the menus
            // belong to no window a box could own).
            if (def.kind == K::Quit)
                Ui::OnItemChosen(action, this, [this] { Q_EMIT quitRequested(); });
            else if (def.hasHandler)
                Ui::OnItemChosen(action, this, [this, name] { Q_EMIT itemChosen(name); });
            else if (def.kind == K::Ordinary)
                Ui::OnItemChosen(action, this, [this, name] { RunEditCommand(name); });
        }
        menu->addAction(action);
        m_items.insert(name, action);
    }

    if (Menu(QStringLiteral("EditMenu")))
        connect(Menu(QStringLiteral("EditMenu")), &QMenu::aboutToShow, this,
                &MenuBar1::EnableEditItems);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *avant, QWidget *apres) {
        // A bar opened from the keyboard (Alt and a menu's letter) takes the keyboard while its
        // menus are up: the editing items go on acting on the control that had it.
        if (qobject_cast<QMenuBar *>(apres) && avant && !qobject_cast<QMenuBar *>(avant)
            && !qobject_cast<QMenu *>(avant))
            m_avantBarre = avant;
        SuivreCible();
    });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &MenuBar1::EnableEditItems);
    qApp->installEventFilter(this);
    // A message that comes while the bar has the keyboard gives it back, once answered, to the
    // control the bar took it from (Ui::KeyboardBack).
    Ui::SetControlBehindBar([this]() -> QWidget * { return m_avantBarre.data(); });
    // An item chosen in another window's bar than the front one: the editing items follow that
    // window's control while it is chosen, then the front one's again.
    Ui::SetChoiceFollower([this] { SuivreCible(); });
    SuivreCible();
}

void MenuBar1::NoterBarre(const QMenu *menu)
{
    // The bar the menu opens from has its title as its active one (a click, Alt and a letter, a
    // screen reader's opening of the title under that bar).
    for (const QPointer<QMenuBar> &barre : std::as_const(m_barres))
        if (barre && barre->isVisible() && barre->activeAction() == menu->menuAction()) {
            Ui::NoteMenuOpenedIn(barre->window());
            return;
        }
}

void MenuBar1::OublierBarre()
{
    // Still up when one menu of the bar gives way to the next (the pointer moved along the bar).
    for (const QMenu *menu : std::as_const(m_menus))
        if (menu->isVisible())
            return;
    Ui::NoteMenuOpenedIn(nullptr);
}

bool MenuBar1::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Shortcut && qobject_cast<QAction *>(watched)) {
        // An item chosen by its shortcut acts on the window in front, whatever menu was opened
        // last and where.
        Ui::NoteMenuOpenedIn(nullptr);
        return false;
    }
    if (e->type() == QEvent::Hide) {
        // A window that closes (Ctrl+W) or hides closes the menu its bar has open: the menus are
        // every bar's, and one left open would stay drawn over the window behind, its items
        // greyed, holding the mouse and the keyboard.
        if (auto *barre = qobject_cast<QMenuBar *>(watched)) {
            QAction *titre = barre->activeAction();
            if (QMenu *menu = titre ? titre->menu() : nullptr; menu && menu->isVisible())
                menu->close();
        }
        return false;
    }
    if (e->type() != QEvent::FocusOut || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    const Qt::FocusReason raison = static_cast<QFocusEvent *>(e)->reason();
    if (qobject_cast<QMenuBar *>(w)) {
        // The bar gives the keyboard back to the control it took it from (Escape, an item
        // chosen), which never lost it; or it loses it to another control or with its window:
        // the control loses it now.
        if (raison == Qt::PopupFocusReason) // one of its menus opens: the bar keeps it
            return false;
        const QPointer<QWidget> tenu = m_focusTenu;
        m_focusTenu.clear();
        if (tenu && raison != Qt::MenuBarFocusReason && tenu != QApplication::focusWidget()) {
            QFocusEvent sortie(QEvent::FocusOut, raison);
            QCoreApplication::sendEvent(tenu, &sortie);
        }
        return false;
    }
    // The bar taking the keyboard is no leaving of the control: as under a menu opened by the
    // mouse, a one-line field keeps its selection and a list cell its open editor.
    if (raison == Qt::MenuBarFocusReason && !qobject_cast<QMenu *>(w)) {
        m_focusTenu = w;
        return true;
    }
    return false;
}

void MenuBar1::SuivreCible()
{
    // The items follow what the control they act on can do as it changes: its selection, its
    // text, its steps to undo.
    QWidget *cible = EditTarget();
    if (cible != m_suivi) {
        for (const QMetaObject::Connection &c : std::as_const(m_suiviConnexions))
            disconnect(c);
        m_suiviConnexions.clear();
        m_suivi = cible;
        const auto suivre = [this](auto *controle, auto signal) {
            m_suiviConnexions << connect(controle, signal, this, &MenuBar1::EnableEditItems);
        };
        if (auto *le = qobject_cast<QLineEdit *>(cible)) {
            suivre(le, &QLineEdit::selectionChanged);
            suivre(le, &QLineEdit::textChanged);
        } else if (auto *te = qobject_cast<QTextEdit *>(cible)) {
            suivre(te, &QTextEdit::selectionChanged);
            suivre(te, &QTextEdit::textChanged);
            suivre(te, &QTextEdit::undoAvailable);
        } else if (auto *pe = qobject_cast<QPlainTextEdit *>(cible)) {
            suivre(pe, &QPlainTextEdit::selectionChanged);
            suivre(pe, &QPlainTextEdit::textChanged);
            suivre(pe, &QPlainTextEdit::undoAvailable);
        }
    }
    EnableEditItems();
}

MenuBar1::~MenuBar1()
{
    Ui::SetChoiceFollower({});
    Ui::NoteMenuOpenedIn(nullptr);
    Ui::SetControlBehindBar({});
    qDeleteAll(m_menus);
}

QMenuBar *MenuBar1::InstallOn(QMainWindow *window)
{
    auto *bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MenuBar1"));
    // Shown inside the window on every desktop, so that it looks and works the same everywhere.
    bar->setNativeMenuBar(false);
    for (QMenu *menu : std::as_const(m_menus))
        bar->addMenu(menu);
    window->setMenuBar(bar);
    m_barres.removeIf([](const QPointer<QMenuBar> &b) { return b.isNull(); });
    m_barres << bar;
    return bar;
}

QAction *MenuBar1::Item(const QString &name) const
{
    return m_items.value(name, nullptr);
}

QMenu *MenuBar1::Menu(const QString &name) const
{
    for (QMenu *menu : m_menus)
        if (menu->objectName() == name)
            return menu;
    return nullptr;
}

QWidget *MenuBar1::EditTarget() const
{
    // The bar tells Ui::UserControl the control it took the keyboard from (the constructor).
    QWidget *cible = Ui::UserControl();
    // Chosen in another window's bar: that window's control, the one it gives the keyboard to
    // when it is activated.
    if (QWidget *fenetre = Ui::WindowOfChoice();
        fenetre && (!cible || cible->window() != fenetre)) {
        cible = fenetre->focusWidget();
        if (qobject_cast<QMenuBar *>(cible) || qobject_cast<QMenu *>(cible))
            cible = nullptr;
    }
    return cible;
}

void MenuBar1::EnableEditItems()
{
    QWidget *focus = EditTarget();
    for (const EditCommand &c : kEditCommands)
        if (QAction *a = Item(QString::fromLatin1(c.item)))
            a->setEnabled(CanAct(c, focus));
}

void MenuBar1::RunEditCommand(const QString &name)
{
    // An item chosen behind a box of the program never gets here (Ui::OnItemChosen).
    QWidget *focus = EditTarget();
    if (!focus)
        return;
    for (const EditCommand &c : kEditCommands) {
        if (name != QLatin1String(c.item))
            continue;
        if (!CanAct(c, focus))
            return;
        if (c.slot) {
            if (HasSlot(focus, c.slot))
                QMetaObject::invokeMethod(focus, c.slot);
        } else if (auto *le = qobject_cast<QLineEdit *>(focus)) {
            le->del(); // a selection there: del() removes it, not the next character
        } else if (auto *te = qobject_cast<QTextEdit *>(focus)) {
            te->textCursor().removeSelectedText();
        } else if (auto *pe = qobject_cast<QPlainTextEdit *>(focus)) {
            pe->textCursor().removeSelectedText();
        }
        return;
    }
}

#include "menubar.h"

#include "common/fncts.h"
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
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <iterator>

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
    m_jeux.push_back(std::make_unique<Jeu>());
    Construire(*m_jeux.front(), nullptr, nullptr);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *apres) {
        // Each window's last control is the one its bar takes the keyboard from (Alt, a menu's
        // letter), and its editing items go on acting on it meanwhile.
        if (apres && !qobject_cast<QMenuBar *>(apres) && !qobject_cast<QMenu *>(apres))
            if (Jeu *jeu = JeuDeFenetre(apres->window()))
                jeu->dernierControle = apres;
        SuivreCibles();
    });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &MenuBar1::EnableEditItems);
    qApp->installEventFilter(this);
    // A message that comes while a bar has the keyboard gives it back, once answered, to the
    // control the bar took it from (Ui::KeyboardBack).
    Ui::SetControlBehindBar([this]() -> QWidget * {
        const QWidget *focus = QApplication::focusWidget();
        const Jeu *jeu = focus ? JeuDeFenetre(focus->window()) : nullptr;
        return jeu ? jeu->dernierControle.data() : nullptr;
    });
    SuivreCibles();
}

void MenuBar1::Construire(Jeu &jeu, QWidget *parent, const Jeu *source)
{
    for (const ItemDef &def : Tree()) {
        const QString name = QString::fromLatin1(def.name);
        // A separator has no text: the style would draw one beside its line, and screen readers
        // would read it.
        const QString caption = def.caption ? def.caption({}) : QString::fromUtf8(def.fixedCaption);

        if (def.kind == K::Menu) {
            auto *menu = new QMenu(WithMnemonic(def.name, caption), parent);
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            connect(menu, &QMenu::aboutToShow, this, &MenuBar1::menuAboutToShow);
            if (name == QLatin1String("EditMenu"))
                connect(menu, &QMenu::aboutToShow, this, &MenuBar1::SuivreCibles);
            jeu.menus << menu;
            jeu.items.insert(name, menu->menuAction());
            if (source)
                Refleter(source->items.value(name), menu->menuAction());
            continue;
        }

        QMenu *menu = jeu.items.value(QString::fromLatin1(def.menu))->menu();
        QAction *action = nullptr;
        // The Quit command given is its owner's, shown on the program's bar.
        const bool quitDonne = def.kind == K::Quit && m_quit && !source;
        if (quitDonne) {
            action = m_quit;
            action->setText(WithMnemonic(def.name, action->text()));
        } else {
            action =
                new QAction(def.kind == K::Separator ? caption : WithMnemonic(def.name, caption),
                            source ? static_cast<QObject *>(menu) : this);
            if (def.kind == K::Separator) {
                action->setSeparator(true);
            } else if (source) {
                // Another bar's item has the program's item's shortcuts (its text follows it).
                action->setShortcuts(source->items.value(name)->shortcuts());
            } else {
                // "Ctrl+?; F1": the first is the one the menu shows.
                action->setShortcuts(
                    QKeySequence::listFromString(QString::fromLatin1(def.shortcut)));
            }
            // No platform menu merging: every item stays where the bar puts it.
            action->setMenuRole(QAction::NoRole);
        }
        action->setObjectName(name);
        if (!action->isSeparator()) {
            // The bar's commands reach the program from any of its windows; a modal window
            // shadows them. Every bar's item has them, as Qt shows and reads them: whichever
            // item of them the keys reach acts on the window in front (eventFilter).
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
        if (def.kind == K::Quit && !source)
            m_quit = action;
        const bool edition =
            std::any_of(std::begin(kEditCommands), std::end(kEditCommands),
                        [&def](const EditCommand &c) { return qstrcmp(c.item, def.name) == 0; });
        // The editing items are the window's own; every other state is the program's.
        if (source && !edition)
            Refleter(source->items.value(name), action);
        // Every choice of an item reaches the program here: behind a box of the program nothing
        // is done (a screen reader chooses an item whatever box is up).
        if (def.kind == K::Quit) {
            // The Quit command given is its owner's to answer.
            if (!quitDonne)
                Ui::OnItemChosen(action, this, [this] { Q_EMIT quitRequested(); });
        } else if (def.hasHandler)
            Ui::OnItemChosen(action, this, [this, action, name] {
                Choisir(action, [this, name] { Q_EMIT itemChosen(name); });
            });
        else if (def.kind == K::Ordinary)
            Ui::OnItemChosen(action, this, [this, action, name] {
                Choisir(action, [this, name] { RunEditCommand(name); });
            });
        menu->addAction(action);
        jeu.items.insert(name, action);
    }
}

void MenuBar1::Refleter(const QAction *source, QAction *copie)
{
    if (!source)
        return;
    const auto suivre = [source, copie = QPointer<QAction>(copie)] {
        if (!copie)
            return;
        copie->setText(source->text());
        copie->setEnabled(source->isEnabled());
        copie->setVisible(source->isVisible());
        copie->setCheckable(source->isCheckable());
        copie->setChecked(source->isChecked());
    };
    suivre();
    connect(source, &QAction::changed, copie, suivre);
    connect(source, &QAction::toggled, copie, suivre);
    // A check mark flipped by the choice of the item is the program's to set: the item takes it
    // back from the program's once the choice has run.
    connect(copie, &QAction::triggered, copie, suivre, Qt::QueuedConnection);
}

void MenuBar1::Choisir(const QAction *item, const std::function<void()> &faire)
{
    const Jeu *jeu = JeuDe(item);
    if (m_parRaccourci || !jeu || !jeu->fenetre) {
        faire();
        return;
    }
    const Ui::ChosenIn ici(jeu->fenetre);
    faire();
}

const MenuBar1::Jeu *MenuBar1::JeuDe(const QAction *item) const
{
    for (const auto &jeu : m_jeux)
        if (jeu->items.value(item->objectName()) == item)
            return jeu.get();
    return nullptr;
}

MenuBar1::Jeu *MenuBar1::JeuDeFenetre(const QWidget *fenetre) const
{
    if (!fenetre)
        return nullptr;
    for (const auto &jeu : m_jeux)
        if (jeu->fenetre == fenetre)
            return jeu.get();
    return nullptr;
}

bool MenuBar1::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Shortcut) {
        // Every bar's item carries the item's shortcut, which Qt finds several times over when
        // more than one window shows a bar, and so would run none: the one it hands the keys to
        // runs, for the window in front.
        auto *action = qobject_cast<QAction *>(watched);
        if (!action || !JeuDe(action))
            return false;
        const QScopedValueRollback parRaccourci(m_parRaccourci, true);
        action->activate(QAction::Trigger);
        return true;
    }
    if (e->type() == QEvent::Hide) {
        // A window that closes (Ctrl+W) or hides closes the menu its bar has open: one left open
        // would stay drawn over the window behind, holding the mouse and the keyboard.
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

QWidget *MenuBar1::CibleDe(const Jeu &jeu) const
{
    QWidget *controle = Ui::UserControl();
    if (!jeu.fenetre || (controle && controle->window() == jeu.fenetre))
        return controle;
    // Another window than the one the user is in: the control it gives the keyboard to when it
    // is activated; its bar's last one when the bar kept it (its menu closed by Escape).
    QWidget *cible = jeu.fenetre->focusWidget();
    if (!cible || qobject_cast<QMenuBar *>(cible) || qobject_cast<QMenu *>(cible))
        cible = jeu.dernierControle && jeu.dernierControle->window() == jeu.fenetre
                    ? jeu.dernierControle.data()
                    : nullptr;
    return cible;
}

void MenuBar1::SuivreCibles()
{
    // Each bar's items follow what the control they act on can do as it changes: its selection,
    // its text, its steps to undo.
    for (const auto &jeu : m_jeux) {
        QWidget *cible = CibleDe(*jeu);
        if (cible == jeu->suivi)
            continue;
        for (const QMetaObject::Connection &c : std::as_const(jeu->suiviConnexions))
            disconnect(c);
        jeu->suiviConnexions.clear();
        jeu->suivi = cible;
        const auto suivre = [this, &jeu](auto *controle, auto signal) {
            jeu->suiviConnexions << connect(controle, signal, this, &MenuBar1::EnableEditItems);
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
    Ui::SetControlBehindBar({});
    // The program's menus have no parent widget; the other bars' go with their windows.
    for (const QPointer<QMenu> &menu : std::as_const(m_jeux.front()->menus))
        delete menu.data();
}

QMenuBar *MenuBar1::InstallOn(QMainWindow *window)
{
    m_jeux.erase(std::remove_if(m_jeux.begin() + 1, m_jeux.end(),
                                [](const auto &jeu) { return !jeu->barre; }),
                 m_jeux.end());
    auto *bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MenuBar1"));
    // Shown inside the window on every desktop, so that it looks and works the same everywhere.
    bar->setNativeMenuBar(false);
    Jeu *jeu = m_jeux.front().get();
    if (jeu->barre || jeu->fenetre) {
        m_jeux.push_back(std::make_unique<Jeu>());
        jeu = m_jeux.back().get();
        Construire(*jeu, bar, m_jeux.front().get());
    }
    jeu->fenetre = window;
    jeu->barre = bar;
    for (const QPointer<QMenu> &menu : std::as_const(jeu->menus))
        bar->addMenu(menu);
    window->setMenuBar(bar);
    SuivreCibles();
    return bar;
}

QAction *MenuBar1::Item(const QString &name) const
{
    return m_jeux.front()->items.value(name);
}

QAction *MenuBar1::Item(const QString &name, const QWidget *window) const
{
    const Jeu *jeu = JeuDeFenetre(window);
    return jeu ? jeu->items.value(name).data() : nullptr;
}

QMenu *MenuBar1::Menu(const QString &name) const
{
    for (const QPointer<QMenu> &menu : std::as_const(m_jeux.front()->menus))
        if (menu && menu->objectName() == name)
            return menu;
    return nullptr;
}

QList<QMenu *> MenuBar1::Menus() const
{
    QList<QMenu *> menus;
    for (const QPointer<QMenu> &menu : std::as_const(m_jeux.front()->menus))
        if (menu)
            menus << menu;
    return menus;
}

QWidget *MenuBar1::EditTarget() const
{
    // Chosen in another window's bar than the one the user is in: that window's control.
    if (const Jeu *jeu = JeuDeFenetre(Ui::WindowOfChoice()))
        return CibleDe(*jeu);
    return Ui::UserControl();
}

void MenuBar1::EnableEditItems()
{
    for (const auto &jeu : m_jeux) {
        const QWidget *cible = CibleDe(*jeu);
        for (const EditCommand &c : kEditCommands)
            if (QAction *a = jeu->items.value(QString::fromLatin1(c.item)))
                a->setEnabled(CanAct(c, cible));
    }
}

void MenuBar1::RunEditCommand(const QString &name)
{
    // An item chosen behind a box of the program never gets here (Ui::OnItemChosen). Chosen in a
    // bar whose window has no control it can act on now, it beeps; by its shortcut, the keys
    // were the control's.
    QWidget *focus = EditTarget();
    for (const EditCommand &c : kEditCommands) {
        if (name != QLatin1String(c.item))
            continue;
        if (!CanAct(c, focus)) {
            if (!m_parRaccourci)
                Fncts::Beep();
            return;
        }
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

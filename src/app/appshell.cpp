// Application shell: menus, enabling, the Window menu and the application's events.
#include "appshell.h"

#include "mainwindowcommands.h"
#include "menubar.h"
#include "wininfos.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/typecompil.h"
#include "mainwindow/enabling_apply.h"
#include "session/autresfenetres.h"
#include "ui/choixmenu.h"
#include "ui/refuscommandes.h"
#include "ui/uihelpers.h"
#include "ui/windowframe.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

using namespace Localisation;

namespace {

AppShell *g_shell = nullptr;

bool Actif(const QWidget *window, const char *name)
{
    const QWidget *w = window ? window->findChild<QWidget *>(QString::fromLatin1(name)) : nullptr;
    return w && w->isEnabled();
}

// A window that "bring all to front" moves: a shown window or dialog of the program (not a
// menu, a tooltip or a window without its own native window).
bool Ramenable(const QWidget *w)
{
    return w && w->isWindow() && w->isVisible() && w->windowHandle()
           && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
}

bool TexteEditable(const QObject *o)
{
    if (auto *le = qobject_cast<const QLineEdit *>(o))
        return !le->isReadOnly();
    if (auto *te = qobject_cast<const QTextEdit *>(o))
        return !te->isReadOnly();
    if (auto *pe = qobject_cast<const QPlainTextEdit *>(o))
        return !pe->isReadOnly();
    return false;
}

struct Handler
{
    const char *item;
    bool (AppShell::*run)();
};

// In the order in which they are registered.
const Handler kHandlers[] = {
    {"AppleApropos", &AppShell::AppleApropos_Action},
    {"ApplePrefs", &AppShell::ApplePrefs_Action},
    {"AppleVMaJ", &AppShell::AppleVMaJ_Action},
    {"AideAide", &AppShell::AideAide_Action},
    {"FichierNouvFiche", &AppShell::FichierNouvFiche_Action},
    {"FichierFermer", &AppShell::FichierFermer_Action},
    {"FichierOuvrFiche", &AppShell::FichierOuvrFiche_Action},
    {"FichierSuppFiche", &AppShell::FichierSuppFiche_Action},
    {"WinEvntMenu", &AppShell::WinEvntMenu_Action},
    {"WinFicheMenu", &AppShell::WinFicheMenu_Action},
    {"WinProgMenu", &AppShell::WinProgMenu_Action},
    {"FichierImpFiches", &AppShell::FichierImpFiches_Action},
    {"FichierImpSitesWeb", &AppShell::FichierImpSitesWeb_Action},
    {"WinChiAffsMenu", &AppShell::WinChiAffsMenu_Action},
    {"EditValidChps", &AppShell::EditValidChps_Action},
    {"WinTteFenPplan", &AppShell::WinTteFenPplan_Action},
    {"FichierCreerHtAccess", &AppShell::FichierCreerHtAccess_Action},
};

} // namespace

QString AppShell::ShortVersion()
{
#ifdef QUELLORA_VERSION
    return QStringLiteral(QUELLORA_VERSION);
#else
    return QStringLiteral("0.0.0");
#endif
}

QString AppShell::AdrFAQ()
{
#ifdef QUELLORA_UPDATE_URL
    const QString version = QStringLiteral(QUELLORA_UPDATE_URL);
#else
    const QString version = QStringLiteral("https://www.quellora.fr/version/Quellora_V.txt");
#endif
    return version.left(version.lastIndexOf(QLatin1Char('/')) + 1)
           + QStringLiteral("Quellora_FAQ.html");
}

AppShell::AppShell(MainWindowCommands &main, QObject *parent)
    : QObject(parent),
      m_main(main)
{
    Ticks = [] { return Ui::Ticks(); };
    m_bar = std::make_unique<MenuBar1>(m_main.ActionQuitter());
    g_shell = this;
    for (const char *name : {"WinProgMenu", "WinFicheMenu", "WinChiAffsMenu", "WinEvntMenu"})
        if (QAction *a = Item(QString::fromLatin1(name)))
            a->setCheckable(true);
    AddMenuHandlers();
    if (QMainWindow *w = m_main.Window())
        m_bar->InstallOn(w);
    // The main window is the front window from its opening on.
    m_fenetrFront = m_main.Window();
    qApp->installEventFilter(this);
    // A modal window that refuses the commands while it is up has the menus follow.
    Ui::RefusCommandes::MenusSuivent = [this] { Event_EnableMenuItems(); };
    Event_EnableMenuItems();
}

AppShell::~AppShell()
{
    if (qApp)
        qApp->removeEventFilter(this);
    if (g_shell == this) {
        g_shell = nullptr;
        Ui::RefusCommandes::MenusSuivent = nullptr;
    }
}

AppShell *AppShell::Existing()
{
    return g_shell;
}

AppShell &theShell()
{
    Q_ASSERT(g_shell);
    return *g_shell;
}

QAction *AppShell::Item(const QString &name) const
{
    return m_bar->Item(name);
}

void AppShell::AddMenuHandlers()
{
    connect(m_bar.get(), &MenuBar1::itemChosen, this,
            [this](const QString &name) { RunHandler(name); });
    connect(m_bar.get(), &MenuBar1::quitRequested, this, [this] { m_main.DemanderQuitter(); });
    connect(m_bar.get(), &MenuBar1::menuAboutToShow, this, &AppShell::Event_EnableMenuItems);
}

bool AppShell::RunHandler(const QString &itemName)
{
    for (const Handler &h : kHandlers) {
        if (itemName == QLatin1String(h.item)) {
            const bool r = (this->*h.run)();
            // Choosing a Window item flips its mark: only the front window carries one.
            AppliquerCoches();
            return r;
        }
    }
    return false;
}

CommandesFenetre *AppShell::Commandes(Fenetre kind) const
{
    const AutresFenetres &f = m_main.Fenetres();
    return kind == Fenetre::Fiche    ? static_cast<CommandesFenetre *>(f.fiche)
           : kind == Fenetre::ChiAff ? static_cast<CommandesFenetre *>(f.chiAff)
           : kind == Fenetre::Evnts  ? static_cast<CommandesFenetre *>(f.evnts)
                                     : nullptr;
}

bool AppShell::Ouverte(Fenetre kind) const
{
    const CommandesFenetre *c = Commandes(kind);
    return c && c->Ouverte();
}

QWidget *AppShell::Registered(Fenetre kind) const
{
    switch (kind) {
    case Fenetre::Main:
        return m_main.Window();
    case Fenetre::Fiche:
    case Fenetre::ChiAff:
    case Fenetre::Evnts:
        return qobject_cast<QWidget *>(Commandes(kind)->Fenetre());
    }
    return nullptr;
}

bool AppShell::EstUneDesQuatre(const QWidget *w) const
{
    if (!w)
        return false;
    for (Fenetre f : {Fenetre::Main, Fenetre::Fiche, Fenetre::ChiAff, Fenetre::Evnts})
        if (w == Registered(f))
            return true;
    return false;
}

// ---- enabling -------------------------------------------------------------------------------

Enabling::States AppShell::LireEtats(bool arretPossible) const
{
    Enabling::States s;
    s.drapMenu = Fncts::DrapMenu();
    s.processEnCours = m_main.ProcessEnCours();
    s.arretPossible = arretPossible;
    s.ficheOpen = Ouverte(Fenetre::Fiche);
    s.chiAffOpen = Ouverte(Fenetre::ChiAff);
    s.evntsOpen = Ouverte(Fenetre::Evnts);
    s.listCount = m_main.ListCount();
    // Only an open window is looked at.
    for (Fenetre f : {Fenetre::Fiche, Fenetre::ChiAff, Fenetre::Evnts})
        if (Ouverte(f) && Registered(f))
            Commandes(f)->LireEtats(s);
    return s;
}

void AppShell::EnableMenuBoutons(bool arretPossible)
{
    const Enabling::Controls c = Enabling::EnableMenuBoutons(LireEtats(arretPossible));
    Enabling::Appliquer(m_main.Window(), c.main);
    if (c.fiche)
        Enabling::Appliquer(Registered(Fenetre::Fiche), *c.fiche);
    if (c.chiAff)
        Enabling::Appliquer(Registered(Fenetre::ChiAff), *c.chiAff);
    if (c.evnts)
        Enabling::Appliquer(Registered(Fenetre::Evnts), *c.evnts);

    // The main window is activated while it opens, before start-up has finished: the first
    // pass after start-up gives the Window menu its first mark.
    if (m_coche.isEmpty())
        CheckWinMenu();
    Event_EnableMenuItems();
}

void AppShell::Event_EnableMenuItems()
{
    QWidget *wm = m_main.Window();
    Enabling::MenuStates s;
    s.drapMenu = Fncts::DrapMenu();
    s.ficheOpen = Ouverte(Fenetre::Fiche);
    s.chiAffOpen = Ouverte(Fenetre::ChiAff);
    s.evntsOpen = Ouverte(Fenetre::Evnts);
    s.addFichEnabled = Actif(wm, "BevButtAddFichCP");
    s.editFichEnabled = Actif(wm, "BevButtEditFichCP");
    s.delFichEnabled = Actif(wm, "BevButtDelFichCP");
    const Enabling::MenuItems m = Enabling::EnableMenuItems(s);

    Enabling::ForEach(m, [this](const char *name, bool on) {
        if (QAction *a = Item(QString::fromLatin1(name)))
            a->setEnabled(on);
    });
}

bool AppShell::ItemEnabled(const char *name)
{
    // The rules are read now, not at the last pass: a command reached through its shortcut
    // obeys the same state that its menu would show.
    Event_EnableMenuItems();
    const QAction *a = Item(QString::fromLatin1(name));
    return a && a->isEnabled();
}

// ---- front window and Window menu -----------------------------------------------------------

QWidget *AppShell::FenetreDevant() const
{
    if (QWidget *w = m_fenetrFront.data(); w && w->isVisible())
        return w;
    QWidget *actif = QApplication::activeWindow();
    if (actif && actif->isVisible() && EstUneDesQuatre(actif))
        return actif;
    return m_main.Window();
}

void AppShell::Event_Activate(QWidget *window)
{
    m_fenetrFront = window;
    CheckWinMenu();
    // A modal window that just closed gave the commands back without an enabling pass.
    Event_EnableMenuItems();
}

bool AppShell::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::ShortcutOverride && TexteEditable(watched)
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::DeleteStartOfWord)) {
        // Ctrl+Backspace in a text field deletes a word there; it never deletes records.
        event->accept();
        return true;
    }
    if ((t == QEvent::WindowActivate || t == QEvent::Hide) && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        // The order of activations, the latest first. A window leaves it when it closes or the
        // program hides it; one the user minimises keeps its place.
        if (w->isWindow() && (t == QEvent::WindowActivate || !event->spontaneous())) {
            m_activations.removeIf([w](const QPointer<QWidget> &p) { return !p || p == w; });
            if (t == QEvent::WindowActivate)
                m_activations.prepend(w);
        }
        if (w->isWindow() && t == QEvent::WindowActivate && EstUneDesQuatre(w)) {
            Event_Activate(w);
        } else if (w->isWindow() && t == QEvent::Hide && w == m_fenetrFront
                   && w != m_main.Window()) {
            // A closed window is never the front window: Close and the check mark go to the
            // window now in front (the main window when none of the others is). Its interface
            // already answers closed when it hides.
            QWidget *actif = QApplication::activeWindow();
            m_fenetrFront = (actif && actif != w && actif->isVisible() && EstUneDesQuatre(actif))
                                ? actif
                                : m_main.Window();
            CheckWinMenu();
        }
    }
    return QObject::eventFilter(watched, event);
}

void AppShell::CheckWinMenu()
{
    if (!Fncts::StartupDone())
        return;
    QWidget *front = m_fenetrFront.data();
    QString tamp;
    if (Ouverte(Fenetre::Fiche) && front && front == Registered(Fenetre::Fiche))
        tamp = QStringLiteral("WinFiche");
    if (Ouverte(Fenetre::ChiAff) && front && front == Registered(Fenetre::ChiAff)) {
        if (!tamp.isEmpty())
            Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, CheckWinMenu, "
                                         "TampText is not '' !\nTampText : '")
                          + tamp + QLatin1Char('\''));
        tamp = QStringLiteral("WinChiAff");
    }
    if (Ouverte(Fenetre::Evnts) && front && front == Registered(Fenetre::Evnts)) {
        if (!tamp.isEmpty())
            Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, CheckWinMenu, "
                                         "TampText is not '' !\nTampText : '")
                          + tamp + QLatin1Char('\''));
        tamp = QStringLiteral("WinEvnts");
    }
    if (tamp.isEmpty()) {
        // An activated window whose toggle does not show it open: reported at most once in a
        // series of such activations less than 5 seconds apart.
        if (front != m_main.Window() && Ticks() > m_echeanceMsg)
            Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, CheckWinMenu, "
                                         "TampText is '' and FenetrFront is not WinMain !"));
        tamp = QStringLiteral("WinMain");
        m_echeanceMsg = Ticks() + 300;
    }
    m_coche = tamp;
    AppliquerCoches();
}

void AppShell::AppliquerCoches()
{
    const auto check = [this](const char *name, bool on) {
        if (QAction *a = Item(QString::fromLatin1(name)))
            a->setChecked(on);
    };
    check("WinProgMenu", m_coche == QLatin1String("WinMain"));
    check("WinFicheMenu", m_coche == QLatin1String("WinFiche"));
    check("WinChiAffsMenu", m_coche == QLatin1String("WinChiAff"));
    check("WinEvntMenu", m_coche == QLatin1String("WinEvnts"));
}

// ---- menu commands --------------------------------------------------------------------------

bool AppShell::AppleApropos_Action()
{
    if (ItemEnabled("AppleApropos"))
        WinInfos::Montrer(Ui::OwnerWindow(nullptr, m_main.Window()));
    return true;
}

bool AppShell::ApplePrefs_Action()
{
    if (!ItemEnabled("ApplePrefs"))
        return true;
    m_main.MontrerPrefs();
    return true;
}

bool AppShell::AppleVMaJ_Action()
{
    if (ItemEnabled("AppleVMaJ"))
        m_main.LancerVerMaJ();
    return true;
}

bool AppShell::AideAide_Action()
{
    if (!ItemEnabled("AideAide"))
        return true;
    const QString t = Txt_AideNonDispo();
    const QString message = Fncts::FracTexte(t, 1) + QStringLiteral("Quellora")
                            + Fncts::FracTexte(t, 2) + Menu_AppleApropos() + Fncts::FracTexte(t, 3)
                            + Fncts::TypeCompil() + Fncts::FracTexte(t, 4);
    switch (Fncts::MyDialogBox(message, QString(), Btn_LireAbout(), Btn_Fermer(), Btn_FAQ(), 0)) {
    case 1:
        WinInfos::Montrer(Ui::OwnerWindow(nullptr, m_main.Window()));
        break;
    case 3:
        Fncts::ShowURL(AdrFAQ());
        break;
    default:
        break;
    }
    return true;
}

bool AppShell::FichierNouvFiche_Action()
{
    if (ItemEnabled("FichierNouvFiche"))
        m_main.OuvrFiche(-2, -1, -1);
    return true;
}

bool AppShell::FichierOuvrFiche_Action()
{
    if (ItemEnabled("FichierOuvrFiche"))
        MenuOuvrFich();
    return true;
}

void AppShell::MenuOuvrFich()
{
    const int row = m_main.ListIndex();
    if (Ouverte(Fenetre::Fiche) || Ouverte(Fenetre::ChiAff))
        m_main.AvantPlanFiche();
    else
        m_main.OuvrFiche(row, 0, -1);
}

bool AppShell::FichierSuppFiche_Action()
{
    if (ItemEnabled("FichierSuppFiche"))
        m_main.SuppLignCP();
    return true;
}

bool AppShell::FichierImpFiches_Action()
{
    // Never enabled on this system: reaching it is a fault of the enabling.
    Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, the menu FichierImpFiches "
                                 "should be disabled if not MacOS !"));
    return true;
}

bool AppShell::FichierImpSitesWeb_Action()
{
    Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, the menu FichierImpSitesWeb "
                                 "should be disabled if not MacOS !"));
    return true;
}

bool AppShell::FichierCreerHtAccess_Action()
{
    if (ItemEnabled("FichierCreerHtAccess"))
        m_main.CreerHtAccess([](bool ecrit) {
            if (ecrit && theApp().Sfx)
                Fncts::PlayT(QStringLiteral("Msg"), true);
        });
    return true;
}

bool AppShell::FichierFermer_Action()
{
    if (!ItemEnabled("FichierFermer"))
        return true;
    // Chosen in a window's own menu bar, that window; by its shortcut, the one in front.
    QWidget *w = Ui::WindowOfChoice();
    if (!w || !w->isVisible())
        w = FenetreDevant();
    if (!w) {
        Fncts::ErrorReport(QStringLiteral("FicherFermer, Close which window?"));
        return true;
    }
    // The window's own close handling runs: the main window's starts the quit sequence.
    w->close();
    return true;
}

bool AppShell::EditValidChps_Action()
{
    if (!ItemEnabled("EditValidChps"))
        return true;
    bool ouverte = false;
    if (Ouverte(Fenetre::Fiche)) {
        ouverte = true;
        m_main.FinEditionFiche();
    }
    if (Ouverte(Fenetre::ChiAff)) {
        ouverte = true;
        m_main.FinEditionChiAff();
    }
    if (Ouverte(Fenetre::Evnts)) {
        ouverte = true;
        m_main.FinEditionEvnts();
    }
    if (!ouverte)
        Fncts::ErrorReport(
            QStringLiteral("EditEditRapp, This menu should be disabled as WinFiche is close !"));
    return true;
}

QList<QWidget *> AppShell::FenetresDeDerriereADevant() const
{
    QList<QWidget *> ordre;
    const auto fenetres = QApplication::topLevelWidgets();
    for (QWidget *w : fenetres) {
        const bool activee = std::any_of(m_activations.cbegin(), m_activations.cend(),
                                         [w](const QPointer<QWidget> &p) { return p == w; });
        if (!activee && Ramenable(w))
            ordre.append(w);
    }
    for (auto it = m_activations.crbegin(); it != m_activations.crend(); ++it)
        if (Ramenable(it->data()))
            ordre.append(it->data());
    return ordre;
}

bool AppShell::WinTteFenPplan_Action()
{
    if (!ItemEnabled("WinTteFenPplan"))
        return true;
    // Every shown window, a minimised one too, comes forward from the back one to the front one,
    // so they keep the order they stood in and the front window ends in front with the keyboard;
    // hidden windows stay hidden.
    const QList<QWidget *> ordre = FenetresDeDerriereADevant();
    for (QWidget *w : ordre)
        Ui::BringToFront(*w,
                         w == ordre.last() ? Ui::FrontKeyboard::Given : Ui::FrontKeyboard::Left);
    return true;
}

bool AppShell::WinProgMenu_Action()
{
    if (!ItemEnabled("WinProgMenu"))
        return true;
    if (QWidget *w = m_main.Window())
        Ui::BringToFront(*w);
    return true;
}

bool AppShell::WinFicheMenu_Action()
{
    if (ItemEnabled("WinFicheMenu"))
        MenuOuvrFich();
    return true;
}

bool AppShell::WinChiAffsMenu_Action()
{
    if (!ItemEnabled("WinChiAffsMenu"))
        return true;
    const int row = m_main.ListIndex();
    if (Ouverte(Fenetre::ChiAff) || Ouverte(Fenetre::Fiche))
        m_main.AvantPlanChiAff();
    else
        m_main.OuvrChiAff(row, false);
    return true;
}

bool AppShell::WinEvntMenu_Action()
{
    if (ItemEnabled("WinEvntMenu"))
        m_main.AvantPlanEvnts();
    return true;
}

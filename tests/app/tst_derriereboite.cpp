// Behind a box of the program nothing acts, by any road: an item of the menus chosen while a box is
// up (by a screen reader, which chooses any item of a menu whatever box is up, or by code) beeps
// and does nothing, then or later, a checkable item's mark left as it was; a modal window
// minimised is still up: the commands stay refused and a press behind it does nothing until it
// really closes; and behind the about and preferences windows the menus read alike, an item whose
// choice is refused greyed, and as they were once the window has closed.
#include "programme.h"

#include "app/wininfos.h"
#include "common/fncts.h"
#include "session/enabling.h"
#include "testsupport.h"
#include "ui/modalblock.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <map>
#include <string>

namespace tst_derriereboite {

using namespace wmtest;

namespace {

// What is up while an item is chosen.
enum class Situation {
    Rien,          // nothing
    Boite,         // a modal window over the main window
    AProposReduit, // the about window, minimised
    PrefsReduit    // the preferences window, minimised
};

// An item of the menus, and whether its command ran.
struct Choix
{
    const char *nom;
    std::function<bool(WinMain &)> agi;
};

const Choix kItems[] = {
    {"FichierSuppFiche", [](WinMain &) { return !testsupport::fakeUi().dialogs.isEmpty(); }},
    {"FichierOuvrFiche", [](WinMain &) { return WinFiche::Existing() != nullptr; }},
    {"WinFicheMenu", [](WinMain &) { return WinFiche::Existing() != nullptr; }},
    // The main window's own action, shown by the bar: the quit is asked once its timer runs.
    {"FichierQuitter", [](WinMain &w) { return w.TimerQuit.isActive(); }},
};

// Chooses the item as a screen reader does: the press of its description in its menu, which
// need not be open.
void ChoisirAuLecteur(QAction *item)
{
    for (QObject *o : item->associatedObjects()) {
        auto *menu = qobject_cast<QMenu *>(o);
        QAccessibleInterface *m = menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
        for (int i = 0; m && i < m->childCount(); ++i)
            if (QAccessibleInterface *c = m->child(i); c && c->object() == item) {
                ASSERT_NE(c->actionInterface(), nullptr);
                c->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                return;
            }
    }
    ADD_FAILURE() << "no menu shows " << item->objectName().toStdString();
}

class DerriereBoite : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        for (const char *nom : {"Acme", "Bravo"})
            EcrireFiche(Base(), FicheDe(QString::fromLatin1(nom)));
    }

    // Runs corps with s up over the main window.
    void Pendant(Situation s, WinMain &w, const std::function<void()> &corps)
    {
        if (s == Situation::Rien) {
            corps();
        } else if (s == Situation::Boite) {
            QDialog boite(&w);
            boite.setModal(true);
            boite.show();
            corps();
        } else {
            Ouvrir(s == Situation::AProposReduit ? Fenetre::APropos : Fenetre::Prefs, true, w,
                   corps);
        }
    }

    enum class Fenetre { APropos, Prefs };

    // Opens the about or the preferences window over the main window, minimised or not, runs
    // corps while it is up, then closes it by its button.
    static void Ouvrir(Fenetre f, bool reduite, WinMain &w, const std::function<void()> &corps)
    {
        bool vue = false;
        const auto pendant = [&](QWidget *fenetre, QAbstractButton *fermer) {
            vue = true;
            if (reduite) {
                fenetre->setWindowState(Qt::WindowMinimized);
                ASSERT_TRUE(fenetre->isMinimized() && fenetre->isVisible());
            }
            corps();
            fenetre->setWindowState(Qt::WindowNoState);
            fermer->click();
        };
        if (f == Fenetre::APropos) {
            uitest::whenShown<WinInfos>([&](WinInfos *i) { pendant(i, i->BoutonOk); });
            WinInfos::Montrer(&w);
        } else {
            uitest::whenShown<WinPrefs>([&](WinPrefs *p) { pendant(p, p->PushButtAnnuler); });
            WinPrefs::Montrer(w.Sess().Liens(), &w);
        }
        EXPECT_TRUE(vue);
    }

    // Whether each item of the menus that the enabling rules drive is offered, by name.
    std::map<std::string, bool> Offerts() const
    {
        std::map<std::string, bool> m;
        Enabling::ForEach(Enabling::MenuItems{}, [&](const char *nom, bool) {
            if (const QAction *a = Item(nom))
                m[nom] = a->isEnabled();
        });
        return m;
    }

    // The record window closed, the quit's timer stopped, the questions forgotten.
    static void Ranger(WinMain &w)
    {
        w.TimerQuit.stop();
        delete WinFiche::Existing();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testsupport::resetFakeUi();
    }
};

} // namespace

TEST_F(DerriereBoite, AnItemChosenBehindABoxDoesNothingThenOrLater)
{
    WinMain &w = Lancer();
    const struct
    {
        const char *quoi;
        Situation situation;
    } situations[] = {{"nothing up", Situation::Rien},
                      {"a modal window up", Situation::Boite},
                      {"the about window minimised", Situation::AProposReduit},
                      {"the preferences window minimised", Situation::PrefsReduit}};
    for (const auto &s : situations) {
        for (const Choix &item : kItems) {
            for (const bool lecteur : {false, true}) {
                SCOPED_TRACE(std::string(s.quoi) + ", " + item.nom
                             + (lecteur ? ", chosen by a screen reader" : ", triggered"));
                QAction *a = Item(item.nom);
                ASSERT_NE(a, nullptr);
                w.ListboxFichCP->selectRow(Ligne(QStringLiteral("Acme")));
                // The deletion's question, should it come, is answered "Ne pas supprimer".
                testsupport::fakeUi().answers = {2};
                const bool agira = s.situation == Situation::Rien;
                bool offert = false;
                bool coche = false;
                int bips = 0;
                Pendant(s.situation, w, [&] {
                    offert = a->isEnabled(); // the rules may grey it meanwhile: then Qt ignores it
                    coche = a->isChecked();
                    bips = Fncts::BeepCount();
                    lecteur ? ChoisirAuLecteur(a) : a->trigger();
                    EXPECT_EQ(item.agi(w), agira);
                    if (!agira) {
                        EXPECT_EQ(Fncts::BeepCount(), bips + (offert ? 1 : 0));
                        EXPECT_EQ(a->isChecked(), coche) << "the mark as it was";
                    }
                });
                // Nothing refused acts once the box is gone.
                EXPECT_EQ(item.agi(w), agira);
                Ranger(w);
            }
        }
    }
}

// Minimised while it is up (the window manager's minimise: a hide event from the window system,
// the window still shown to Qt), the about and preferences windows still wait: the commands stay
// refused, and the main window's "Nouvelle fiche" pressed by a screen reader beeps and opens no
// record; once the window has really closed, the commands come back and the press acts.
TEST_F(DerriereBoite, AModalWindowMinimisedStillRefusesEverythingBehindIt)
{
    WinMain &w = Lancer();
    const auto presser = [&w] {
        QAccessibleInterface *plus = QAccessible::queryAccessibleInterface(w.BevButtAddFichCP);
        ASSERT_TRUE(plus && plus->actionInterface());
        plus->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    const auto reduireEtPresser = [&](QWidget *fenetre) {
        fenetre->setWindowState(Qt::WindowMinimized);
        ASSERT_TRUE(fenetre->isMinimized() && fenetre->isVisible());
        EXPECT_FALSE(Fncts::DrapMenu());
        EXPECT_TRUE(Ui::BlockedByBox(w.BevButtAddFichCP));
        const int bips = Fncts::BeepCount();
        presser();
        EXPECT_EQ(WinFiche::Existing(), nullptr);
        EXPECT_EQ(Fncts::BeepCount(), bips + 1);
        fenetre->setWindowState(Qt::WindowNoState);
    };
    const struct
    {
        const char *quoi;
        std::function<void()> ouvrir;
    } fenetres[] = {
        {"the about window",
         [&] {
             uitest::whenShown<WinInfos>([&](WinInfos *i) {
                 reduireEtPresser(i);
                 i->BoutonOk->click();
             });
             WinInfos::Montrer(&w);
         }},
        {"the preferences window",
         [&] {
             uitest::whenShown<WinPrefs>([&](WinPrefs *p) {
                 reduireEtPresser(p);
                 p->PushButtAnnuler->click();
             });
             WinPrefs::Montrer(w.Sess().Liens(), &w);
         }},
    };
    for (const auto &f : fenetres) {
        SCOPED_TRACE(f.quoi);
        f.ouvrir();
        EXPECT_TRUE(Fncts::DrapMenu());
        EXPECT_EQ(Fncts::ModalDepth(), 0);
        EXPECT_EQ(WinFiche::Existing(), nullptr) << "nothing refused acts later";
        presser();
        EXPECT_NE(WinFiche::Existing(), nullptr);
        Ranger(w);
    }
}

// Behind the about and the preferences windows, shown or minimised, the menus read alike to a
// screen reader: every item whose choice would be refused with a beep reads greyed. Once the
// window has closed they read as they did before it opened.
TEST_F(DerriereBoite, TheMenusReadAlikeBehindEveryModalWindow)
{
    WinMain &w = Lancer();
    const std::map<std::string, bool> avant = Offerts();
    const char *refuses[] = {
        "FichierFermer", "FichierCreerHtAccess", "ApplePrefs",  "AppleApropos", "AppleVMaJ",
        "AideAide",      "WinTteFenPplan",       "WinProgMenu", "WinFicheMenu", "WinChiAffsMenu",
        "WinEvntMenu"};
    for (const char *nom : refuses)
        ASSERT_TRUE(avant.at(nom)) << nom << " offered with nothing up";
    // The preferences window first, before anything else has asked the menus for their states
    // again since the start.
    const struct
    {
        const char *quoi;
        Fenetre fenetre;
        bool reduite;
    } cas[] = {{"the preferences window", Fenetre::Prefs, false},
               {"the preferences window minimised", Fenetre::Prefs, true},
               {"the about window", Fenetre::APropos, false},
               {"the about window minimised", Fenetre::APropos, true}};
    std::map<std::string, std::map<std::string, bool>> derriere;
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        Ouvrir(c.fenetre, c.reduite, w, [&] { derriere[c.quoi] = Offerts(); });
        for (const char *nom : refuses)
            EXPECT_FALSE(derriere[c.quoi].at(nom)) << nom << " offered behind it";
        EXPECT_EQ(Offerts(), avant) << "as they were once it has closed";
    }
    for (const auto &c : cas)
        EXPECT_EQ(derriere[c.quoi], derriere["the about window"])
            << c.quoi << ": as behind the about window";
}

} // namespace tst_derriereboite

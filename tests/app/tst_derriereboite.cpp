// Behind a box of the program nothing acts, by any road: an item of the menus chosen while a box is
// up (by a screen reader, which chooses any item of a menu whatever box is up, or by code) beeps
// and does nothing, then or later, a checkable item's mark left as it was.
#include "programme.h"

#include "common/fncts.h"
#include "testsupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDialog>
#include <QMenu>
#include <QTest>

#include <functional>

namespace tst_derriereboite {

using namespace wmtest;

namespace {

// What is up while an item is chosen.
enum class Situation {
    Rien,  // nothing
    Boite, // a modal window over the main window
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
        } else {
            QDialog boite(&w);
            boite.setModal(true);
            boite.show();
            corps();
        }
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
    } situations[] = {{"nothing up", Situation::Rien}, {"a modal window up", Situation::Boite}};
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

} // namespace tst_derriereboite

// The preferences window plugged into the main window: its OK hands a new date order to the
// preference-change job with the main window's busy state, and the records are rewritten; a new
// database folder that another copy of the program holds is refused.

#include "modalhelper.h"
#include "winmain_fixture.h"

#include "app/fenetres.h"
#include "common/localisation.h"
#include "printers.h"
#include "session/folderhold.h"
#include "store/load.h"
#include "ui/dialogs.h"
#include "windows/winprefs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace tst_winprefs_liens {

using namespace wmtest;

namespace {

class WinPrefsLiens : public WinMainTest
{};

} // namespace

TEST_F(WinPrefsLiens, DateOrderChangeRunsInTheBackgroundAndRewritesTheRecords)
{
    EcrirePrefs(Base());
    EcrireFiche(Base(), FicheDe(QStringLiteral("Alpha")));
    EcrireFiche(Base(), FicheDe(QStringLiteral("Beta")));
    WinMain &w = Demarrer();
    ASSERT_EQ(Lignes(), 2);
    InstallerWinPrefs(w, w.Sess());
    const QByteArray avant = Lire(Base() + QStringLiteral("Alpha.txt"));

    // The window's placement comes from the main window; OK with the third date order.
    QRect place;
    uitest::whenShown<WinPrefs>([&place](WinPrefs *p) {
        place = p->geometry();
        p->PopupFDate->setCurrentIndex(2);
        p->PushButtOk->click();
    });
    // The hand-over shows the busy state at once (the job's end needs the event loop): the
    // filter button stops the job.
    const PrefsOk::Taches t = WinPrefs::Montrer(w.Sess().Liens(), &w);
    EXPECT_EQ(t.ThrPt1, QStringLiteral("\t1\t"));
    EXPECT_TRUE(!Fncts::DrapMenu() && w.PushButtFiltr->text() == Localisation::Btn_Arreter()
                && w.PushButtFiltr->isEnabled());
    EXPECT_EQ(place.top(), w.geometry().top() + 30);
    Attendre();

    EXPECT_EQ(theApp().NoFormDate, 2);
    EXPECT_EQ(w.PushButtFiltr->text(), Localisation::Btn_Filtrer());
    EXPECT_EQ(Lignes(), 2);
    EXPECT_NE(Lire(Base() + QStringLiteral("Alpha.txt")), avant);
    for (const Fiche &f : w.Bd().Fiches)
        EXPECT_EQ(f.CP_NoFormDate, 2) << f.CP_NomFich().toString().toStdString();
    BaseDonnees relu;
    Store::LireTsFichs(relu, Base());
    ASSERT_EQ(relu.Fiches.size(), 2);
    for (const Fiche &f : relu.Fiches) {
        EXPECT_FALSE(f.LectureEchouee);
        EXPECT_EQ(f.CP_NoFormDate, 2);
    }
}

TEST_F(WinPrefsLiens, CancelLeavesTheSettingsAndTheRecords)
{
    EcrirePrefs(Base());
    EcrireFiche(Base(), FicheDe(QStringLiteral("Alpha")));
    WinMain &w = Demarrer();
    InstallerWinPrefs(w, w.Sess());
    const QByteArray avant = Lire(Base() + QStringLiteral("Alpha.txt"));
    bool vue = false;
    uitest::whenShown<WinPrefs>([&vue](WinPrefs *p) {
        vue = true;
        p->PopupFDate->setCurrentIndex(3);
        p->PushButtAnnuler->click();
    });
    const PrefsOk::Taches t = WinPrefs::Montrer(w.Sess().Liens(), &w);
    EXPECT_TRUE(vue);
    EXPECT_TRUE(t.rienAFaire());
    Attendre();
    EXPECT_EQ(theApp().NoFormDate, 1);
    EXPECT_TRUE(Fncts::DrapMenu());
    EXPECT_EQ(Lire(Base() + QStringLiteral("Alpha.txt")), avant);
}

TEST_F(WinPrefsLiens, AFolderAnotherCopyHoldsIsRefusedAndTheOldOneLetGoOfOnceChanged)
{
    EcrirePrefs(Base());
    EcrireFiche(Base(), FicheDe(QStringLiteral("Alpha")));
    WinMain &w = Demarrer();
    InstallerWinPrefs(w, w.Sess());
    QTemporaryDir autre;
    const QString chemin = autre.path() + u'/';
    const auto changerPour = [&w](const QString &dossier) {
        uitest::whenShown<WinPrefs>([dossier](WinPrefs *p) {
            Ui::FileDialogSeam::setNextDirName(dossier);
            p->PushButt_ChoiDossBdD_Action(Qt::NoModifier);
            testsupport::fakeUi().answers = {1}; // the change of folder is confirmed
            p->PushButtOk->click();
        });
        return WinPrefs::Montrer(w.Sess().Liens(), &w);
    };

    // This copy holds its own folder from the start.
    std::unique_ptr<FolderHold> essai;
    EXPECT_EQ(FolderHold::take(Base(), essai), FolderHold::Outcome::HeldElsewhere);

    // Another open of the other folder stands for another copy: the change is refused with the
    // message naming that folder, and the old folder stays.
    std::unique_ptr<FolderHold> autreCopie;
    ASSERT_EQ(FolderHold::take(chemin, autreCopie), FolderHold::Outcome::Held);
    const PrefsOk::Taches refus = changerPour(autre.path());
    Attendre();
    EXPECT_FALSE(refus.ThrPt1.contains(QStringLiteral("Tout-Relancer")))
        << refus.ThrPt1.toStdString();
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().messages.first(), TenuesSession::TexteDossierTenu(chemin));
    EXPECT_EQ(theApp().DossBdD, Base());
    EXPECT_EQ(Lignes(), 1);

    // Once free, the change goes through: the new folder is this copy's, the old one let go of.
    autreCopie.reset();
    testsupport::fakeUi().messages.clear();
    const PrefsOk::Taches change = changerPour(autre.path());
    EXPECT_TRUE(change.ThrPt1.contains(QStringLiteral("Tout-Relancer")))
        << change.ThrPt1.toStdString();
    Attendre();
    EXPECT_EQ(theApp().DossBdD, chemin);
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty())
        << testsupport::fakeUi().messages.join(u'\n').toStdString();
    EXPECT_EQ(FolderHold::take(chemin, essai), FolderHold::Outcome::HeldElsewhere);
    EXPECT_EQ(FolderHold::take(Base(), essai), FolderHold::Outcome::Held);
}

} // namespace tst_winprefs_liens

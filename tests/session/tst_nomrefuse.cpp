// A new record whose name the folder's file system refuses (a USB stick or a Windows share
// refuses : " < > | ? *): the user who can be asked is told why and what to do; a quit that
// cannot ask stores it under a free name the folder takes, noted for the next start with the
// reason that applied, and shows nothing.
#include "session/session.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/prefs.h"
#include "session/winmain_textes.h"
#include "store/fichefile.h"
#include "store/load.h"
#include "store/nomnumerote.h"

#include "donnees.h"
#include "fichetest.h"
#include "testfiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace tst_nomrefuse {

namespace {

const QString kNom = QStringLiteral("Dupont: \"AB\" <x>|?*");

TEST(NomPortable, DropsWhatOtherFileSystemsRefuse)
{
    const struct
    {
        QString nom, portable;
    } cas[] = {
        {kNom, QStringLiteral("Dupont AB x")},
        {QStringLiteral("Acme"), QStringLiteral("Acme")},
        {QStringLiteral("A*B"), QStringLiteral("A B")},
        {QStringLiteral(" ? : "), QString()},
        {QStringLiteral("Café «Zoé» ~2"), QStringLiteral("Café «Zoé» ~2")},
        {QStringLiteral("a\u0001b"), QStringLiteral("a b")},
    };
    for (const auto &c : cas)
        EXPECT_EQ(Store::NomPortable(c.nom), c.portable) << c.nom.toStdString();
}

} // namespace

TEST(NomRefuseExfatChild, DISABLED_InPrivateMount)
{
    const testsupport::PetitExfat exfat;
    if (!exfat.ok())
        GTEST_SKIP();
    const QString dir = exfat.Dossier();
    QTemporaryDir config;
    App app;
    app.Sfx = false;
    app.DossBdD = dir;
    app.DossierPref = config.path() + u'/';
    writeBytes(dir + "Acme.txt", "Acme\r\n");
    Session s(app);
    Store::LireTsFichs(testsupport::Donnees(s), dir);
    ASSERT_EQ(s.Bd().Fiches.size(), 1);

    Fiche f;
    testsupport::unEtablissement(f, kNom);
    f.setCP_Note(QStringLiteral("Premier contact"));
    testsupport::Donnees(s).Fiches.append(f);
    const int n = s.Bd().FinFiches();

    // The record window's close: the stick refuses the name, the user is told why.
    testsupport::resetFakeUi();
    EXPECT_EQ(s.Donnees().EcrireFiche(n, kNom), DonneesSession::Ecriture::NonEcrite);
    EXPECT_TRUE(s.Bd().Fiches.at(n).EcritureEchouee);
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    const QString message = testsupport::fakeUi().dialogs.at(0).message;
    EXPECT_TRUE(message.startsWith(
        Localisation::Txt_NomFichRefuseDossier().arg(dir + kNom + QStringLiteral(".txt"))))
        << message.toStdString();

    // The end of the session: stored under a free numbered name the stick takes, told next time.
    testsupport::resetFakeUi();
    s.Sauvegardes().SauverFinDeSession(false, PrefsWinMain());
    const QString stocke = QStringLiteral("Dupont AB x ~1");
    const QStringList fichiers = entries(dir).filter(QStringLiteral(".txt"));
    EXPECT_EQ(fichiers, (QStringList{"Acme.txt", stocke + ".txt"}));
    EXPECT_EQ(readBytes(dir + stocke + ".txt"), OctetsTxt(Store::CreerTxtFiche(s.Bd(), n)));
    EXPECT_TRUE(readBytes(dir + stocke + ".txt").contains("Premier contact"));
    EXPECT_FALSE(s.Bd().Fiches.at(n).EcritureEchouee);
    EXPECT_EQ(app.FichesRenommees, QStringList{kNom + u'\t' + stocke});
    EXPECT_TRUE(app.CopiesGardees.isEmpty());
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty())
        << testsupport::fakeUi().dialogs.value(0).message.toStdString();

    // The next start's message gives the reason that applied: the stick refused the name.
    const QString suivant = WinMainTextes::FichesRenommees(app.FichesRenommees, dir);
    EXPECT_EQ(suivant, Localisation::Txt_FichesRenommeesRaisons().arg(
                           Localisation::Txt_FicheNomRefuseRenommee().arg(kNom, stocke)));
    EXPECT_FALSE(suivant.contains(QStringLiteral("nom d'une autre fiche")))
        << suivant.toStdString();
}

TEST(NomRefuseExfat, ANameTheStickRefusesIsToldOrStoredUnderAFreeName)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, unshare, mkfs.exfat, losetup and mount.exfat-fuse to mount an "
                        "exFAT file system";
    const QString why = testsupport::RunInPrivateMount(
        QStringLiteral("NomRefuseExfatChild.DISABLED_InPrivateMount"));
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
}

} // namespace tst_nomrefuse

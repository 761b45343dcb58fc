// The record window's main road: a record of a database folder filled into the window, let go
// through the close question, stored and written; a new record typed and written.
#include "recordwindow/ficheeditvue.h"
#include "recordwindow/winfiche.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "session/session.h"
#include "store/fichefile.h"
#include "store/fichestore.h"
#include "store/load.h"
#include "ui/dialogs.h"

#include "donnees.h"
#include "fichesbase.h"
#include "principalefactice.h"
#include "testfiles.h"
#include "testsupport.h"
#include "winfiche_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTextCursor>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

namespace tst_winfiche_fiche {

namespace {

struct EtatFichier
{
    QByteArray octets;
    QDateTime modif;
    bool operator==(const EtatFichier &) const = default;
};

// Every file below folder, with its bytes and modification time.
std::map<QString, EtatFichier> etat(const QString &folder)
{
    std::map<QString, EtatFichier> m;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        m[p.mid(folder.size())] = {readBytes(p), QFileInfo(p).lastModified()};
    }
    return m;
}

QStringList changes(const std::map<QString, EtatFichier> &a,
                    const std::map<QString, EtatFichier> &b)
{
    QStringList c;
    for (const auto &[k, v] : a)
        if (!b.count(k) || !(b.at(k) == v))
            c << k;
    for (const auto &[k, v] : b)
        if (!a.count(k))
            c << k;
    return c;
}

// What the process writes on its standard error while the object lives.
class ErreurStandard
{
public:
    ErreurStandard()
    {
        std::fflush(stderr);
        m_fichier.open();
        m_sauve = ::dup(STDERR_FILENO);
        ::dup2(m_fichier.handle(), STDERR_FILENO);
    }
    ~ErreurStandard() { Rendre(); }
    QString Texte()
    {
        Rendre();
        return QString::fromUtf8(readBytes(m_fichier.fileName()));
    }

private:
    void Rendre()
    {
        if (m_sauve < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_sauve, STDERR_FILENO);
        ::close(m_sauve);
        m_sauve = -1;
    }
    QTemporaryFile m_fichier;
    int m_sauve = -1;
};

class WinFicheFicheTest : public wftest::FichesBaseTest
{
protected:
    void SetUp() override
    {
        wftest::FichesBaseTest::SetUp();
        principale.ligneDe = [this](int no) {
            selections << no;
            return no >= 0 ? no : -1; // the list shows every record, row = number
        };
        // The records the session tells as stored (the main window's list rewrites their rows).
        QObject::connect(&m_session->Avis(), &AvisSession::ficheEnregistree, m_session.get(),
                         [this](int n) { lignes << n; });
    }

    static void Cellule(QTableWidget *t, int row, int col, const QString &texte)
    {
        if (QTableWidgetItem *it = t->item(row, col))
            it->setText(texte);
        else
            t->setItem(row, col, new QTableWidgetItem(texte));
    }

    QList<int> selections;
    QList<int> lignes;
};

} // namespace

TEST_F(WinFicheFicheTest, EveryRecordClosedUnchangedLeavesEveryFileAsItWas)
{
    int sansCorrection = 0;
    for (int no = 0; no < Bd().Fiches.size(); ++no) {
        const Fiche f = Bd().Fiches.at(no);
        SCOPED_TRACE(f.NomFichDisque().toString().toStdString());
        testsupport::resetFakeUi();
        lignes.clear();
        const auto avant = etat(Base());
        WinFiche &w = Ouvrir(no);
        EXPECT_EQ(w.windowTitle(), Localisation::Txt_FicheTitr() + f.CP_NomFich().toString());
        EXPECT_EQ(w.ListboxEts->item(0, 0) ? w.ListboxEts->item(0, 0)->text() : QString(),
                  Store::Item(f.CPEtsNom().toString(), 1).toString());
        if (Store::NettoyerNomFiche(Store::Item(f.CPEtsNom(), 1).toString()).isEmpty()) {
            // No main establishment's name: the close question, answered by Escape, keeps it.
            EXPECT_TRUE(w.FermFiche(false));
            EXPECT_EQ(testsupport::fakeUi().dialogs.size(), 1);
            EXPECT_EQ(changes(avant, etat(Base())), QStringList());
            continue;
        }
        EXPECT_FALSE(w.FermFiche(false));
        // The row is selected whatever happens next.
        EXPECT_EQ(selections.last(), no);
        if (!testsupport::fakeUi().dialogs.isEmpty() || f.LectureEchouee)
            continue; // a corrected record is written once; an unreadable one never is
        ++sansCorrection;
        EXPECT_EQ(changes(avant, etat(Base())), QStringList());
        EXPECT_TRUE(lignes.isEmpty());
        EXPECT_EQ(Bd().Fiches.at(no).CP_DateModif, f.CP_DateModif);
    }
    EXPECT_GE(sansCorrection, 4);
}

// A record whose values an earlier cleaning left unstable (two blanks where a TAB was removed, a
// blank at an end, an access id that lost its ":") or that was edited by hand: opened, every field
// and cell entered and left without typing, and closed, it is neither rewritten nor renamed, and
// its turnover table stays where the load found it.
TEST_F(WinFicheFicheTest, ARecordCleanedOnceIsNeitherRewrittenNorRenamedWhenLeftAlone)
{
    const QByteArray fiche =
        "Code Client : \t AB  12\r\nType : \t Cl \t  \t Rang : \t 3\xE2\x98\x85\r\n"
        "Site Web : \t  www.acme.fr\r\nId - Code d'acc\xC3\xA8s : \t  abc:pw \r\nFormat date : \t "
        "1\r\n\r\n"
        "============== Marques :==========================\r\n\r\n"
        "============== Soci\xC3\xA9t\xC3\xA9 :==========================\r\n"
        "Acme  Lyon\r\n 12 rue des Lilas\r\nB\xC3\xA2t  B \r\n69002 \t Lyon \r\n France\r\n"
        "--------------------------------------------------\r\n"
        "Acme  Sud\r\n1  quai\r\n\r\n \t \r\n\r\n\r\n"
        "============== Contacts :=========================\r\n"
        "G\xC3\xA9rant \r\nJean  Paul \t  Martin\r\n 01 23  45\r\n06  12\r\n "
        "a@b.fr\r\n5/03/1980\r\n\r\n"
        "============== Notes :============================\r\nLivraison  le mardi.  \r\n\r\n"
        "============== Rapports :=========================\r\n\r\n"
        "============== Autres :===========================\r\n";
    writeBytes(Base() + QStringLiteral("Acme  Lyon.txt"), fiche);
    writeBytes(Base() + QStringLiteral("@@_ChiAff/Acme  Lyon_$.txt"), "2024-0\t5\r\nVente\t5\r\n");
    Bd().ReInitTout();
    Store::LireTsFichs(Bd(), Base());
    const int no = NoDuFichier(QStringLiteral("Acme  Lyon.txt"));
    ASSERT_GE(no, 0);
    for (const bool pasEspTel : {false, true}) {
        SCOPED_TRACE(pasEspTel);
        theApp().PasEspTel = pasEspTel;
        testsupport::resetFakeUi();
        lignes.clear();
        const DateHeure date = Bd().Fiches.at(no).CP_DateModif;
        const auto avant = etat(Base());
        WinFiche &w = Ouvrir(no);
        EXPECT_EQ(w.ListboxEts->item(0, 0)->text(), QStringLiteral("Acme  Lyon"));
        // Every field entered and left, every cell's editor opened and closed, nothing typed.
        for (QWidget *f : {static_cast<QWidget *>(w.TextFieldCodeClient),
                           static_cast<QWidget *>(w.TextFieldSiteWeb),
                           static_cast<QWidget *>(w.TextFieldIdAcces),
                           static_cast<QWidget *>(w.TextFieldCodeAcces),
                           static_cast<QWidget *>(w.TextAreaNotes)}) {
            QFocusEvent sortie(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(f, &sortie);
        }
        for (QTableWidget *l : {w.ListboxEts, w.ListboxPers}) {
            auto *d = static_cast<RecordWindow::CelluleDelegate *>(l->itemDelegate());
            for (int r = 0; r < l->rowCount(); ++r)
                for (int c = 0; c < 6; ++c) {
                    ASSERT_TRUE(d->Editer(r, c));
                    w.FinirEdition();
                }
        }
        EXPECT_EQ(w.TextFieldIdAcces->text(), QStringLiteral(" abc"));
        EXPECT_EQ(w.ListboxEts->item(0, 1)->text(), QStringLiteral(" 12 rue des Lilas"));
        EXPECT_FALSE(w.FermFiche(false));
        EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
        EXPECT_EQ(changes(avant, etat(Base())), QStringList());
        EXPECT_TRUE(lignes.isEmpty());
        EXPECT_EQ(Bd().Fiches.at(no).CP_NomFich().toString(), QStringLiteral("Acme  Lyon"));
        EXPECT_EQ(Bd().Fiches.at(no).CP_DateModif, date);
    }

    // A change of the rank writes the record under its own name, with the values left alone as
    // they were, and its turnover table stays its own. (With phone numbers without blanks, the
    // written record's phone numbers would lose theirs.)
    theApp().PasEspTel = false;
    WinFiche &w = Ouvrir(no);
    w.PopMenuRang->setCurrentIndex(1);
    EXPECT_FALSE(w.FermFiche(false));
    const QByteArray ecrit = readBytes(Base() + QStringLiteral("Acme  Lyon.txt"));
    EXPECT_EQ(ecrit, QByteArray(fiche).replace("3\xE2\x98\x85", "4\xE2\x98\x85"));
    EXPECT_EQ(readBytes(Base() + QStringLiteral("@@_ChiAff/Acme  Lyon_$.txt")),
              "2024-0\t5\r\nVente\t5\r\n");
}

TEST_F(WinFicheFicheTest, ChangingOneFieldWritesOnlyThatRecordAsTheWriterDoes)
{
    struct Cas
    {
        const char *quoi;
        std::function<void(WinFiche &)> changer;
    };
    const Cas cas[] = {
        {"client code",
         [](WinFiche &w) { w.TextFieldCodeClient->setText(QStringLiteral("CL77")); }},
        {"rank", [](WinFiche &w) { w.PopMenuRang->setCurrentIndex(1); }},
        {"notes",
         [](WinFiche &w) { w.TextAreaNotes->setPlainText(QStringLiteral("Ligne 1\nLigne 2")); }},
        {"a person's phone",
         [](WinFiche &w) { Cellule(w.ListboxPers, 0, 3, QStringLiteral("01 02 03 04 05")); }},
    };
    const int no = NoDuFichier(QStringLiteral("Atelier Dumont.txt"));
    ASSERT_GE(no, 0);
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        testsupport::resetFakeUi();
        lignes.clear();
        const auto avant = etat(Base());
        const DateHeure date = DateHeure::FromParts(2020, 1, 2, 3, 4, 5);
        Bd().Fiches[no].CP_DateModif = date;
        WinFiche &w = Ouvrir(no);
        c.changer(w);
        EXPECT_FALSE(w.FermFiche(false));
        EXPECT_EQ(changes(avant, etat(Base())), QStringList{QStringLiteral("Atelier Dumont.txt")});
        EXPECT_EQ(readBytes(Base() + QStringLiteral("Atelier Dumont.txt")),
                  testsupport::OctetsEcrits(Store::CreerTxtFiche(Bd(), no)));
        EXPECT_NE(Bd().Fiches.at(no).CP_DateModif, date);
        EXPECT_EQ(lignes, QList<int>{no});
        EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    }
    EXPECT_EQ(Bd().Fiches.at(no).CP_CodeClient().toString(), QStringLiteral("CL77"));
    EXPECT_EQ(Bd().Fiches.at(no).CP_Note().toString(), QStringLiteral("Ligne 1\rLigne 2"));
}

TEST_F(WinFicheFicheTest, ANewRecordIsTypedAndWrittenUnderItsName)
{
    const int nb = int(Bd().Fiches.size());
    WinFiche &w = Ouvrir(-1);
    EXPECT_EQ(w.windowTitle(),
              Localisation::Txt_FicheTitr() + u'\\' + Localisation::Txt_NouvFiche() + u'\\');
    EXPECT_EQ(w.TextFieldCodeClient->placeholderText(), QStringLiteral("CL21HJ"));
    EXPECT_EQ(w.PopMenuRang->currentText(), QStringLiteral("--"));
    EXPECT_EQ(w.PopMenuType->currentText(), QStringLiteral("Cl"));
    ASSERT_EQ(w.ListboxEts->rowCount(), 1);

    // Blank: dropped silently, even with Shift.
    EXPECT_FALSE(w.FermFiche(true));
    EXPECT_FALSE(w.FermFiche(false));
    EXPECT_EQ(Bd().Fiches.size(), nb);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());

    // A name with blanks to collapse and a "/" that cannot be in a file name.
    Cellule(w.ListboxEts, 0, 0, QStringLiteral("  Café  du/Port "));
    w.TextFieldCodeClient->setText(QStringLiteral("CL1"));
    const auto avant = etat(Base());
    EXPECT_FALSE(w.FermFiche(false));
    ASSERT_EQ(Bd().Fiches.size(), nb + 1);
    EXPECT_EQ(Bd().NoFiche, nb);
    EXPECT_EQ(w.ListboxEts->item(0, 0)->text(), QStringLiteral("Café duPort"));
    EXPECT_EQ(changes(avant, etat(Base())), QStringList{QStringLiteral("Café duPort.txt")});
    EXPECT_EQ(readBytes(Base() + QStringLiteral("Café duPort.txt")),
              testsupport::OctetsEcrits(Store::CreerTxtFiche(Bd(), nb)));
    EXPECT_EQ(Bd().Fiches.at(nb).CP_NomFich().toString(), QStringLiteral("Café duPort"));
    // No row yet: appended.
    EXPECT_EQ(lignes, QList<int>{nb});
}

TEST_F(WinFicheFicheTest, ANameTakenOnDiskIsRefusedAndTheTypingKept)
{
    const QString pris = Base() + QStringLiteral("Prise.txt");
    writeBytes(pris, "autre\r\n");
    const int nb = int(Bd().Fiches.size());
    WinFiche &w = Ouvrir(-1);
    Cellule(w.ListboxEts, 0, 0, QStringLiteral("Prise"));
    w.TextFieldCodeClient->setText(QStringLiteral("CL5"));
    const auto avant = etat(Base());
    EXPECT_TRUE(w.FermFiche(false));
    EXPECT_EQ(Bd().Fiches.size(), nb);
    EXPECT_EQ(changes(avant, etat(Base())), QStringList());
    EXPECT_EQ(w.ListboxEts->item(0, 0)->text(), QStringLiteral("Prise"));
    EXPECT_EQ(w.TextFieldCodeClient->text(), QStringLiteral("CL5"));
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.at(0).message.contains(pris));
    EXPECT_TRUE(lignes.isEmpty());
}

TEST_F(WinFicheFicheTest, RenamingARecordRenamesItsFileAndItsTurnoverFile)
{
    struct Cas
    {
        const char *quoi;
        QString fichier, nom, chiAffAvant, chiAffApres;
    };
    const Cas cas[] = {
        {"another name", "Atelier Dumont.txt", "Atelier Durand", "Atelier Dumont_$.txt",
         "Atelier Durand_$.txt"},
        {"letter case only", "Tabulations.txt", "TABULATIONS", "Tabulations_$.txt",
         "TABULATIONS_$.txt"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        const int no = NoDuFichier(c.fichier);
        ASSERT_GE(no, 0);
        WinFiche &w = Ouvrir(no);
        Cellule(w.ListboxEts, 0, 0, c.nom);
        EXPECT_FALSE(w.FermFiche(false));
        EXPECT_FALSE(QFileInfo::exists(Base() + c.fichier));
        EXPECT_EQ(readBytes(Base() + c.nom + QStringLiteral(".txt")),
                  testsupport::OctetsEcrits(Store::CreerTxtFiche(Bd(), no)));
        EXPECT_FALSE(QFileInfo::exists(Base() + QStringLiteral("@@_ChiAff/") + c.chiAffAvant));
        EXPECT_TRUE(QFileInfo::exists(Base() + QStringLiteral("@@_ChiAff/") + c.chiAffApres));
        EXPECT_EQ(Bd().Fiches.at(no).CP_NomFich().toString(), c.nom);
    }
}

TEST_F(WinFicheFicheTest, TheCloseQuestionKeepsTheWindowUnlessNotSavingIsChosen)
{
    const int no = NoDuFichier(QStringLiteral("Atelier Dumont.txt"));
    ASSERT_GE(no, 0);
    struct Cas
    {
        const char *quoi;
        bool shift;
        QString nom; // typed into the name cell; empty text keeps the record's name
        int reponse; // 1 Revenir, 3 Ne pas enregistrer, 0 Escape or the close box
        bool reste;
        bool editeNom;
    };
    const Cas cas[] = {
        {"Shift, Revenir", true, {}, 1, true, false},
        {"Shift, Escape", true, {}, 0, true, false},
        {"Shift, Ne pas enregistrer", true, {}, 3, false, false},
        {"empty name, Revenir", false, QStringLiteral(" \t\\ "), 1, true, true},
        {"empty name, Ne pas enregistrer", false, QStringLiteral(" \t\\ "), 3, false, false},
        {"name \"..\", Revenir", false, QStringLiteral(".."), 1, true, true},
        {"name of another record, Revenir", false, QStringLiteral("MINIMAL"), 1, true, true},
        {"name of another record, Escape", false, QStringLiteral("MINIMAL"), 0, true, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        testsupport::resetFakeUi();
        testsupport::fakeUi().answers = {c.reponse};
        const Fiche f = Bd().Fiches.at(no);
        const auto avant = etat(Base());
        WinFiche &w = Ouvrir(no);
        w.TextFieldCodeClient->setText(QStringLiteral("modifié"));
        if (!c.nom.isNull())
            Cellule(w.ListboxEts, 0, 0, c.nom);
        EXPECT_EQ(w.FermFiche(c.shift), c.reste);
        ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
        const Fncts::DialogRequest &d = testsupport::fakeUi().dialogs.at(0);
        EXPECT_EQ(d.actionCaption, QStringLiteral("Revenir"));
        EXPECT_EQ(d.alternateCaption, QStringLiteral("Ne pas enregistrer"));
        EXPECT_TRUE(d.message.endsWith(Localisation::Txt_FermSsEnreg()));
        // Nothing stored or written either way; a window that stays keeps its edits.
        EXPECT_EQ(changes(avant, etat(Base())), QStringList());
        EXPECT_EQ(Bd().Fiches.at(no).CP_CodeClient().toString(), f.CP_CodeClient().toString());
        if (c.reste) {
            EXPECT_EQ(w.TextFieldCodeClient->text(), QStringLiteral("modifié"));
        }
        if (c.editeNom) {
            // Back to the name cell, being edited.
            EXPECT_EQ(w.LBetsLign, 0);
            EXPECT_EQ(w.LBetsCol, 0);
            EXPECT_EQ(w.ListboxEts->currentRow(), 0);
            EXPECT_EQ(w.ListboxEts->currentColumn(), 0);
        }
    }
}

TEST_F(WinFicheFicheTest, RevenirEditsTheNameCellOnceTheQuestionHasGivenTheKeyboardBack)
{
    const int no = NoDuFichier(QStringLiteral("Atelier Dumont.txt"));
    ASSERT_GE(no, 0);
    const QString pris = Base() + QStringLiteral("Prise.txt");
    writeBytes(pris, "autre\r\n");
    // Another window of the program, where the user asked for another record (a row of the main
    // list, the events window's linked record): the question is asked from there, and its box
    // gives the keyboard back there as it closes.
    QWidget autre;
    autre.setGeometry(300, 300, 200, 60);
    auto *liste = new QLineEdit(&autre);
    const struct
    {
        const char *quoi;
        int noFiche;
        QString nom;
        QList<int> reponses; // the close question's "Revenir", or the message's Ok
        bool depuisAutre;    // asked from the other window
        // The other window activated once more after the record window came forward, as a
        // window manager may do for the window a closed box leaves.
        bool tardive = false;
    } cas[] = {
        {"a new record under another record's name", -1, QStringLiteral("MINIMAL"), {1}, false},
        {"a new record with an empty name", -1, QString(), {1}, false},
        {"a stored record under another record's name", no, QStringLiteral("MINIMAL"), {1}, false},
        {"a name whose file the index does not know", -1, QStringLiteral("Prise"), {1}, false},
        {"a taken name, asked from another window", -1, QStringLiteral("MINIMAL"), {1}, true},
        {"an empty name, asked from another window, Escape", -1, QString(), {0}, true},
        {"a taken name, asked from another window, activated late",
         -1,
         QStringLiteral("MINIMAL"),
         {1},
         true,
         true},
        {"a name whose file lies there, asked from another window",
         -1,
         QStringLiteral("Prise"),
         {1},
         true},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        testsupport::resetFakeUi();
        testsupport::fakeUi().answers = c.reponses;
        WinFiche &w = Ouvrir(c.noFiche);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&w] { return w.isActiveWindow(); }));
        w.TextFieldCodeClient->setText(QStringLiteral("CL9"));
        Cellule(w.ListboxEts, 0, 0, c.nom);
        QWidget *demandeur = &w;
        if (c.depuisAutre) {
            autre.show();
            autre.activateWindow();
            liste->setFocus();
            liste->clear();
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return autre.isActiveWindow() && liste->hasFocus(); }));
            demandeur = &autre;
        }
        // As the real box does: the control that has the keyboard noted as it opens, the box
        // active while it is up and gone before the keyboard is given back, the commands still
        // refused then. No window is active as the answer comes back.
        testsupport::fakeUi().onDialog = [demandeur] {
            const Fncts::ModalGuard garde;
            const Ui::KeyboardBack retour(demandeur);
            QWidget boite;
            boite.setWindowModality(Qt::ApplicationModal);
            boite.setGeometry(350, 320, 120, 40);
            boite.show();
            boite.activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([&boite] { return boite.isActiveWindow(); }));
        };
        EXPECT_TRUE(w.FermFiche(false));
        ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        // The name cell's editor has the keyboard, the record window active again, in front of
        // the window the question was asked from.
        const auto editeurNom = [&w] {
            return w.ListboxEts->indexWidget(w.ListboxEts->model()->index(0, 0));
        };
        const bool edite = QTest::qWaitFor([&w, &editeurNom] {
            return w.isActiveWindow() && editeurNom() && editeurNom()->hasFocus();
        });
        EXPECT_TRUE(edite);
        if (edite && c.tardive) {
            // Sent behind, its edit ended by the window going inactive: the record window comes
            // forward again, the name cell edited again.
            autre.activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isActiveWindow() || !editeurNom(); }));
            EXPECT_TRUE(QTest::qWaitFor([&w, &editeurNom] {
                return w.isActiveWindow() && editeurNom() && editeurNom()->hasFocus();
            }));
        }
        if (edite) {
            // Typed at once, the name goes into the name cell, and nothing into the other window.
            QWidget *editeur = QApplication::focusWidget();
            QTest::keyClick(editeur, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editeur, QStringLiteral("Nom Corrige"));
            QTest::keyClick(editeur, Qt::Key_Return);
            EXPECT_EQ(w.ListboxEts->item(0, 0)->text(), QStringLiteral("Nom Corrige"));
            EXPECT_EQ(liste->text(), QString());
        }
        if (edite && c.tardive) {
            // Once the user has acted, the window he goes to is his choice.
            autre.activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([&autre] { return autre.isActiveWindow(); }));
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            EXPECT_TRUE(autre.isActiveWindow());
        }
        autre.hide();
    }
}

// Shift on closing an edited record asks whether to leave it without storing: "Revenir" (or
// Escape) keeps the edits, and the keyboard goes back where the user was typing, though ending
// the edits for the question put it on the window's focus area: a field with its caret and its
// selection, a cell's editor opened again, the report being edited opened again. What is typed
// next goes on there.
TEST_F(WinFicheFicheTest, RevenirAfterShiftPutsTheKeyboardBackWhereTheUserWasTyping)
{
    const int no = NoDuFichier(QStringLiteral("Atelier Dumont.txt"));
    ASSERT_GE(no, 0);
    const auto editeur = [](QTableWidget *l, int row, int col) {
        return qobject_cast<QLineEdit *>(l->indexWidget(l->model()->index(row, col)));
    };
    const auto zone = [](QPlainTextEdit *z) { return RecordWindow::TexteZoneCR(z); };
    struct Cas
    {
        const char *quoi;
        // Puts the user there, the caret and selection placed; answers the control to type into.
        std::function<QWidget *(WinFiche &)> placer;
        std::function<QWidget *(WinFiche &)> clavier; // where the keyboard must be afterwards
        std::function<QString(WinFiche &)> texte;     // what it shows once "xy" is typed
        QString attendu;
    };
    const Cas cas[] = {
        {"the client code field, caret inside",
         [](WinFiche &w) {
             w.TextFieldCodeClient->setFocus();
             w.TextFieldCodeClient->setCursorPosition(2);
             return w.TextFieldCodeClient;
         },
         [](WinFiche &w) { return w.TextFieldCodeClient; },
         [](WinFiche &w) { return w.TextFieldCodeClient->text(); }, QStringLiteral("C0xy042")},
        {"the web site field, a selection",
         [](WinFiche &w) {
             w.TextFieldSiteWeb->setText(QStringLiteral("www.exemple.fr"));
             w.TextFieldSiteWeb->setFocus();
             w.TextFieldSiteWeb->setSelection(4, 7);
             return w.TextFieldSiteWeb;
         },
         [](WinFiche &w) { return w.TextFieldSiteWeb; },
         [](WinFiche &w) { return w.TextFieldSiteWeb->text(); }, QStringLiteral("www.xy.fr")},
        {"an establishment's cell being edited",
         [editeur](WinFiche &w) {
             w.ListboxEts->setCurrentCell(1, 1);
             w.ListboxEts->editItem(w.ListboxEts->item(1, 1));
             editeur(w.ListboxEts, 1, 1)->setCursorPosition(1);
             return editeur(w.ListboxEts, 1, 1);
         },
         [editeur](WinFiche &w) { return editeur(w.ListboxEts, 1, 1); },
         [editeur](WinFiche &w) { return editeur(w.ListboxEts, 1, 1)->text(); },
         QStringLiteral("3xy quai Sud")},
        {"a person's cell being edited",
         [editeur](WinFiche &w) {
             w.ListboxPers->setCurrentCell(0, 1);
             w.ListboxPers->editItem(w.ListboxPers->item(0, 1));
             return editeur(w.ListboxPers, 0, 1);
         },
         [editeur](WinFiche &w) { return editeur(w.ListboxPers, 0, 1); },
         [editeur](WinFiche &w) { return editeur(w.ListboxPers, 0, 1)->text(); },
         QStringLiteral("xy")}, // the editor opens with its text selected, as it was
        {"the notes",
         [](WinFiche &w) {
             w.TextAreaNotes->setFocus();
             QTextCursor t = w.TextAreaNotes->textCursor();
             t.setPosition(9);
             w.TextAreaNotes->setTextCursor(t);
             return w.TextAreaNotes;
         },
         [](WinFiche &w) { return w.TextAreaNotes; },
         [zone](WinFiche &w) { return zone(w.TextAreaNotes); },
         QStringLiteral("Livraisonxy le mardi.\rParking derrière.")},
        {"a report being edited",
         [](WinFiche &w) {
             w.ActEditRapp(false);
             QTextCursor t = w.TextAreaRappVis->textCursor();
             t.setPosition(7);
             w.TextAreaRappVis->setTextCursor(t);
             return w.TextAreaRappVis;
         },
         [](WinFiche &w) { return w.RapportEnEdition() ? w.TextAreaRappVis : nullptr; },
         [zone](WinFiche &w) { return zone(w.TextAreaRappVis); },
         QStringLiteral("Premierxy rendez-vous.")},
    };
    // Another window of the program that a window manager activates late, once the record
    // window has come forward: the record window comes forward again, the keyboard on the same
    // place, a cell's editor opened again.
    QWidget autre;
    autre.setGeometry(300, 300, 200, 60);
    const struct
    {
        int reponse; // 1 Revenir, 0 Escape
        bool tardive;
        const char *nom;
    } reponses[] = {{1, false, ", Revenir"}, {0, false, ", Escape"}, {1, true, ", Revenir, late"}};
    for (const Cas &c : cas) {
        for (const auto [reponse, tardive, nom] : reponses) {
            SCOPED_TRACE(std::string(c.quoi) + nom);
            testsupport::resetFakeUi();
            testsupport::fakeUi().answers = {reponse};
            WinFiche &w = Ouvrir(no);
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&w] { return w.isActiveWindow(); }));
            w.TextFieldIdAcces->setText(QStringLiteral("id9")); // an edit: the close asks
            QWidget *ici = c.placer(w);
            ASSERT_TRUE(ici);
            ASSERT_TRUE(QTest::qWaitFor([ici] { return ici->hasFocus(); }));
            testsupport::fakeUi().onDialog = [&w] {
                const Fncts::ModalGuard boite;
                const Ui::KeyboardBack retour(&w);
            };
            // Ctrl+Shift+W where the user types.
            QTest::keyClick(ici, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
            ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
            ASSERT_EQ(WinFiche::Existing(), &w);
            const bool revenu = QTest::qWaitFor([&] {
                QWidget *attendu = c.clavier(w);
                return w.isActiveWindow() && attendu && attendu->hasFocus();
            });
            QWidget *clavier = QApplication::focusWidget();
            EXPECT_TRUE(revenu) << "the keyboard is on "
                                << qPrintable(clavier ? clavier->objectName() : QString());
            if (revenu && tardive) {
                QSignalSpy activees(qApp, &QGuiApplication::focusWindowChanged);
                autre.show();
                autre.activateWindow();
                EXPECT_TRUE(QTest::qWaitFor([&] {
                    return std::any_of(activees.cbegin(), activees.cend(), [&](const auto &a) {
                        return a.at(0).template value<QWindow *>() == autre.windowHandle();
                    });
                }));
                EXPECT_TRUE(QTest::qWaitFor([&] {
                    QWidget *attendu = c.clavier(w);
                    return w.isActiveWindow() && attendu && attendu->hasFocus();
                }));
                clavier = QApplication::focusWidget();
                autre.hide();
            }
            if (revenu) {
                QTest::keyClicks(clavier, QStringLiteral("xy"));
                EXPECT_EQ(c.texte(w), c.attendu);
            }
            w.FinirEdition();
            w.ActEditRapp(true);
        }
    }
}

TEST_F(WinFicheFicheTest, ShiftEscapeClosesThroughTheCloseQuestion)
{
    const int no = NoDuFichier(QStringLiteral("Atelier Dumont.txt"));
    WinFiche &w = Ouvrir(no);
    QPointer<WinFiche> p(&w);
    w.TextFieldCodeClient->setText(QStringLiteral("modifié"));
    testsupport::fakeUi().answers = {1};
    QTest::keyClick(&w, Qt::Key_Escape, Qt::ShiftModifier);
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    ASSERT_TRUE(p);
    EXPECT_TRUE(w.isVisible() || WinFiche::Existing() == &w);
    EXPECT_EQ(w.TextFieldCodeClient->text(), QStringLiteral("modifié"));

    // A plain close stores and writes.
    testsupport::resetFakeUi();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    EXPECT_EQ(WinFiche::Existing(), nullptr);
    EXPECT_EQ(Bd().Fiches.at(no).CP_CodeClient().toString(), QStringLiteral("modifié"));
}

TEST_F(WinFicheFicheTest, AltControlPlusRestoresTheDesignedColumnWidths)
{
    WinFiche &w = Ouvrir(-1);
    const int l0 = w.ListboxEts->horizontalHeader()->sectionSize(3);
    w.ListboxEts->horizontalHeader()->resizeSection(3, l0 + 77);
    w.ListboxPers->horizontalHeader()->resizeSection(0, 150);
    w.RetablirLargeursColonnes();
    EXPECT_EQ(w.ListboxEts->horizontalHeader()->sectionSize(3), 84);
    EXPECT_EQ(w.ListboxPers->horizontalHeader()->sectionSize(0), 60);
}

// A close that can ask nobody (a quit on a signal, the end of the desktop session) with a name
// typed that cannot name the record: everything else typed is stored under the name the record
// has, the name typed is not applied, the other record or file stays as it was, and the standard
// error tells it.
TEST_F(WinFicheFicheTest, ACloseWithoutQuestionKeepsTheTypingUnderTheRecordsOwnName)
{
    writeBytes(Base() + QStringLiteral("Prise.txt"), "autre\r\n");
    struct Cas
    {
        const char *quoi;
        QString nom; // typed into the name cell
        QString dit; // what the standard error names as the name not taken
    };
    const Cas cas[] = {
        {"another record's name", QStringLiteral("MINIMAL"), QStringLiteral("« MINIMAL »")},
        {"a file the index does not know", QStringLiteral("Prise"), QStringLiteral("« Prise »")},
        {"an empty first line", QString(), QStringLiteral("première ligne vide")},
        {"a blank first line", QStringLiteral(" \t\\ "), QStringLiteral("première ligne vide")},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        const QString notes = QStringLiteral("Livraison avancée au lundi.\nAppeler avant 9 h, ")
                              + QString::fromUtf8(c.quoi);
        testsupport::resetFakeUi();
        lignes.clear();
        const int nb = int(Bd().Fiches.size());
        const int no = NoDuFichier(QStringLiteral("Atelier Dumont.txt"));
        ASSERT_GE(no, 0);
        const auto avant = etat(Base());
        WinFiche &w = Ouvrir(no);
        w.TextAreaNotes->setPlainText(notes);
        Cellule(w.ListboxEts, 0, 0, c.nom);
        ASSERT_EQ(w.ListboxEts->item(0, 0)->text(), c.nom);
        ASSERT_EQ(w.TextAreaNotes->toPlainText(), notes);
        ErreurStandard erreur;
        w.FermerSansQuestion();
        const QString dit = erreur.Texte();
        EXPECT_EQ(WinFiche::Existing(), nullptr);
        EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
        EXPECT_TRUE(dit.contains(c.dit)) << dit.toStdString();
        // Only the record's own file changed: the other record and the unknown file are as
        // they were, and no file bears the name typed.
        EXPECT_EQ(changes(avant, etat(Base())), QStringList{QStringLiteral("Atelier Dumont.txt")});
        EXPECT_EQ(Bd().Fiches.size(), nb);
        EXPECT_EQ(Bd().Fiches.at(no).CP_NomFich().toString(), QStringLiteral("Atelier Dumont"));
        EXPECT_EQ(Store::Item(Bd().Fiches.at(no).CPEtsNom(), 1).toString(),
                  QStringLiteral("Atelier Dumont"));
        EXPECT_EQ(Bd().Fiches.at(no).CP_Note().toString(), QString(notes).replace(u'\n', u'\r'));
        EXPECT_EQ(readBytes(Base() + QStringLiteral("Atelier Dumont.txt")),
                  testsupport::OctetsEcrits(Store::CreerTxtFiche(Bd(), no)));
        EXPECT_EQ(lignes, QList<int>{no});
        EXPECT_TRUE(dit.contains(QStringLiteral("« Atelier Dumont »"))) << dit.toStdString();
    }
    EXPECT_EQ(readBytes(Base() + QStringLiteral("Prise.txt")), "autre\r\n");
}

// The same close for a new record, which has no name of its own: it is stored with everything
// typed under the first free numbered name made from the name typed ("Nouvelle Fiche" for a first
// line that cannot name a file), free of the index's names and of the folder's files, letter case
// ignored. The other record and the files stay as they were, the standard error tells it, and the
// next start is to tell the user (App::FichesRenommees, which the preferences keep).
TEST_F(WinFicheFicheTest, ACloseWithoutQuestionStoresANewRecordUnderAFreeNumberedName)
{
    writeBytes(Base() + QStringLiteral("Prise.txt"), "autre\r\n");
    writeBytes(Base() + QStringLiteral("Prise ~1.txt"), "autre 1\r\n");
    const QString longue = QStringLiteral("Prise") + QString(55, u'x'); // the longest name
    writeBytes(Base() + longue + QStringLiteral(".txt"), "autre 2\r\n");
    struct Cas
    {
        const char *quoi;
        QString nom;    // typed into the name cell
        QString tape;   // the name typed, as the note keeps it
        QString stocke; // the name the record is stored under
    };
    const Cas cas[] = {
        {"another record's name", QStringLiteral("MINIMAL"), QStringLiteral("MINIMAL"),
         QStringLiteral("MINIMAL ~1")},
        {"another record's name in other letters", QStringLiteral("minimal"),
         QStringLiteral("minimal"), QStringLiteral("minimal ~2")},
        {"a file the index does not know, its first number taken too", QStringLiteral("Prise"),
         QStringLiteral("Prise"), QStringLiteral("Prise ~2")},
        {"an empty first line", QString(), QString(), QStringLiteral("Nouvelle Fiche ~1")},
        {"a blank first line", QStringLiteral(" \t\\ "), QString(),
         QStringLiteral("Nouvelle Fiche ~2")},
        {"a first line that is a dot", QStringLiteral("."), QStringLiteral("."),
         QStringLiteral("Nouvelle Fiche ~3")},
        {"a name so long its number cuts it", longue, longue,
         QStringLiteral("Prise") + QString(52, u'x') + QStringLiteral(" ~1")},
    };
    QStringList notesAttendues;
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        const QString notes =
            QStringLiteral("Première visite.\nRappeler, ") + QString::fromUtf8(c.quoi);
        testsupport::resetFakeUi();
        lignes.clear();
        const int nb = int(Bd().Fiches.size());
        const auto avant = etat(Base());
        WinFiche &w = Ouvrir(-1);
        w.TextAreaNotes->setPlainText(notes);
        Cellule(w.ListboxEts, 0, 0, c.nom);
        ASSERT_EQ(w.ListboxEts->item(0, 0)->text(), c.nom);
        ASSERT_EQ(w.TextAreaNotes->toPlainText(), notes);
        ErreurStandard erreur;
        w.FermerSansQuestion();
        const QString dit = erreur.Texte();
        EXPECT_EQ(WinFiche::Existing(), nullptr);
        EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
        EXPECT_TRUE(dit.contains(QStringLiteral("« ") + c.stocke + QStringLiteral(" »")))
            << dit.toStdString();
        // Only the new record's file came.
        const QString fichier = c.stocke + QStringLiteral(".txt");
        EXPECT_EQ(changes(avant, etat(Base())), QStringList{fichier});
        ASSERT_EQ(Bd().Fiches.size(), nb + 1);
        const int no = nb;
        EXPECT_EQ(Bd().Fiches.at(no).CP_NomFich().toString(), c.stocke);
        EXPECT_EQ(Store::Item(Bd().Fiches.at(no).CPEtsNom(), 1).toString(), c.stocke);
        EXPECT_EQ(Bd().Fiches.at(no).CP_Note().toString(), QString(notes).replace(u'\n', u'\r'));
        EXPECT_EQ(readBytes(Base() + fichier),
                  testsupport::OctetsEcrits(Store::CreerTxtFiche(Bd(), no)));
        EXPECT_EQ(lignes, QList<int>{no});
        notesAttendues.append(c.tape + u'\t' + c.stocke);
        EXPECT_EQ(theApp().FichesRenommees, notesAttendues);
    }
    EXPECT_EQ(readBytes(Base() + QStringLiteral("Prise.txt")), "autre\r\n");
    EXPECT_EQ(readBytes(Base() + QStringLiteral("Prise ~1.txt")), "autre 1\r\n");
    theApp().FichesRenommees.clear();
}

} // namespace tst_winfiche_fiche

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
#include "modalhelper.h"
#include "principalefactice.h"
#include "testfiles.h"
#include "testsupport.h"
#include "winfiche_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTextCursor>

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

// The user goes himself to another window of the program, into its field, and types: that window
// keeps the keyboard (nothing brings the record window back) and what he types goes there.
void AllerAilleurs(QWidget &autre, QLineEdit *champ, const QWidget &fiche)
{
    champ->clear();
    autre.show();
    autre.activateWindow();
    champ->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return autre.isActiveWindow() && champ->hasFocus(); }));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xy"));
    EXPECT_EQ(champ->text(), QStringLiteral("xy"));
    EXPECT_TRUE(autre.isActiveWindow());
    EXPECT_FALSE(fiche.isActiveWindow());
}

// While it lives, the questions are asked in the program's own box, the fake still noting each.
class VraieBoite
{
public:
    VraieBoite()
        : m_avant(Fncts::CurrentUiHooks())
    {
        Fncts::UiHooks h = m_avant;
        h.dialogBox = [](const Fncts::DialogRequest &r) {
            testsupport::fakeUi().dialogs.append(r);
            return Ui::ShowDialogBox(r);
        };
        Fncts::SetUiHooks(std::move(h));
    }
    ~VraieBoite() { Fncts::SetUiHooks(m_avant); }
    VraieBoite(const VraieBoite &) = delete;
    VraieBoite &operator=(const VraieBoite &) = delete;

private:
    Fncts::UiHooks m_avant;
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

// The close question is the record window's own box, whichever window the user acted in (the
// main list or the events window asking for another record): the window comes forward, the box
// over it. After "Revenir" (or Escape) the window is active, its name cell edited, and the name
// typed at once goes into it; a window the user then goes to himself keeps the keyboard. After
// "Ne pas enregistrer" the keyboard is back in the window he acted in.
TEST_F(WinFicheFicheTest, TheCloseQuestionIsTheRecordWindowsOwnBoxWhicheverWindowAsked)
{
    const int no = NoDuFichier(QStringLiteral("Atelier Dumont.txt"));
    ASSERT_GE(no, 0);
    const QString pris = Base() + QStringLiteral("Prise.txt");
    writeBytes(pris, "autre\r\n");
    // Another window of the program, where the user asked for another record.
    QWidget autre;
    autre.setGeometry(300, 300, 200, 60);
    auto *liste = new QLineEdit(&autre);
    const struct
    {
        const char *quoi;
        int noFiche;
        QString nom;
        const char *bouton; // the box's button pressed ("ActionButton": Revenir or Ok); "": Escape
        bool depuisAutre;   // asked from the other window
        bool reduite = false; // the record window minimised meanwhile
        bool ensuite = false; // once back, the user goes to the other window himself
    } cas[] = {
        {"a new record under another record's name", -1, QStringLiteral("MINIMAL"), "ActionButton",
         false},
        {"a new record with an empty name", -1, QString(), "ActionButton", false},
        {"a stored record under another record's name", no, QStringLiteral("MINIMAL"),
         "ActionButton", false},
        {"a name whose file the index does not know", -1, QStringLiteral("Prise"), "ActionButton",
         false},
        {"a taken name, asked from another window", -1, QStringLiteral("MINIMAL"), "ActionButton",
         true},
        {"an empty name, asked from another window, Escape", -1, QString(), "", true},
        {"a taken name, asked from another window, the record window minimised", -1,
         QStringLiteral("MINIMAL"), "ActionButton", true, true},
        {"a name whose file lies there, asked from another window", -1, QStringLiteral("Prise"),
         "ActionButton", true},
        {"a taken name, the user going to another window once back", -1, QStringLiteral("MINIMAL"),
         "ActionButton", false, false, true},
        {"a taken name, asked from another window, the user going back there", -1,
         QStringLiteral("MINIMAL"), "ActionButton", true, false, true},
        {"a taken name, asked from another window, Ne pas enregistrer", -1,
         QStringLiteral("MINIMAL"), "AlternateButton", true},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        testsupport::resetFakeUi();
        const VraieBoite boite;
        WinFiche &w = Ouvrir(c.noFiche);
        w.showNormal();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&w] { return w.isActiveWindow(); }));
        w.TextFieldCodeClient->setText(QStringLiteral("CL9"));
        Cellule(w.ListboxEts, 0, 0, c.nom);
        liste->clear();
        if (c.depuisAutre) {
            if (c.reduite)
                w.showMinimized();
            autre.show();
            autre.activateWindow();
            liste->setFocus();
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return autre.isActiveWindow() && liste->hasFocus(); }));
        }
        // Once up: the box is the record window's, the window shown, not minimised.
        bool vue = false;
        uitest::whenShown<QMessageBox>([&](QMessageBox *b) {
            vue = true;
            EXPECT_EQ(b->parentWidget(), &w);
            EXPECT_TRUE(w.isVisible() && !w.isMinimized());
            if (*c.bouton)
                b->findChild<QAbstractButton *>(QLatin1String(c.bouton))->click();
            else
                QTest::keyClick(b, Qt::Key_Escape);
        });
        const bool reste = w.FermFiche(false);
        ASSERT_TRUE(vue);
        ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
        EXPECT_EQ(testsupport::fakeUi().dialogs.at(0).owner, &w);
        if (QLatin1String(c.bouton) == QLatin1String("AlternateButton")) {
            // Let go: the keyboard is back where the user acted.
            EXPECT_FALSE(reste);
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return autre.isActiveWindow() && liste->hasFocus(); }));
            autre.hide();
            continue;
        }
        EXPECT_TRUE(reste);
        // The name cell's editor has the keyboard, the record window active.
        const auto editeurNom = [&w] {
            return w.ListboxEts->indexWidget(w.ListboxEts->model()->index(0, 0));
        };
        const bool edite = QTest::qWaitFor([&w, &editeurNom] {
            return w.isActiveWindow() && editeurNom() && editeurNom()->hasFocus();
        });
        EXPECT_TRUE(edite);
        if (edite) {
            // Typed at once, the name goes into the name cell, and nothing into the other window.
            QWidget *editeur = QApplication::focusWidget();
            QTest::keyClick(editeur, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editeur, QStringLiteral("Nom Corrige"));
            QTest::keyClick(editeur, Qt::Key_Return);
            EXPECT_EQ(w.ListboxEts->item(0, 0)->text(), QStringLiteral("Nom Corrige"));
            EXPECT_EQ(liste->text(), QString());
        }
        if (edite && c.ensuite)
            AllerAilleurs(autre, liste, w);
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
    // Another window of the program, that the user goes to himself once back: it keeps the
    // keyboard, and what he types goes there.
    QWidget autre;
    autre.setGeometry(300, 300, 200, 60);
    auto *champ = new QLineEdit(&autre);
    const struct
    {
        const char *bouton; // "ActionButton": Revenir; "": Escape
        bool ensuite;
        const char *nom;
    } reponses[] = {{"ActionButton", false, ", Revenir"},
                    {"", false, ", Escape"},
                    {"ActionButton", true, ", Revenir, then another window"}};
    for (const Cas &c : cas) {
        for (const auto [bouton, ensuite, nom] : reponses) {
            SCOPED_TRACE(std::string(c.quoi) + nom);
            testsupport::resetFakeUi();
            const VraieBoite boite;
            WinFiche &w = Ouvrir(no);
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&w] { return w.isActiveWindow(); }));
            w.TextFieldIdAcces->setText(QStringLiteral("id9")); // an edit: the close asks
            QWidget *ici = c.placer(w);
            ASSERT_TRUE(ici);
            ASSERT_TRUE(QTest::qWaitFor([ici] { return ici->hasFocus(); }));
            uitest::whenShown<QMessageBox>([&w, bouton](QMessageBox *b) {
                EXPECT_EQ(b->parentWidget(), &w);
                if (*bouton)
                    b->findChild<QAbstractButton *>(QLatin1String(bouton))->click();
                else
                    QTest::keyClick(b, Qt::Key_Escape);
            });
            // Ctrl+Shift+W where the user types.
            QTest::keyClick(ici, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
            ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
            EXPECT_EQ(testsupport::fakeUi().dialogs.at(0).owner, &w);
            ASSERT_EQ(WinFiche::Existing(), &w);
            const bool revenu = QTest::qWaitFor([&] {
                QWidget *attendu = c.clavier(w);
                return w.isActiveWindow() && attendu && attendu->hasFocus();
            });
            QWidget *clavier = QApplication::focusWidget();
            EXPECT_TRUE(revenu) << "the keyboard is on "
                                << qPrintable(clavier ? clavier->objectName() : QString());
            if (revenu && ensuite) {
                AllerAilleurs(autre, champ, w);
                autre.hide();
            } else if (revenu) {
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

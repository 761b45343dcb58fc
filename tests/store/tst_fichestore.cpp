/*
 * Tests the record store, which covers loading a record into the window's form with InitFiche,
 * closing it with NomFermeture, DeciderFermeture and FinFiche, and applying the result to the
 * in-memory database with AppliquerFinFiche. A three-record folder is built from record-file texts
 * laid out as the writer lays them out. Each test opens a record into a FormFiche, edits the form,
 * closes it and checks several things: which values are cleaned, what is stored, whether the file
 * must be written, and how birth-date slots in TabDateNaiss are added, set or freed. Messages
 * raised through the fake UI are reset around every fixture test, and the tests count them as
 * reported errors. Later groups cover name cleaning, case-insensitive name lookup, the blank-form
 * test, the close decision, form filling and the reports text.
 */
#include "common/localisation.h"
#include "fichetest.h"
#include "printers.h"
#include "store/fichefile.h"
#include "store/fichestore.h"
#include "store/load.h"
#include "store/rapports.h"
#include "testsupport.h"
#include "textesdifficiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>

namespace tst_fichestore {

using namespace Store;

using testsupport::expectMemeFiche;

namespace {

// Space, TAB, space: it joins a label to its value, and it joins the two values that share a line
// (type and rank, postcode and town, first and last name).
const QString S = QStringLiteral(" \t "); // the in-line separator of record files
const QString CR = QStringLiteral("\r");
const QString TAB = QStringLiteral("\t");
// Dash line placed between consecutive establishment, person and report blocks. Tests also type it
// as a value: web sites and notes keep it, while establishment and person cells cut it to 10
// dashes.
const QString DASH50(50, u'-');
// Types offered by the window's popup. Their order gives the row indexes the tests expect, and row
// 0 is the row shown for a new, empty or unknown type.
const QStringList kTypes = {"Cl", "Pr", "Dp", "Fr", "Au"};
// Fixed opening time passed to loading, so that dates taken from "now" (such as the one replacing
// an unreadable report date) are the same on every run.
const DateHeure kMaintenant = DateHeure::FromParts(2026, 3, 14, 9, 26, 53);

// n copies of one UTF-16 unit. Used for separator runs and for over-long values in the cut tests.
QString rep(char16_t c, int n)
{
    return QString(n, QChar(c));
}

QString note(const QString &label)
{
    // One entry of a form's ListCorrigAuto list, as the loader and the store append it. Entries
    // are concatenated in the order they are raised, e.g. note("Type :") + note("Rang :").
    return QStringLiteral("\n - ") + label;
}

// A record file's text, from its lines (each ended by CR as the writer ends them).
QString lignes(const QStringList &l)
{
    QString t;
    // The last line gets its CR too, so an empty entry in l becomes an empty line in the text.
    for (const QString &x : l)
        t += x + CR;
    return t;
}

QString section(const QString &label)
{
    // For "Notes :" this gives 14 '=', a blank, the 7-character label and 28 more '=', which is 50
    // in all after the truncate. Every header opens with a run of 14 '=', which is why several
    // tests check that no stored value keeps such a run.
    QString s = rep(u'=', 14) + u' ' + label + rep(u'=', 50);
    s.truncate(50);
    return s;
}

// One establishment block, in file order: name, street, second street line, postcode, town,
// country. Postcode and town are written on one line.
struct Ets
{
    QString nom, rue, rue2, cp, ville, pays;
};
// One contact block, in file order: function, first name, last name, phone, mobile, e-mail,
// birth-date text. First and last name are written on one line.
struct Pers
{
    QString fnct, prenom, nom, tel, port, email, naiss;
};

// A record file as the program writes it.
QString texteFiche(const QString &code, const QString &type, const QString &rang,
                   const QString &site, const QString &acces, int noFormDate,
                   const QString &marques, const QList<Ets> &ets, const QList<Pers> &pers,
                   const QString &notes, const QString &rapports)
{
    // Header lines come first. Type and rank share a line with a doubled separator between them,
    // access is written as "id:code", and the date-order number follows. A blank line precedes
    // each section header.
    QStringList l;
    l << "Code Client :" + S + code << "Type :" + S + type + S + S + "Rang :" + S + rang
      << "Site Web :" + S + site << "Id - Code d'accès :" + S + acces
      << "Format date :" + S + QString::number(noFormDate) << "" << section("Marques :");
    // An empty brands value writes no line, so the section header is followed directly by the
    // blank line before the next section; notes below work the same way.
    if (!marques.isEmpty())
        l << marques;
    l << "" << section("Société :");
    // Every block after the first is preceded by a dash line. An empty list writes only its
    // section header.
    for (qsizetype i = 0; i < ets.size(); ++i) {
        if (i > 0)
            l << DASH50;
        const Ets &e = ets.at(i);
        l << e.nom << e.rue << e.rue2 << e.cp + S + e.ville << e.pays;
    }
    l << "" << section("Contacts :");
    for (qsizetype i = 0; i < pers.size(); ++i) {
        if (i > 0)
            l << DASH50;
        const Pers &p = pers.at(i);
        l << p.fnct << p.prenom + S + p.nom << p.tel << p.port << p.email << p.naiss;
    }
    l << "" << section("Notes :");
    if (!notes.isEmpty())
        l << notes;
    // The reports text goes in as one entry that already carries its own CRs, so lignes adds one
    // more CR after it. The file ends on the Autres header.
    l << "" << section("Rapports :") << rapports << section("Autres :");
    return lignes(l);
}

// Two reports written day-first. Each begins with a TAB and "date time", then its text; every line
// ends in CR, with a dash line between the two reports. Loaded with date order 2, the same dates
// show year-first.
const QString kRapports = TAB + "23/05/2018 14:57" + CR + "Salon de Lyon." + CR + DASH50 + CR + TAB
                          + "15/12/2019 10:05" + CR + "Paiement à 30 jours." + CR;

// A small database folder's records, as read from their files.
BaseDonnees dossier()
{
    // Records get indexes 0, 1 and 2 in the order they are created, and their persons take
    // birth-date slots in that order. Record 0's two persons take slots 0 and 1, record 1 has
    // none, and record 2's three persons take slots 2, 3 and 4: five slots in all.
    BaseDonnees bd;
    // Record 0 is the full one: two establishment blocks, two persons (the second holding only
    // names), two-line notes and two reports.
    CreerTabFiche(
        bd, "Atelier Dumont", kMaintenant,
        texteFiche("C0042", "Cl", "3★", "www.dumont.fr", ":", 1, "Alpha    Beta",
                   {{"Atelier Dumont", "12 rue des Lilas", "", "75011", "Paris", "France"},
                    {"Atelier Dumont Lyon", "3 quai Sud", "Bâtiment B", "69002", "Lyon", "France"}},
                   {{"Gérant", "Paul", "Martin", "01 23 45 67 89", "06 12 34 56 78",
                     "paul@dumont.fr", "5/03/1980"},
                    {"", "Anne", "Roy", "", "", "", ""}},
                   "Livraison le mardi." + CR + "Parking derrière.", kRapports));
    // Record 1 holds only a name, access "id7:pw7" and no persons. The header, establishment and
    // date-format tests edit it.
    CreerTabFiche(bd, "Bijou Sàrl", kMaintenant,
                  texteFiche("", "Pr", "--", "", "id7:pw7", 1, "",
                             {{"Bijou Sàrl", "", "", "", "", ""}}, {}, "", ""));
    // Record 2 has a second establishment with only a town, and three persons, the middle one
    // holding just an e-mail and a birth date. Its one report has an empty text.
    CreerTabFiche(
        bd, "Café ☕ Noël", kMaintenant,
        texteFiche("", "Au", "5★", "", ":", 1, "",
                   {{"Café ☕ Noël", "", "", "", "Annecy", ""}, {"", "", "", "", "Nice", ""}},
                   {{"Chef", "Zoé", "Bernard", "", "0642535970", "", "21/03/1984"},
                    {"", "", "", "", "", "a@b.c", "1/01/2000"},
                    {"Compta", "Louis", "Noël", "", "", "", ""}},
                   "Une ligne.", TAB + "1/02/2024 08:00" + CR + CR));
    return bd;
}

// The window filled with record n, as the loading fills it.
FormFiche ouvrir(const BaseDonnees &bd, int n, int noFormDate = 1)
{
    // Keeps only the filled form and drops the title, placeholders and row indexes that InitFiche
    // also reports. n = -1 opens a new, empty record.
    return InitFiche(bd, n, kTypes, noFormDate, kMaintenant).form;
}

ResultatFinFiche fermer(const FormFiche &form, const BaseDonnees &bd, int n, int noFormDate = 1,
                        bool pasEspTel = false)
{
    // Closes the way the window does: the record name is taken from the form by NomFermeture, then
    // FinFiche compares the form with record n and returns what to store. pasEspTel asks for phone
    // numbers without blanks.
    return FinFiche(form, NomFermeture(form, bd, n), bd, n, noFormDate, pasEspTel);
}

class FicheStore : public ::testing::Test
{
protected:
    // The fake UI keeps messages across calls. Clearing it on both sides lets each test count only
    // the messages its own calls raised.
    void SetUp() override { testsupport::resetFakeUi(); }
    void TearDown() override { testsupport::resetFakeUi(); }
    static QStringList messages() { return testsupport::fakeUi().messages; }
};

} // namespace

// ---- round trip --------------------------------------------------------------------------------

TEST_F(FicheStore, UnchangedCloseOfEveryRecordStoresNothing)
{
    const BaseDonnees bd = dossier();
    // FinFiches() is the last valid index, so the loop includes it.
    for (int n = 0; n <= bd.FinFiches(); ++n) {
        SCOPED_TRACE(bd.Fiches.at(n).CP_NomFich().toString().toStdString());
        const FormFiche form = ouvrir(bd, n);
        // A record laid out as the program writes it loads without any correction note.
        EXPECT_TRUE(form.ListCorrigAuto.isEmpty()) << qPrintable(form.ListCorrigAuto);
        const ResultatFinFiche r = fermer(form, bd, n);
        EXPECT_FALSE(r.mustWrite);
        EXPECT_FALSE(r.datesChanged);
        EXPECT_EQ(r.form, form); // nothing to write back into the window
        expectMemeFiche(r.fiche, bd.Fiches.at(n));
        EXPECT_TRUE(r.slotsAjoutes.isEmpty());
        EXPECT_TRUE(r.slotsModifies.isEmpty());
        EXPECT_EQ(r.nbSlotsLiberes, 0);
        // Building the file text from the closed record must give, byte for byte, the text built
        // from the stored record.
        EXPECT_EQ(CreerTxtFiche(r.fiche, bd.TabDateNaiss), CreerTxtFiche(bd, n));

        BaseDonnees apres = bd;
        // Applying a result that stores nothing still returns the record's index, and it adds no
        // birth-date slot.
        EXPECT_EQ(AppliquerFinFiche(apres, r), n);
        EXPECT_EQ(apres.TabDateNaiss, bd.TabDateNaiss);
        EXPECT_EQ(apres.NbDateNaissSupp, 0);
    }
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join("\n"));
}

TEST_F(FicheStore, UnchangedCloseOfTheSampleFolderRewritesNothing)
{
    // The end-to-end test's folder: records made by the folder generator.
    const QString dossier =
        QDir::cleanPath(qEnvironmentVariable("QUELLORA_TEST_DATA") + QStringLiteral("/../e2e/data"))
        + u'/';
    BaseDonnees bd;
    // An empty result is expected when every file of the folder has been read.
    EXPECT_TRUE(LireTsFichs(bd, dossier).isEmpty());
    ASSERT_GE(bd.Fiches.size(), 3);
    for (int n = 0; n <= bd.FinFiches(); ++n) {
        SCOPED_TRACE(bd.Fiches.at(n).CP_NomFich().toString().toStdString());
        // Opened with the program's date order set to the one the file was written in.
        const int ordre = bd.Fiches.at(n).CP_NoFormDate;
        const FormFiche form = ouvrir(bd, n, ordre);
        EXPECT_TRUE(form.ListCorrigAuto.isEmpty()) << qPrintable(form.ListCorrigAuto);
        const ResultatFinFiche r = fermer(form, bd, n, ordre);
        EXPECT_FALSE(r.mustWrite);
        EXPECT_EQ(r.form, form);
        expectMemeFiche(r.fiche, bd.Fiches.at(n));
        // Were it written all the same, the file would keep its bytes.
        const TexteLu lu = LireTxt(dossier + bd.Fiches.at(n).NomFichDisque().toString());
        EXPECT_EQ(CreerTxtFiche(r.fiche, bd.TabDateNaiss), lu.texte);
    }
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join("\n"));
}

// Values an earlier cleaning left unstable (two blanks where a TAB was removed, a blank at an
// end), or a hand edit: what the user does not touch is kept as the file has it, so closing the
// record unchanged neither rewrites nor renames it. Once the user changes something, the record
// is written with those values still as they were.
TEST_F(FicheStore, ValuesCleanedOnceAreKeptWhenTheUserLeavesThemAlone)
{
    BaseDonnees bd;
    CreerTabFiche(
        bd, "Acme  Lyon", kMaintenant,
        texteFiche(
            "AB  12", "Cl", "3★", " www.acme.fr", " abc:pw ", 1, "",
            {{"Acme  Lyon", " 12 rue des Lilas", "Bât  B ", "69002", "Lyon ", " France"},
             {"Acme  Sud", "1  quai", "", "", "", ""}},
            {{"Gérant ", "Jean  Paul", " Martin", " 01 23  45", "06  12", " a@b.fr", "5/03/1980"}},
            "Livraison  le mardi.  ", ""));
    const FormFiche form = ouvrir(bd, 0);
    EXPECT_TRUE(form.ListCorrigAuto.isEmpty()) << qPrintable(form.ListCorrigAuto);
    // The name taken at close keeps its double blank, exactly as stored, so no rename is due.
    EXPECT_EQ(NomFermeture(form, bd, 0), QStringLiteral("Acme  Lyon"));
    // Neither phone setting causes a write: phone blanks are only removed from a record that is
    // written for some other change.
    for (const bool pasEspTel : {false, true}) {
        SCOPED_TRACE(pasEspTel);
        const ResultatFinFiche r = fermer(form, bd, 0, 1, pasEspTel);
        EXPECT_FALSE(r.mustWrite);
        EXPECT_EQ(r.form, form);
        expectMemeFiche(r.fiche, bd.Fiches.at(0));
    }

    // A change elsewhere writes the record under its name, the values left alone as they were.
    FormFiche change = form;
    // Another test shows "3★" at row 2 of RangsPopup, so row 0 differs from the stored rank and
    // counts as a change.
    change.Rang = RangsPopup().at(0);
    const ResultatFinFiche r = fermer(change, bd, 0);
    EXPECT_TRUE(r.mustWrite);
    EXPECT_EQ(r.fiche.CP_Rang().toString(), RangsPopup().at(0));
    // Apart from the rank, the stored record must equal the loaded one, double blanks and edge
    // blanks included.
    Fiche attendue = bd.Fiches.at(0);
    attendue.setCP_Rang(RangsPopup().at(0));
    expectMemeFiche(r.fiche, attendue);

    // A value the user edits is cleaned as any typed value.
    change.Ets[0].col[1] = QStringLiteral(" 12 rue \t des Lilas");
    change.Ets[0].col[0] = QStringLiteral("Acme \t Lyon");
    EXPECT_EQ(NomFermeture(change, bd, 0), QStringLiteral("Acme Lyon"));
    const ResultatFinFiche r2 = fermer(change, bd, 0);
    EXPECT_EQ(Item(r2.fiche.CPEtsRue().toString(), 1), QStringLiteral("12 rue des Lilas"));
    EXPECT_EQ(Item(r2.fiche.CPEtsNom().toString(), 1), QStringLiteral("Acme Lyon"));
    EXPECT_EQ(Item(r2.fiche.CPEtsRue().toString(), 2), QStringLiteral("1  quai"));
}

// With phone numbers without blanks, a record written for any change is written with its phone
// numbers without blanks, those the user left alone included; a phone cell that only held
// blanks may leave its row blank, and the row is then not stored. Closed unchanged, the record
// keeps them as stored and is not written.
TEST_F(FicheStore, PhoneNumbersOfAWrittenRecordLoseTheirBlanks)
{
    BaseDonnees bd;
    CreerTabFiche(bd, "Acme", kMaintenant,
                  texteFiche("", "Cl", "3★", "", ":", 1, "", {{"Acme", "", "", "", "", ""}},
                             {{"Gérant", "Jean", "Martin", "01 23 45", "06  12", "a@b.fr", ""},
                              {"", "", "", "", "  ", "", ""},
                              {"", "", "Roy", " ", "", "", ""}},
                             "", ""));
    const FormFiche form = ouvrir(bd, 0);
    ASSERT_EQ(form.Pers.size(), 3);
    // Each case applies one change to the form, then checks the written flag and the three stored
    // person lists.
    const struct
    {
        const char *what;
        bool pasEspTel;
        std::function<void(FormFiche &)> change;
        bool written;
        QStringList tel, port, nom; // the stored items
    } cases[] = {
        {"unchanged",
         true,
         [](FormFiche &) {},
         false,
         {"01 23 45", "", " "},
         {"06  12", "  ", ""},
         {"Martin", "", "Roy"}},
        {"rank changed",
         true,
         [](FormFiche &f) { f.Rang = RangsPopup().at(0); },
         true,
         {"012345", ""},
         {"0612", ""},
         {"Martin", "Roy"}},
        {"name's letter case changed",
         true,
         [](FormFiche &f) { f.Ets[0].col[0] = "ACME"; },
         true,
         {"012345", ""},
         {"0612", ""},
         {"Martin", "Roy"}},
        {"setting off",
         false,
         [](FormFiche &f) { f.Rang = RangsPopup().at(0); },
         true,
         {"01 23 45", "", " "},
         {"06  12", "  ", ""},
         {"Martin", "", "Roy"}},
    };
    // Splits a TAB-led multi-value text into items: "\tA\tB" gives {A, B}. An empty text gives no
    // item at all, not one empty item.
    const auto items = [](QStringView t) {
        return t.isEmpty() ? QStringList() : t.sliced(1).toString().split(TAB);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FormFiche f = form;
        c.change(f);
        const ResultatFinFiche r = fermer(f, bd, 0, 1, c.pasEspTel);
        EXPECT_EQ(r.mustWrite, c.written);
        EXPECT_EQ(items(r.fiche.CPPersTel()), c.tel);
        EXPECT_EQ(items(r.fiche.CPPersPort()), c.port);
        EXPECT_EQ(items(r.fiche.CPPersNom()), c.nom);
        // CPPersDateId holds one TAB-led item per stored person, so its TAB count equals the
        // number of stored names.
        EXPECT_EQ(r.fiche.CPPersDateId().count(TAB), c.nom.size());
        // The window shows what is stored; the blank row stays, emptied.
        ASSERT_EQ(r.form.Pers.size(), 3);
        // Index 0 is safe here because the first person is stored in every case.
        EXPECT_EQ(r.form.Pers.at(0).col[3], c.tel.at(0));
        EXPECT_EQ(r.form.Pers.at(0).col[4], c.port.at(0));
        if (!c.written) {
            EXPECT_EQ(r.form, form);
        }
    }
}

// A stored value that could break the record file or its name is cleaned even when the user
// leaves it alone: only what the cleaning tidies is kept.
TEST_F(FicheStore, AStoredValueTheFileCannotHoldIsCleanedAllTheSame)
{
    BaseDonnees bd;
    CreerTabFiche(
        bd, "A B", kMaintenant,
        texteFiche("", "Cl", "3★", "", ":", 1, "", {{"A\\B", "", "", "", "", ""}}, {}, "", ""));
    FormFiche form = ouvrir(bd, 0);
    // The backslash leaves the establishment name, so the record closes as "AB" while it was
    // created as "A B".
    EXPECT_EQ(NomFermeture(form, bd, 0), QStringLiteral("AB"));
    // A stored value of separators (held in memory by an import or a hand edit).
    bd.Fiches[0].setCPEtsRue(TAB + rep(u'-', 50) + rep(u'=', 14));
    bd.Fiches[0].setCP_CodeClient(rep(u'=', 14));
    form = ouvrir(bd, 0);
    const ResultatFinFiche r = fermer(form, bd, 0);
    // The stored values differ from their cleaned forms, so a write is due.
    EXPECT_TRUE(r.mustWrite);
    // Runs of 50 '-' and 14 '=' are each shortened to 10, the same as in typed values, even though
    // the user left the cell alone.
    EXPECT_EQ(Item(r.fiche.CPEtsRue().toString(), 1), rep(u'-', 10) + rep(u'=', 10));
    EXPECT_EQ(r.fiche.CP_CodeClient().toString(), rep(u'=', 10));
}

// Whatever is typed into any field or cell, the record written reads back to the same entry:
// no value can open a section, separate blocks, end a line or split an item.
TEST_F(FicheStore, NoTypedValueCanSplitTheRecordFile)
{
    const BaseDonnees bd = dossier();
    // Every header field, every establishment cell except row 0's name, and every person cell
    // takes the text. Row 0's name is left alone, so the record keeps its name.
    for (const QString &t : testsupport::TextesDifficiles()) {
        SCOPED_TRACE(t.toStdString());
        FormFiche form = ouvrir(bd, 0);
        form.CodeClient = form.SiteWeb = t;
        // The access id and code each get a letter added, so each keeps at least one character
        // after cleaning.
        form.IdAcces = t + u'x';
        form.CodeAcces = u'y' + t;
        for (LigneEts &l : form.Ets)
            for (int c = 1; c < 6; ++c)
                l.col[c] = t;
        form.Ets[1].col[0] = t + u'z';
        for (LignePers &l : form.Pers)
            for (QString &c : l.col)
                c = t;
        // Notes hold two copies of the text on either side of a CR, so a value inside a multi-line
        // field is tried too.
        form.Notes = t + QStringLiteral("\r") + t;
        for (const bool pasEspTel : {false, true}) {
            const ResultatFinFiche r = fermer(form, bd, 0, 1, pasEspTel);
            // Slots added by this close are appended before the text is built, because persons
            // refer to birth dates by slot.
            QList<DateHeure> naiss = bd.TabDateNaiss;
            naiss += r.slotsAjoutes;
            const QString texte = CreerTxtFiche(r.fiche, naiss);
            QList<DateHeure> relues;
            Fiche relue = LireFiche(texte, relues);
            // The comparison leaves out the file name, the modification stamp and the slot ids by
            // copying them from the closed record.
            relue.setCP_NomFich(r.fiche.CP_NomFich());
            relue.CP_DateModif = r.fiche.CP_DateModif;
            relue.setCPPersDateId(r.fiche.CPPersDateId());
            expectMemeFiche(relue, r.fiche);
            // Closing it again changes nothing.
            BaseDonnees apres = bd;
            // Record 0 stays at index 0 after applying.
            ASSERT_EQ(AppliquerFinFiche(apres, r), 0);
            const FormFiche rouvert = ouvrir(apres, 0);
            // A fresh load of the stored record and the form returned by the close must both be
            // stable: a second close finds nothing to write.
            EXPECT_FALSE(fermer(rouvert, apres, 0, 1, pasEspTel).mustWrite);
            EXPECT_FALSE(fermer(r.form, apres, 0, 1, pasEspTel).mustWrite);
        }
    }
}

TEST_F(FicheStore, NewRecordBecomesAnEntryThatReadsBackTheSame)
{
    BaseDonnees bd = dossier();
    // Index -1 loads a blank form for a new record.
    ChargeFiche c = InitFiche(bd, -1, kTypes, 1, kMaintenant);
    FormFiche &f = c.form;
    f.Ets[0].col = {"Nouvelle Fiche", "1 rue Neuve", "", "01000", "Bourg", "France"};
    // LignePers takes the six cells, the shown birth date, the slot id ("-1" for no slot yet) and
    // the row in TpTabDateNaiss.
    f.Pers.append(LignePers{{
                                "",
                                "Ana",
                                "Lopez",
                                "",
                                "",
                                "",
                            },
                            "7/07/1977",
                            "-1",
                            0});
    f.Pers.append(LignePers{{
                                "",
                                "",
                                "Diaz",
                                "",
                                "",
                                "",
                            },
                            "",
                            "-1",
                            1});
    // The working copy of birth dates, indexed by noTpDate: row 0 has a date, row 1 has none.
    f.TpTabDateNaiss = {DateHeure::FromParts(1977, 7, 7), DateHeure()};
    f.Notes = "Note";
    // The number of slots the folder already uses. The two new persons must take the next two.
    const int slots = int(bd.TabDateNaiss.size());

    const ResultatFinFiche r = fermer(f, bd, -1);
    EXPECT_TRUE(r.mustWrite);
    EXPECT_TRUE(r.datesChanged);
    // Each new person gets a new slot in form order, slots and slots + 1, the one without a date
    // included.
    EXPECT_EQ(r.form.Pers.at(0).dateId, QString::number(slots));
    EXPECT_EQ(r.form.Pers.at(1).dateId, QString::number(slots + 1));
    EXPECT_EQ(r.fiche.CPPersDateId().toString(),
              TAB + QString::number(slots) + TAB + QString::number(slots + 1));
    EXPECT_EQ(r.fiche.CP_Type().toString(), "Cl");
    EXPECT_EQ(r.fiche.CP_Rang().toString(), "--");
    EXPECT_EQ(r.fiche.CP_IdCodeAcces().toString(), ":");
    EXPECT_EQ(r.fiche.CP_NoFormDate, 1);
    // A new record has no file name and no modification stamp until it is applied and written.
    EXPECT_TRUE(r.fiche.CP_NomFich().isEmpty());
    EXPECT_TRUE(r.fiche.CP_DateModif.isNull());
    EXPECT_TRUE(r.fiche.CP_ChiAff().isEmpty());

    const int n = AppliquerFinFiche(bd, r);
    // The new record is appended after the three existing ones, at index 3.
    EXPECT_EQ(n, 3);
    EXPECT_EQ(bd.NoFiche, 3);
    EXPECT_EQ(bd.FinFiches(), 3);
    EXPECT_EQ(bd.TabDateNaiss.value(slots), DateHeure::FromParts(1977, 7, 7));
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join("\n")); // index check passed

    // Written and read again, it is the same record.
    QList<DateHeure> slots2;
    Fiche relue = LireFiche(CreerTxtFiche(bd, n), slots2);
    relue.setCP_NomFich(bd.Fiches.at(n).CP_NomFich());
    relue.setCPPersDateId(bd.Fiches.at(n).CPPersDateId());
    expectMemeFiche(relue, bd.Fiches.at(n));
    // And a second close of the same window stores nothing more.
    bd.Fiches[n].setCP_NomFich("Nouvelle Fiche");
    const ResultatFinFiche r2 = fermer(r.form, bd, n);
    EXPECT_FALSE(r2.mustWrite);
    EXPECT_TRUE(r2.slotsAjoutes.isEmpty());
}

// ---- header fields -----------------------------------------------------------------------------

TEST_F(FicheStore, HeaderFieldsAreCleanedWrittenBackAndStored)
{
    // Each case edits record 1, then checks the control after the close (field) and the stored
    // text (stored). A write is expected exactly when the stored text changed.
    struct Case
    {
        const char *what;
        std::function<void(FormFiche &)> edit;
        std::function<QString(const FormFiche &)> field; // the control after the store
        std::function<QString(const Fiche &)> stored;
        QString expectedField;
        QString expectedStored;
    };
    const auto code = [](const FormFiche &f) { return f.CodeClient; };
    const auto codeS = [](const Fiche &f) { return f.CP_CodeClient().toString(); };
    const auto site = [](const FormFiche &f) { return f.SiteWeb; };
    const auto siteS = [](const Fiche &f) { return f.CP_SiteWeb().toString(); };
    // Id and code are two controls, joined here with '|', but they are stored as one "id:code"
    // text.
    const auto acces = [](const FormFiche &f) { return f.IdAcces + u'|' + f.CodeAcces; };
    const auto accesS = [](const Fiche &f) { return f.CP_IdCodeAcces().toString(); };
    const QString x59 = rep(u'x', 59);
    // Code fields are cut to 60 characters, and a character outside the BMP counts as one; web
    // sites are cut to 200. In the 59 + " yz" case the cut at 60 ends on the blank, which is then
    // trimmed. The '=' results fit a run being shortened by 4 until it is under 14: 40 → 36 → … →
    // 16 → 12.
    const Case cases[] = {
        {"blanks collapsed and trimmed", [](FormFiche &f) { f.CodeClient = "  AB   12 "; }, code,
         codeS, "AB 12", "AB 12"},
        {"the TAB goes before the blanks collapse", [](FormFiche &f) { f.CodeClient = "a \t b"; },
         code, codeS, "a b", "a b"},
        {"a TAB between characters joins them", [](FormFiche &f) { f.CodeClient = "a\tb"; }, code,
         codeS, "ab", "ab"},
        {"cut to 60", [](FormFiche &f) { f.CodeClient = rep(u'c', 61); }, code, codeS,
         rep(u'c', 60), rep(u'c', 60)},
        {"a blank a cut leaves at the end goes", [&](FormFiche &f) { f.CodeClient = x59 + " yz"; },
         code, codeS, x59, x59},
        {"60 characters outside the basic plane stay whole",
         [](FormFiche &f) { f.CodeClient = QString("😀").repeated(61); }, code, codeS,
         QString("😀").repeated(60), QString("😀").repeated(60)},
        {"14 = become 10 in the web sites", [](FormFiche &f) { f.SiteWeb = "a" + rep(u'=', 14); },
         site, siteS, "a" + rep(u'=', 10), "a" + rep(u'=', 10)},
        {"no run of 14 = survives", [](FormFiche &f) { f.SiteWeb = rep(u'=', 40); }, site, siteS,
         rep(u'=', 12), rep(u'=', 12)},
        {"50 - stay in the web sites", [](FormFiche &f) { f.SiteWeb = DASH50; }, site, siteS,
         DASH50, DASH50},
        {"a line end is removed", [](FormFiche &f) { f.SiteWeb = "www.a.fr\r\nwww.b.fr"; }, site,
         siteS, "www.a.frwww.b.fr", "www.a.frwww.b.fr"},
        {"web sites cut to 200", [](FormFiche &f) { f.SiteWeb = rep(u'w', 230); }, site, siteS,
         rep(u'w', 200), rep(u'w', 200)},
        {"a colon leaves the access id",
         [](FormFiche &f) {
             // A colon in the id would split the stored "id:code", so it is removed.
             f.IdAcces = "a:b";
             f.CodeAcces = "c";
         },
         acces, accesS, "ab|c", "ab:c"},
        {"both access fields empty",
         [](FormFiche &f) {
             f.IdAcces.clear();
             f.CodeAcces.clear();
         },
         acces, accesS, "|", ":"},
    };
    const BaseDonnees bd = dossier();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FormFiche f = ouvrir(bd, 1);
        c.edit(f);
        const ResultatFinFiche r = fermer(f, bd, 1);
        EXPECT_EQ(c.field(r.form), c.expectedField);
        EXPECT_EQ(c.stored(r.fiche), c.expectedStored);
        EXPECT_TRUE(r.form.ListCorrigAuto.isEmpty());
        // An edit that cleans back to record 1's stored value writes nothing. Clearing both access
        // fields stores ":", which differs from "id7:pw7", so that case writes.
        EXPECT_EQ(r.mustWrite, c.expectedStored != c.stored(bd.Fiches.at(1)));
    }
}

TEST_F(FicheStore, LoneAccessIdOrCodeIsClearedWithOneNote)
{
    // The note added when only one of id and code remains after cleaning. Both are then cleared
    // and stored as ":".
    const QString n = note(Localisation::StTextIdCodeAcces());
    struct Case
    {
        const char *what;
        QString id, code, notesBefore;
        QString idAfter, codeAfter, notesAfter;
    };
    // A code of blanks counts as empty, and an id made of one colon is empty once the colon goes.
    // A note already present from loading is not added a second time.
    const Case cases[] = {
        {"id alone", "ident", "", "", "", "", n},
        {"code alone", "", "secret", "", "", "", n},
        {"code of blanks", "ident", "   ", "", "", "", n},
        {"id of a colon", ":", "secret", "", "", "", n},
        {"already noted at the loading", "ident", "", n, "", "", n},
        {"both", "ident", "secret", "", "ident", "secret", ""},
    };
    const BaseDonnees bd = dossier();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FormFiche f = ouvrir(bd, 0);
        f.IdAcces = c.id;
        f.CodeAcces = c.code;
        f.ListCorrigAuto = c.notesBefore;
        const ResultatFinFiche r = fermer(f, bd, 0);
        EXPECT_EQ(r.form.IdAcces, c.idAfter);
        EXPECT_EQ(r.form.CodeAcces, c.codeAfter);
        EXPECT_EQ(r.form.ListCorrigAuto, c.notesAfter);
        EXPECT_EQ(r.fiche.CP_IdCodeAcces().toString(), c.idAfter + u':' + c.codeAfter);
    }
}

TEST_F(FicheStore, LetterCaseAloneIsAChange)
{
    const BaseDonnees bd = dossier();
    FormFiche f = ouvrir(bd, 0);
    f.CodeClient = "c0042";
    // Only the first person's first name changes; the second item of CPPersPrenom keeps its value.
    f.Pers[0].col[1] = "PAUL";
    const ResultatFinFiche r = fermer(f, bd, 0);
    EXPECT_TRUE(r.mustWrite);
    EXPECT_EQ(r.fiche.CP_CodeClient().toString(), "c0042");
    EXPECT_EQ(r.fiche.CPPersPrenom().toString(), TAB + "PAUL" + TAB + "Anne");
    EXPECT_EQ(r.form, f); // cleaning changes no letter case: nothing written back
}

TEST_F(FicheStore, NameTestCountsLetterCaseAndAFailedWrite)
{
    struct Case
    {
        const char *what;
        QString stored;
        bool ecritureEchouee;
        bool mustWrite;
    };
    const Case cases[] = {
        {"same name", "Atelier Dumont", false, false},
        {"file still under an older name", "Atelier Dupont", false, true},
        {"a rename of letter case alone not done yet", "atelier dumont", false, true},
        {"last write failed", "Atelier Dumont", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BaseDonnees bd = dossier();
        // NomFermeture's name taken from the form is compared with this stored name. A write is
        // due when the two differ, even in letter case alone, or when the last write failed.
        bd.Fiches[0].setCP_NomFich(c.stored);
        bd.Fiches[0].EcritureEchouee = c.ecritureEchouee;
        const ResultatFinFiche r = fermer(ouvrir(bd, 0), bd, 0);
        EXPECT_EQ(r.mustWrite, c.mustWrite);
        expectMemeFiche(r.fiche, bd.Fiches.at(0));
    }
}

// ---- establishments ----------------------------------------------------------------------------

TEST_F(FicheStore, EstablishmentsSkipBlankRowsAndCleanEachCell)
{
    struct Case
    {
        const char *what;
        QList<std::array<QString, 6>> rows; // row 0's name is taken from the name given
        QString nom;
        QStringList expected; // CPEtsNom, Rue, RuZip, CodePost, Ville, Pays
        QList<std::array<QString, 6>> shown;
    };
    // 59 's', a blank and 10 't'. The cut at 60 ends on the blank, which is dropped, so 59 's'
    // remain.
    const QString s70 = rep(u's', 59) + " " + rep(u't', 10);
    // Every stored list is TAB-led with one item per stored row: one stored row with an empty cell
    // gives a lone TAB, two give two TABs. A row that is blank after cleaning leaves the lists but
    // stays in the form, emptied. The backslash is removed only from the names of rows after the
    // first.
    const Case cases[] = {
        {"the name alone",
         {{"Acme", "", "", "", "", ""}},
         "Acme",
         {"\tAcme", TAB, TAB, TAB, TAB, TAB},
         {{"Acme", "", "", "", "", ""}}},
        {"a second row with only a town",
         {{"Acme", "", "", "", "Paris", ""}, {"", "", "", "", "Lyon", ""}},
         "Acme",
         {"\tAcme\t", "\t\t", "\t\t", "\t\t", "\tParis\tLyon", "\t\t"},
         {{"Acme", "", "", "", "Paris", ""}, {"", "", "", "", "Lyon", ""}}},
        {"blank rows stay shown but are not stored",
         {{"Acme", "", "", "", "", ""},
          {"  ", "\t", "\r\n", "", "", ""},
          {"B", "", "", "", "", ""}},
         "Acme",
         {"\tAcme\tB", "\t\t", "\t\t", "\t\t", "\t\t", "\t\t"},
         {{"Acme", "", "", "", "", ""}, {"", "", "", "", "", ""}, {"B", "", "", "", "", ""}}},
        {"TAB blank TAB is nothing: a blank row",
         {{"Acme", "", "", "", "", ""}, {"", "", "", "", "\t \t", ""}},
         "Acme",
         {"\tAcme", TAB, TAB, TAB, TAB, TAB},
         {{"Acme", "", "", "", "", ""}, {"", "", "", "", "", ""}}},
        {"backslash leaves other names only",
         {{"Acme", "a\\b", "", "", "", ""}, {"B\\C", "c\\d", "", "", "", ""}},
         "Acme",
         {"\tAcme\tBC", "\ta\\b\tc\\d", "\t\t", "\t\t", "\t\t", "\t\t"},
         {{"Acme", "a\\b", "", "", "", ""}, {"BC", "c\\d", "", "", "", ""}}},
        {"cut to 60, the blank the cut leaves at the end gone",
         {{"Acme", s70, "", "", "", ""}},
         "Acme",
         {"\tAcme", TAB + s70.left(59), TAB, TAB, TAB, TAB},
         {{"Acme", s70.left(59), "", "", "", ""}}},
        {"blanks, line ends and separator runs",
         {{"Acme", "", "", " 75  011", "Pa\r\nris", DASH50 + rep(u'=', 14)}},
         "Acme",
         {"\tAcme", TAB, TAB, "\t75 011", "\tParis", TAB + rep(u'-', 10) + rep(u'=', 10)},
         {{"Acme", "", "", "75 011", "Paris", rep(u'-', 10) + rep(u'=', 10)}}},
        {"row 0 takes the cleaned name",
         {{"  Acme   Sud ", "", "", "", "", ""}},
         "Acme Sud",
         {"\tAcme Sud", TAB, TAB, TAB, TAB, TAB},
         {{"Acme Sud", "", "", "", "", ""}}},
    };
    const BaseDonnees bd = dossier();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FormFiche f = ouvrir(bd, 1);
        f.Ets.clear();
        for (const auto &row : c.rows)
            f.Ets.append(LigneEts{row});
        // FinFiche is called with the name directly, which shows that row 0's first cell in the
        // form is replaced by the given name.
        const ResultatFinFiche r = FinFiche(f, c.nom, bd, 1, 1, false);
        const Fiche &s = r.fiche;
        EXPECT_EQ((QStringList{s.CPEtsNom().toString(), s.CPEtsRue().toString(),
                               s.CPEtsRuZip().toString(), s.CPEtsCodePost().toString(),
                               s.CPEtsVille().toString(), s.CPEtsPays().toString()}),
                  c.expected);
        ASSERT_EQ(r.form.Ets.size(), c.shown.size());
        for (qsizetype i = 0; i < c.shown.size(); ++i)
            EXPECT_EQ(r.form.Ets.at(i).col, c.shown.at(i)) << "row " << i;
        EXPECT_TRUE(r.mustWrite);
        EXPECT_TRUE(r.form.ListCorrigAuto.isEmpty());
    }
    // None of these cases raises a message.
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(FicheStore, EstablishmentsWithoutAnyRowAreReported)
{
    const BaseDonnees bd = dossier();
    FormFiche f = ouvrir(bd, 1);
    f.Ets.clear();
    // An empty establishment list stores empty lists and raises one message, which ends with the
    // list's name and an end index of -1.
    const ResultatFinFiche r = FinFiche(f, "Bijou Sàrl", bd, 1, 1, false);
    EXPECT_TRUE(r.fiche.CPEtsNom().isEmpty());
    EXPECT_TRUE(r.fiche.CPEtsPays().isEmpty());
    EXPECT_TRUE(r.mustWrite);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).endsWith("Etablissements\nFin_Lign = -1"));
}

// ---- persons -----------------------------------------------------------------------------------

TEST_F(FicheStore, PersonsCellsAndPhoneNumbers)
{
    struct Case
    {
        const char *what;
        bool pasEspTel;
        std::array<QString, 6> cells;
        std::array<QString, 6> shown;
    };
    // The second person's cells are replaced, then read back as item 2 of the stored lists. With
    // pasEspTel, every blank and TAB leaves the phone and mobile cells; without it, phone cells
    // collapse blanks like any other cell. Cells are cut to 60, so 35 'e' joined to 35 'f' keeps
    // 35 'e' and 25 'f'.
    const Case cases[] = {
        {"phones keep single blanks",
         false,
         {"", "", "N", "01 23  45", " 06 12 ", ""},
         {"", "", "N", "01 23 45", "06 12", ""}},
        {"phones lose every blank",
         true,
         {"", "", "N", "01 23 45 67 89", "06\t12 ", ""},
         {"", "", "N", "0123456789", "0612", ""}},
        {"other cells keep their blanks",
         true,
         {"Chef  de rang", " A ", "N", "", "", "a @b"},
         {"Chef de rang", "A", "N", "", "", "a @b"}},
        {"blank TAB blank leaves one blank",
         false,
         {"", "Jean \t Luc", "N", "", "", ""},
         {"", "Jean Luc", "N", "", "", ""}},
        {"a leading TAB leaves no blank",
         false,
         {"", "\t Luc", "N", "", "", ""},
         {"", "Luc", "N", "", "", ""}},
        {"line end joins, 70 characters cut",
         false,
         {"", "", "N", "", "", rep(u'e', 35) + "\n" + rep(u'f', 35)},
         {"", "", "N", "", "", rep(u'e', 35) + rep(u'f', 25)}},
        {"separator runs",
         false,
         {DASH50, rep(u'=', 14), "N", "", "", ""},
         {rep(u'-', 10), rep(u'=', 10), "N", "", "", ""}},
    };
    const BaseDonnees bd = dossier();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FormFiche f = ouvrir(bd, 0);
        f.Pers[1].col = c.cells;
        const ResultatFinFiche r = fermer(f, bd, 0, 1, c.pasEspTel);
        EXPECT_EQ(r.form.Pers.at(1).col, c.shown);
        EXPECT_EQ(Item(r.fiche.CPPersTel().toString(), 2), c.shown[3]);
        EXPECT_EQ(Item(r.fiche.CPPersEmail().toString(), 2), c.shown[5]);
        EXPECT_EQ(Item(r.fiche.CPPersPrenom().toString(), 2), c.shown[1]);
    }
}

TEST_F(FicheStore, PersonsFollowTheOrderShown)
{
    const BaseDonnees bd = dossier();
    FormFiche f = ouvrir(bd, 2);
    f.Pers.swapItemsAt(0, 2); // the user sorted the list
    const ResultatFinFiche r = fermer(f, bd, 2);
    const Fiche &s = bd.Fiches.at(2);
    // Rebuilds a three-item TAB-led list in reverse: "\tA\tB\tC" gives "\tC\tB\tA".
    const auto inverse = [](const QString &multi) {
        return TAB + Item(multi, 3).toString() + TAB + Item(multi, 2).toString() + TAB
               + Item(multi, 1).toString();
    };
    EXPECT_EQ(r.fiche.CPPersPrenom().toString(), inverse(s.CPPersPrenom().toString()));
    // Slot ids move with their persons, so the reorder is written but no birth date changes.
    EXPECT_EQ(r.fiche.CPPersDateId().toString(), inverse(s.CPPersDateId().toString()));
    EXPECT_TRUE(r.mustWrite);
    EXPECT_FALSE(r.datesChanged);
}

// ---- birth dates -------------------------------------------------------------------------------

TEST_F(FicheStore, BirthDateSlots)
{
    // Record 2's persons hold slots 2 (21/03/1984), 3 (1/01/2000) and 4 (none).
    const DateHeure d1984 = DateHeure::FromParts(1984, 3, 21);
    const DateHeure d1990 = DateHeure::FromParts(1990, 6, 1);
    struct Case
    {
        const char *what;
        std::function<void(FormFiche &)> edit;
        QString dateIds;          // stored CPPersDateId
        QList<DateHeure> ajoutes; // slots appended
        QList<SlotDate> modifies; // slots set in place
        int liberes;
        bool mustWrite;
        bool datesChanged;
    };
    // Record 2's persons hold slots 2, 3 and 4 through TpTabDateNaiss rows 0, 1 and 2. A changed
    // date sets its slot in place. A new person gets slot 5, the next after the five in use. A
    // deleted or emptied person frees its slot, which is set to no date and counted in liberes.
    const Case cases[] = {
        {"unchanged", [](FormFiche &) {}, "\t2\t3\t4", {}, {}, 0, false, false},
        {"changed",
         [&](FormFiche &f) { f.TpTabDateNaiss[0] = d1990; },
         "\t2\t3\t4",
         {},
         {{2, d1990}},
         0,
         true,
         true},
        {"another time of the same day",
         [&](FormFiche &f) { f.TpTabDateNaiss[0] = DateHeure(d1984.date, QTime(13, 0)); },
         "\t2\t3\t4",
         {},
         {{2, DateHeure(d1984.date, QTime(13, 0))}},
         0,
         true,
         true},
        {"filled",
         [&](FormFiche &f) { f.TpTabDateNaiss[2] = d1990; },
         "\t2\t3\t4",
         {},
         {{4, d1990}},
         0,
         true,
         true},
        {"cleared",
         [](FormFiche &f) { f.TpTabDateNaiss[1] = DateHeure(); },
         "\t2\t3\t4",
         {},
         {{3, DateHeure()}},
         0,
         true,
         true},
        {"a person added without a date",
         [](FormFiche &f) {
             f.TpTabDateNaiss.append(DateHeure());
             f.Pers.append(LignePers{{"", "", "Neuf", "", "", ""}, "", "-1", 3});
         },
         "\t2\t3\t4\t5",
         {DateHeure()},
         {},
         0,
         true,
         true},
        {"a person added with a date",
         [&](FormFiche &f) {
             f.TpTabDateNaiss.append(d1990);
             // Inserted first, the new person's slot 5 leads the stored ids.
             f.Pers.insert(0, LignePers{{"", "", "Neuf", "", "", ""}, "", "-1", 3});
         },
         "\t5\t2\t3\t4",
         {d1990},
         {},
         0,
         true,
         true},
        {"a person deleted",
         [](FormFiche &f) {
             // Slot 4 held no date, so freeing it changes no date and datesChanged stays false.
             f.Pers.removeAt(2);
             f.TpTabDateNaiss[2] = DateHeure();
         },
         "\t2\t3",
         {},
         {{4, DateHeure()}},
         1,
         true,
         false},
        {"a person with a birthday deleted",
         [](FormFiche &f) {
             f.Pers.removeAt(0);
             f.TpTabDateNaiss[0] = DateHeure();
         },
         "\t3\t4",
         {},
         {{2, DateHeure()}},
         1,
         true,
         true},
        {"a person's cells emptied",
         [](FormFiche &f) { f.Pers[1].col[5] = "  "; },
         "\t2\t4",
         {},
         {{3, DateHeure()}},
         1,
         true,
         true},
        {"a blank person added",
         [](FormFiche &f) {
             f.TpTabDateNaiss.append(DateHeure::FromParts(2001, 1, 1));
             // A row whose cells are all empty is not stored even with a birth date, so it takes
             // no slot and nothing is written.
             f.Pers.append(LignePers{{}, "1/01/2001", "-1", 3});
         },
         "\t2\t3\t4",
         {},
         {},
         0,
         false,
         false},
        {"an item naming another record's slot gets a slot of its own",
         [](FormFiche &f) { f.Pers[2].dateId = "0"; },
         "\t2\t3\t5",
         {DateHeure()},
         {{4, DateHeure()}},
         1,
         true,
         true},
        {"a slot taken twice is kept once",
         [](FormFiche &f) { f.Pers[2].dateId = "3"; },
         "\t2\t3\t5",
         {DateHeure()},
         {{4, DateHeure()}},
         1,
         true,
         true},
        {"an item that is no number",
         [](FormFiche &f) { f.Pers[2].dateId = "x"; },
         "\t2\t3\t5",
         {DateHeure()},
         {{4, DateHeure()}},
         1,
         true,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BaseDonnees bd = dossier();
        ASSERT_EQ(bd.Fiches.at(2).CPPersDateId().toString(), "\t2\t3\t4");
        ASSERT_EQ(bd.TabDateNaiss.size(), 5);
        FormFiche f = ouvrir(bd, 2);
        c.edit(f);
        const ResultatFinFiche r = fermer(f, bd, 2);
        EXPECT_EQ(r.fiche.CPPersDateId().toString(), c.dateIds);
        EXPECT_EQ(r.slotsAjoutes, c.ajoutes);
        EXPECT_EQ(r.slotsModifies, c.modifies);
        EXPECT_EQ(r.nbSlotsLiberes, c.liberes);
        EXPECT_EQ(r.mustWrite, c.mustWrite);
        EXPECT_EQ(r.datesChanged, c.datesChanged);

        // The record stays at index 2. CtrlNbFiches then checks the database index and must raise
        // no message.
        EXPECT_EQ(AppliquerFinFiche(bd, r), 2);
        CtrlNbFiches(bd, "test", true);
        EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join("\n"));
        // Reset so that the second close, which must find nothing left to store, starts with no
        // messages.
        testsupport::resetFakeUi();
        // Closed again without a change, the window stores nothing more.
        const ResultatFinFiche r2 = fermer(r.form, bd, 2);
        EXPECT_FALSE(r2.mustWrite);
        EXPECT_EQ(r2.nbSlotsLiberes, 0);
        EXPECT_TRUE(r2.slotsAjoutes.isEmpty());
        EXPECT_TRUE(r2.slotsModifies.isEmpty());
    }
}

TEST_F(FicheStore, EmptiedPersonTypedIntoAgainGetsANewSlot)
{
    BaseDonnees bd = dossier();
    FormFiche f = ouvrir(bd, 2);
    // Emptying every cell of the first person drops it from the stored lists and frees its slot 2.
    // The form row stays, with id "-1".
    f.Pers[0].col = {};
    ResultatFinFiche r = fermer(f, bd, 2);
    EXPECT_EQ(r.form.Pers.at(0).dateId, "-1");
    AppliquerFinFiche(bd, r);
    FormFiche g = r.form; // the window kept open on the same record
    g.Pers[0].col[2] = "Bernard";
    r = fermer(g, bd, 2);
    // Typed into again, the row gets a new slot 5 instead of its old slot 2.
    EXPECT_EQ(r.fiche.CPPersDateId().toString(), "\t5\t3\t4");
    AppliquerFinFiche(bd, r);
    CtrlNbFiches(bd, "test", true);
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join("\n"));
    // After both closes are applied, the one freed slot is counted in NbDateNaissSupp.
    EXPECT_EQ(bd.NbDateNaissSupp, 1);
}

TEST_F(FicheStore, ApplyRefusesAStaleStore)
{
    BaseDonnees bd = dossier();
    const ResultatFinFiche r = fermer(ouvrir(bd, 0), bd, 0);
    // The result was computed against five slots. One more slot added before applying makes it out
    // of date, so AppliquerFinFiche returns -1 and raises one message.
    bd.TabDateNaiss.append(DateHeure());
    EXPECT_EQ(AppliquerFinFiche(bd, r), -1);
    EXPECT_EQ(messages().size(), 1);
}

TEST_F(FicheStore, StoreOfARecordThatIsNotThereChangesNothing)
{
    const BaseDonnees bd = dossier();
    const FormFiche f = ouvrir(bd, 0);
    // Index 3 is past the last record, so the close fails, returns the form unchanged and raises
    // one message.
    const ResultatFinFiche r = fermer(f, bd, 3);
    EXPECT_TRUE(r.echec);
    EXPECT_FALSE(r.mustWrite);
    EXPECT_EQ(r.form, f);
    EXPECT_EQ(messages().size(), 1);
}

// ---- date format, brands, notes, reports -------------------------------------------------------

TEST_F(FicheStore, DateFormatChangeIsNotedAndWritten)
{
    struct Case
    {
        int stored;
        int app;
        bool noted;
    };
    // stored is the record's date order and app is the program's. The record is loaded in app's
    // order, and only then is stored set on it. The close stores app's order, and it writes and
    // notes only when the two differ.
    const Case cases[] = {{1, 1, false}, {0, 1, true}, {9, 1, true}, {1, 4, true}};
    for (const Case &c : cases) {
        // Trace label of two digits, e.g. 14 for stored 1 and app 4.
        SCOPED_TRACE(c.stored * 10 + c.app);
        BaseDonnees bd = dossier();
        FormFiche f = ouvrir(bd, 1, c.app);
        bd.Fiches[1].CP_NoFormDate = c.stored;
        const ResultatFinFiche r = fermer(f, bd, 1, c.app);
        EXPECT_EQ(r.fiche.CP_NoFormDate, c.app);
        EXPECT_EQ(r.mustWrite, c.noted);
        EXPECT_EQ(r.form.ListCorrigAuto, c.noted ? note("Format date :") : QString());
    }
}

TEST_F(FicheStore, BrandsAndReportsAreStoredAsShown)
{
    const BaseDonnees bd = dossier();
    FormFiche f = ouvrir(bd, 0);
    // Brands and reports are stored exactly as typed, blanks and line ends included, and nothing
    // is written back into the form.
    f.Marques = "Alpha    Beta  \r";
    f.RappVis += " \r\n";
    const ResultatFinFiche r = fermer(f, bd, 0);
    EXPECT_EQ(r.fiche.CP_Marque().toString(), f.Marques);
    EXPECT_EQ(r.fiche.CP_Rapport().toString(), f.RappVis);
    EXPECT_EQ(r.form, f);
}

TEST_F(FicheStore, NotesLineEndsAndEnd)
{
    struct Case
    {
        const char *what;
        QString typed;
        QString stored;
        bool rewritten; // the control shows the stored text afterwards
    };
    // CRLF and LF become CR in the stored notes. Trailing blank lines, trailing TABs and trailing
    // blanks go; leading blanks stay. rewritten tells whether the form shows the stored text
    // afterwards: when only the line ends differ, the typed text stays shown.
    const Case cases[] = {
        {"blank last line dropped", "un\r\ndeux\r\n\t \r\n", "un\rdeux", true},
        {"only the line ends differ", "un\ndeux", "un\rdeux", false},
        {"only blanks", "\r\n\t \n ", "", true},
        {"14 = become 10", "a" + rep(u'=', 14), "a" + rep(u'=', 10), true},
        {"15 = become 11", rep(u'=', 15), rep(u'=', 11), true},
        {"no run of 14 = survives", rep(u'=', 30), rep(u'=', 10), true},
        {"50 - stay", DASH50, DASH50, false},
        {"trailing TABs go, inner ones stay", "a\tb\t\t", "a\tb", true},
        {"leading blanks stay", "\r\n  x", "\r  x", false},
    };
    const BaseDonnees bd = dossier();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FormFiche f = ouvrir(bd, 0);
        f.Notes = c.typed;
        const ResultatFinFiche r = fermer(f, bd, 0);
        EXPECT_EQ(r.fiche.CP_Note().toString(), c.stored);
        EXPECT_EQ(r.form.Notes, c.rewritten ? c.stored : c.typed);
    }
}

// ---- closing helpers ---------------------------------------------------------------------------

TEST_F(FicheStore, RecordNameCleaning)
{
    struct Case
    {
        const char *what;
        QString cell;
        QString nom;
        bool refused;
    };
    // The expected names show slash, backslash, TAB and line ends removed, blanks collapsed and
    // trimmed, a cut to 60 characters (an emoji counting as one), and '=' runs shortened.
    // NomFicheRefuse rejects an empty name, "." and "..", but accepts "...".
    const Case cases[] = {
        {"blanks", "  Acme   Sud ", "Acme Sud", false},
        {"slash, TAB and backslash removed", "A/B\\C\tD", "ABCD", false},
        {"removed characters never leave two blanks", "A / B", "A B", false},
        {"only removable characters", " \t\\/ ", "", true},
        {"blanks left at the ends by removed characters", "\\ Acme /", "Acme", false},
        {"blanks, backslash and TAB in any order", " \\ \t", "", true},
        {"a cut after a blank", rep(u'n', 59) + " nn", rep(u'n', 59), false},
        {"dot", ".", ".", true},
        {"dot dot", "..", "..", true},
        {"dot dot slash", "../", "..", true},
        {"three dots are a name", "...", "...", false},
        {"cut to 60", rep(u'n', 70), rep(u'n', 60), false},
        {"cut between characters", QString("😀").repeated(61), QString("😀").repeated(60), false},
        {"no run of 14 =", rep(u'=', 20), rep(u'=', 12), false},
        {"line ends", "Ac\r\nme", "Acme", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString nom = NettoyerNomFiche(c.cell);
        EXPECT_EQ(nom, c.nom);
        EXPECT_EQ(NomFicheRefuse(nom), c.refused);
        // In every case no name keeps a run of 14 '=', which is the start of a section header.
        EXPECT_FALSE(nom.contains(rep(u'=', 14)));
    }
}

TEST_F(FicheStore, NameUsedIgnoresLetterCase)
{
    const BaseDonnees bd = dossier();
    // Lookup gives the index of the first record whose name matches with letter case ignored, or
    // -1. A prefix does not match.
    EXPECT_EQ(NoFicheDuNom(bd, "bijou sàrl"), 1);
    EXPECT_EQ(NoFicheDuNom(bd, "Atelier Dumont"), 0);
    EXPECT_EQ(NoFicheDuNom(bd, "Atelier"), -1);
}

// The first record whose name equals the one asked for, letter case ignored, exactly as
// QString's own comparison decides it: names whose letters fold to others of another length,
// titlecase letters, characters beyond the BMP and names of the same length that differ, with
// the letters that fold to another one first or last (the Kelvin sign, the long s, the final
// sigma, the micro sign, the capital sharp s) and lone surrogates.
TEST(NameUsed, FirstRecordAsTheCaseInsensitiveComparisonFindsIt)
{
    // Names include pairs that fold to one another and near misses. The empty name is at index 12,
    // so an empty query has an answer as well.
    const QStringList noms = {"Straße",
                              "STRASSE",
                              "İstanbul",
                              "istanbul",
                              "ǅemal",
                              "ǆEMAL",
                              "𐐀bc",
                              "𐐨BC",
                              "Acme",
                              "ACME",
                              "acmé",
                              "Acm",
                              "",
                              "Ａｃｍｅ",
                              "ß",
                              "SS",
                              QString(QChar(0x212A)) + "elvin",
                              "Bus",
                              "ΟΔΟς",
                              "µm",
                              "Groẞ",
                              "abc𐐀",
                              "x" + QString(QChar(0xDC00)),
                              QString(QChar(0xD801)) + "y",
                              "k",
                              "𐐀"};
    BaseDonnees bd;
    for (const QString &n : noms) {
        Fiche f;
        f.setCP_NomFich(n);
        bd.Fiches.append(f);
    }
    // The queries are every name itself, plus variants in other letter case or folding.
    QStringList demandes = noms;
    demandes << "strasse"
             << "straße"
             << "ISTANBUL"
             << "Ǆemal"
             << "𐐨bc"
             << "acme"
             << "ACMÉ"
             << "ａｃｍｅ"
             << "s"
             << "kelvin"
             << "KELVIN"
             << "buſ"
             << "BUS"
             << "οδοσ"
             << "ΟΔΟΣ"
             << "μm"
             << "ΜM"
             << "groß"
             << "GROSS"
             << "ABC𐐨"
             << "abc𐐨"
             << "X" + QString(QChar(0xDC00)) << "x" + QString(QChar(0xDC01))
             << QString(QChar(0xD801)) + "Y"
             << "K" << QString(QChar(0x212A)) << "𐐨";
    for (const QString &d : std::as_const(demandes)) {
        SCOPED_TRACE(d.toStdString());
        // The expected answer is the first index whose QString comparison with letter case ignored
        // returns equal, or -1 when none does. NoFicheDuNom must agree with it for each query.
        int attendu = -1;
        for (int i = 0; i < noms.size() && attendu < 0; ++i)
            if (QString::compare(noms.at(i), d, Qt::CaseInsensitive) == 0)
                attendu = i;
        EXPECT_EQ(NoFicheDuNom(bd, d), attendu);
    }
}

// A large index: the first record of the name is the one found, and a name no record bears is
// found nowhere.
TEST(NameUsed, FirstRecordOfALargeIndex)
{
    BaseDonnees bd;
    // 100000 records named by their index, plus three spellings of one name. The lowest of them,
    // 40000, must be found even though it was set last; "49999" and "50000" probe the middle of
    // the list.
    bd.Fiches.resize(100000);
    for (qsizetype i = 0; i < bd.Fiches.size(); ++i)
        bd.Fiches[i].setCP_NomFich(QString::number(i));
    bd.Fiches[70000].setCP_NomFich("Atelier Dumont");
    bd.Fiches[99999].setCP_NomFich("ATELIER DUMONT");
    bd.Fiches[40000].setCP_NomFich("atelier dumont");
    bd.Fiches[99998].setCP_NomFich("Café Noël");
    EXPECT_EQ(NoFicheDuNom(bd, "Atelier dumont"), 40000);
    EXPECT_EQ(NoFicheDuNom(bd, "café noël"), 99998);
    EXPECT_EQ(NoFicheDuNom(bd, "0"), 0);
    EXPECT_EQ(NoFicheDuNom(bd, "49999"), 49999);
    EXPECT_EQ(NoFicheDuNom(bd, "50000"), 50000);
    EXPECT_EQ(NoFicheDuNom(bd, "Atelier"), -1);
}

// Whichever way a record's name was set (on its own, among all its texts, read in its file's
// name, replaced in the block itself, copied with the record), the walk finds it by its name in
// other letters and by nothing else.
TEST(NameUsed, FoundWhicheverWayTheNameWasSet)
{
    // Builds the full text array that setTextes takes, filling only the record name, the file name
    // and the code.
    const auto textes = [](const QString &nom, const QString &fichier) {
        std::array<QStringView, Fiche::kNbTextes> t{};
        t[std::size_t(Fiche::Texte::CP_NomFich)] = nom;
        t[std::size_t(Fiche::Texte::NomFichDisque)] = fichier;
        t[std::size_t(Fiche::Texte::CP_CodeClient)] = u"C1";
        return t;
    };
    BaseDonnees bd;
    bd.Fiches.resize(6);
    bd.Fiches[0].setCP_NomFich(QStringLiteral("Dupont"));
    bd.Fiches[0].setCP_CodeClient(QStringLiteral("C7")); // another text changed: the name stays
    const QString nom1 = QStringLiteral("Durand"), fichier1 = QStringLiteral("Durand.TXT");
    bd.Fiches[1].setTextes(textes(nom1, fichier1)); // the name read in its file's name
    const QString nom2 = QStringLiteral("Martin et fils"), fichier2 = QStringLiteral("autre.txt");
    bd.Fiches[2].setTextes(textes(nom2, fichier2));
    // The name is replaced inside the record's own text block, so the old, longer name must no
    // longer be found.
    ASSERT_TRUE(bd.Fiches[2].remplacerSurPlace(Fiche::Texte::CP_NomFich, u"Martin"));
    bd.Fiches[3] = bd.Fiches[1]; // a copy holds the same name
    bd.Fiches[3].setCP_NomFich(QStringLiteral("Bernard"));
    bd.Fiches[4].setCP_NomFich(QStringLiteral("Leroy"));
    bd.Fiches[4].setCP_NomFich(QString()); // emptied
    bd.Fiches[5] = bd.Fiches[2];

    EXPECT_EQ(NoFicheDuNom(bd, QStringLiteral("DUPONT")), 0);
    EXPECT_EQ(NoFicheDuNom(bd, QStringLiteral("durand")), 1);
    EXPECT_EQ(NoFicheDuNom(bd, QStringLiteral("MARTIN")), 2);
    EXPECT_EQ(NoFicheDuNom(bd, QStringLiteral("Martin et fils")), -1);
    EXPECT_EQ(NoFicheDuNom(bd, QStringLiteral("bernard")), 3);
    EXPECT_EQ(NoFicheDuNom(bd, QStringLiteral("Leroy")), -1);
    // Record 4 is the only one with an empty name, so the empty query finds it.
    EXPECT_EQ(NoFicheDuNom(bd, QString()), 4);
    bd.Fiches.removeAt(2);
    // With record 2 removed, its copy moves from index 5 to index 4 and is found there.
    EXPECT_EQ(NoFicheDuNom(bd, QStringLiteral("martin")), 4);
}

TEST_F(FicheStore, BlankTest)
{
    struct Case
    {
        const char *what;
        std::function<void(FormFiche &)> edit;
        bool vide;
    };
    // TestTtVide tells whether a form holds nothing worth storing. Type, rank and a person row
    // holding only a birth date do not count; a single blank in the notes does.
    const Case cases[] = {
        {"new", [](FormFiche &) {}, true},
        {"type, rank and a birth date do not count",
         [](FormFiche &f) {
             f.Type = "Pr";
             f.Rang = "1★";
             f.Pers.append(LignePers{{}, "1/01/2000", "-1", 0});
             f.TpTabDateNaiss.append(DateHeure::FromParts(2000, 1, 1));
         },
         true},
        {"a blank", [](FormFiche &f) { f.Notes = " "; }, false},
        {"a town", [](FormFiche &f) { f.Ets[0].col[4] = "Lyon"; }, false},
        {"a person's e-mail",
         [](FormFiche &f) {
             f.Pers.append(LignePers{{"", "", "", "", "", "a"}, "", "-1", -1});
         },
         false},
        {"an access code", [](FormFiche &f) { f.CodeAcces = "x"; }, false},
        {"the reports", [](FormFiche &f) { f.RappVis = "x"; }, false},
    };
    const BaseDonnees bd = dossier();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FormFiche f = ouvrir(bd, -1);
        c.edit(f);
        EXPECT_EQ(TestTtVide(f), c.vide);
    }
}

TEST_F(FicheStore, CloseDecision)
{
    // Second sentence of the question and of both refusal messages: the user may go back to the
    // record or close without saving.
    const QString ssEnreg = "Vous pouvez revenir sur la fiche ou fermer la fenêtre et donc annuler "
                            "les modifications sans enregistrer.";
    const QString vide = "Le nom d'établissement principal (1ère ligne) ne peut pas être vide car "
                         "c'est le nom du fichier (“NomEts.txt”).\n"
                         + ssEnreg;
    const auto existe = [&](const QString &nom) {
        return "Le nom d'établissement principal (1ère ligne) “" + nom + "” existe déjà.\n"
               + ssEnreg;
    };
    // icon 1 marks a refusal in which the name cell is to be edited, and editerNom must match it.
    struct Case
    {
        const char *what;
        int noFiche;
        QString name; // typed in the main establishment's cell; "<blank>": nothing typed at all
        bool shift;
        ActionFermeture action;
        QString nom;
        QString message;
        int icon;
    };
    // With nothing typed, a new record is abandoned, Shift or not. With a name typed, Shift asks
    // first. A name that cleans to nothing, or to "..", is refused. A name used by another record,
    // letter case ignored, is refused, while a record's own name in another letter case is stored.
    const Case cases[] = {
        {"new record, nothing typed", -1, "<blank>", false, ActionFermeture::Abandonner, "", "", 0},
        {"new record, nothing typed, Shift", -1, "<blank>", true, ActionFermeture::Abandonner, "",
         "", 0},
        {"Shift asks first", -1, "Neuve", true, ActionFermeture::Question, "", ssEnreg, 0},
        {"new record named", -1, "  Neuve  ", false, ActionFermeture::Stocker, "Neuve", "", 0},
        {"name of blanks and backslashes", 0, " \\ \t", false, ActionFermeture::Question, "", vide,
         1},
        {"name of dots", 0, "..", false, ActionFermeture::Question, "..", vide, 1},
        {"name used, letter case ignored", -1, "BIJOU sàrl", false, ActionFermeture::Question,
         "BIJOU sàrl", existe("BIJOU sàrl"), 1},
        {"a record's own name", 1, "BIJOU sàrl", false, ActionFermeture::Stocker, "BIJOU sàrl", "",
         0},
        {"another record's name", 0, "Bijou Sàrl", false, ActionFermeture::Question, "Bijou Sàrl",
         existe("Bijou Sàrl"), 1},
    };
    const BaseDonnees bd = dossier();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FormFiche f = ouvrir(bd, c.noFiche);
        // "<blank>" leaves the new form's name cell untouched.
        if (c.name != "<blank>")
            f.Ets[0].col[0] = c.name;
        const DecisionFermeture d = DeciderFermeture(f, bd, c.noFiche, c.shift);
        EXPECT_EQ(d.action, c.action);
        EXPECT_EQ(d.nom, c.nom);
        EXPECT_EQ(d.message, c.message);
        EXPECT_EQ(d.icon, c.icon);
        EXPECT_EQ(d.editerNom, c.icon == 1);
    }
}

TEST_F(FicheStore, CorrectionNoticeMessage)
{
    // The notes follow a fixed heading, and each note already starts with a newline and " - ".
    EXPECT_EQ(MessageCorrections(note("Type :") + note("Rang :")),
              "Certains champs ont été modifiés (correction caractères non valides, sélection non "
              "conforme, etc.) :\n - Type :\n - Rang :");
}

// ---- filling the window ------------------------------------------------------------------------

TEST_F(FicheStore, NewRecordShowsABlankForm)
{
    // A new record shows placeholders in its empty fields, the first type row, rank row 5 ("--")
    // and one empty establishment row.
    const ChargeFiche c = InitFiche(dossier(), -1, kTypes, 1, kMaintenant);
    EXPECT_TRUE(c.nouvelle);
    EXPECT_EQ(c.titre, Localisation::Txt_FicheTitr() + "\\" + Localisation::Txt_NouvFiche() + "\\");
    EXPECT_EQ(c.phCodeClient, "CL21HJ");
    EXPECT_EQ(c.phIdAcces, "IdentifAcces");
    EXPECT_EQ(c.phCodeAcces, "Password");
    EXPECT_TRUE(c.phSiteWeb.contains(" , "));
    EXPECT_EQ(c.rowType, 0);
    EXPECT_EQ(c.form.Type, "Cl");
    EXPECT_EQ(c.rowRang, 5);
    EXPECT_EQ(c.form.Rang, "--");
    ASSERT_EQ(c.form.Ets.size(), 1);
    EXPECT_EQ(c.form.Ets.at(0), LigneEts{});
    EXPECT_TRUE(c.form.Pers.isEmpty());
    EXPECT_TRUE(c.form.RappVis.isEmpty());
    EXPECT_EQ(c.NoRapp, -1);
    EXPECT_TRUE(c.form.ListCorrigAuto.isEmpty());
}

TEST_F(FicheStore, StoredRecordFillsTheForm)
{
    const BaseDonnees bd = dossier();
    // Loaded with date order 2 although the record was written in order 1, so dates show
    // year-first.
    const ChargeFiche c = InitFiche(bd, 0, kTypes, 2, kMaintenant);
    EXPECT_FALSE(c.nouvelle);
    EXPECT_EQ(c.titre, Localisation::Txt_FicheTitr() + "Atelier Dumont");
    EXPECT_TRUE(c.phCodeClient.isEmpty());
    EXPECT_EQ(c.form.CodeClient, "C0042");
    EXPECT_EQ(c.form.Marques, "Alpha    Beta");
    ASSERT_EQ(c.form.Ets.size(), 2);
    EXPECT_EQ(c.form.Ets.at(1).col,
              (std::array<QString, 6>{"Atelier Dumont Lyon", "3 quai Sud", "Bâtiment B", "69002",
                                      "Lyon", "France"}));
    ASSERT_EQ(c.form.Pers.size(), 2);
    // Birth dates shown in the program's order; the slot and the working copy in the hidden columns.
    EXPECT_EQ(c.form.Pers.at(0).dateNaiss, "1980/03/5");
    EXPECT_EQ(c.form.Pers.at(0).dateId, "0");
    EXPECT_EQ(c.form.Pers.at(0).noTpDate, 0);
    EXPECT_EQ(c.form.Pers.at(1).dateNaiss, "");
    EXPECT_EQ(c.form.Pers.at(1).dateId, "1");
    EXPECT_EQ(c.form.Pers.at(1).noTpDate, 1);
    EXPECT_EQ(c.form.TpTabDateNaiss, (QList<DateHeure>{DateHeure::FromParts(1980, 3, 5), {}}));
    EXPECT_EQ(c.form.Notes, "Livraison le mardi.\rParking derrière.");
    // Reports read in the record's order (1), shown in the program's (2), the first selected.
    EXPECT_EQ(c.form.RappVis, TAB + "2018/05/23 14:57" + CR + "Salon de Lyon." + CR + DASH50 + CR
                                  + TAB + "2019/12/15 10:05" + CR + "Paiement à 30 jours." + CR);
    EXPECT_EQ(c.RappVisText, (QStringList{"Salon de Lyon.", "Paiement à 30 jours."}));
    EXPECT_EQ(c.NoRapp, 0);
    // The only correction: the reports' date order, noted when the record is stored.
    EXPECT_TRUE(c.form.ListCorrigAuto.isEmpty());
    // The date-order note is added by the close, not by the load.
    EXPECT_EQ(fermer(c.form, bd, 0, 2).form.ListCorrigAuto, note("Format date :"));
}

TEST_F(FicheStore, StoredValuesTheWindowCannotShowAreNoted)
{
    const QString nType = note("Type :");
    const QString nRang = note("Rang :");
    const QString nAcces = note("Id - Code d'accès :");
    struct Case
    {
        const char *what;
        QString type, rang, acces;
        int rowType, rowRang;
        QString id, code;
        QString notes;
    };
    // An unknown or empty type shows row 0 with a note. An empty rank shows row 5 and an unknown
    // rank row 0, each noted. Access text without exactly one colon is noted and keeps at most its
    // first two colon-separated parts. A type that differs in letter case alone is shown without a
    // note. Notes come in the order type, rank, access.
    const Case cases[] = {
        {"all shown", "Pr", "3★", "a:b", 1, 2, "a", "b", ""},
        {"letter case alone", "pR", "3★", ":", 1, 2, "", "", ""},
        {"unknown type", "Zz", "--", ":", 0, 5, "", "", nType},
        {"empty type", "", "--", ":", 0, 5, "", "", nType},
        {"empty rank shows no rank", "Cl", "", ":", 0, 5, "", "", nRang},
        {"unknown rank", "Cl", "6★", ":", 0, 0, "", "", nRang},
        {"access without a colon", "Cl", "1★", "abc", 0, 4, "abc", "", nAcces},
        {"access with two colons", "Cl", "1★", "a:b:c", 0, 4, "a", "b", nAcces},
        {"empty access", "Cl", "1★", "", 0, 4, "", "", nAcces},
        {"three notes in order", "Zz", "", "x", 0, 5, "x", "", nType + nRang + nAcces},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BaseDonnees bd = dossier();
        Fiche &f = bd.Fiches[1];
        f.setCP_Type(c.type);
        f.setCP_Rang(c.rang);
        f.setCP_IdCodeAcces(c.acces);
        const ChargeFiche ch = InitFiche(bd, 1, kTypes, 1, kMaintenant);
        EXPECT_EQ(ch.rowType, c.rowType);
        EXPECT_EQ(ch.form.Type, kTypes.at(c.rowType));
        EXPECT_EQ(ch.rowRang, c.rowRang);
        EXPECT_EQ(ch.form.Rang, RangsPopup().at(c.rowRang));
        EXPECT_EQ(ch.form.IdAcces, c.id);
        EXPECT_EQ(ch.form.CodeAcces, c.code);
        EXPECT_EQ(ch.form.ListCorrigAuto, c.notes);
    }
}

TEST_F(FicheStore, UnreadableReportDateTakesTheOpeningTimeAndIsNoted)
{
    BaseDonnees bd = dossier();
    // The unreadable date is replaced by the opening time; the report is shown day-first and
    // noted.
    bd.Fiches[0].setCP_Rapport(TAB + "32/13/2019 10:05" + CR + "Texte" + CR);
    const ChargeFiche c = InitFiche(bd, 0, kTypes, 1, kMaintenant);
    EXPECT_EQ(c.RappVisDate, QList<DateHeure>{kMaintenant});
    EXPECT_EQ(c.form.RappVis, TAB + "14/03/2026 09:26" + CR + "Texte" + CR);
    EXPECT_EQ(c.form.ListCorrigAuto, note("Rapports :"));
}

TEST_F(FicheStore, ReportsNotShownAsStoredAreNoted)
{
    struct Case
    {
        const char *what;
        QString stored;
        int noFormDate;
        QString shown;
        bool noted;
    };
    // A date without a time shows noon, and trailing empty lines are dropped; each of these is
    // noted. Another date order changes the shown text but adds no note at load.
    const Case cases[] = {
        {"as the program writes them", kRapports, 1, kRapports, false},
        {"a date without its time", TAB + "5/06/2021" + CR + "x" + CR, 1,
         TAB + "5/06/2021 12:00" + CR + "x" + CR, true},
        {"trailing line ends", TAB + "5/06/2021 08:30" + CR + "x" + CR + CR, 1,
         TAB + "5/06/2021 08:30" + CR + "x" + CR, true},
        {"another date order is left to the store's note", kRapports, 2,
         TAB + "2018/05/23 14:57" + CR + "Salon de Lyon." + CR + DASH50 + CR + TAB
             + "2019/12/15 10:05" + CR + "Paiement à 30 jours." + CR,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BaseDonnees bd = dossier();
        bd.Fiches[0].setCP_Rapport(c.stored);
        const FormFiche f = ouvrir(bd, 0, c.noFormDate);
        EXPECT_EQ(f.RappVis, c.shown);
        EXPECT_EQ(f.ListCorrigAuto, c.noted ? note("Rapports :") : QString());
    }
}

TEST_F(FicheStore, DamagedListsAreReported)
{
    BaseDonnees bd = dossier();
    // Lists missing their leading TAB raise one message each. The establishment list still yields
    // the record-name row, and the person list yields none.
    bd.Fiches[0].setCPEtsNom("Sans TAB");
    bd.Fiches[0].setCPPersFnct("Sans TAB");
    const ChargeFiche c = InitFiche(bd, 0, kTypes, 1, kMaintenant);
    EXPECT_EQ(c.form.Ets.size(), 1); // the record name's row is always there
    EXPECT_TRUE(c.form.Pers.isEmpty());
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages().at(0).endsWith("InitFiche Etablissements\nFin_iNbre = 1"));
    EXPECT_TRUE(messages().at(1).endsWith("InitFiche Contacts\nFin_iNbre = 1"));
}

TEST_F(FicheStore, FairePopTypeSelectsTheLastMatch)
{
    // Returns the row of the last type that matches with letter case ignored, or 0 when there is
    // none. "CL" matches rows 0 and 1 of the second list, and 1 is returned.
    EXPECT_EQ(FairePopType(kTypes, ""), 0);
    EXPECT_EQ(FairePopType(kTypes, "dp"), 2);
    EXPECT_EQ(FairePopType({"Cl", "cl", "Pr"}, "CL"), 1);
    EXPECT_EQ(FairePopType(kTypes, "Xx"), 0);
}

// ---- reports text ----------------------------------------------------------------------------

TEST_F(FicheStore, ReportsTextSplitsAndBuildsBack)
{
    QList<DateHeure> dates;
    QStringList texts;
    // An empty text gives -1. The two sample reports give 1.
    EXPECT_EQ(CreerTabRapp(QString(), DefPosJMA(1), kMaintenant, dates, texts), -1);
    EXPECT_EQ(CreerTabRapp(kRapports, DefPosJMA(1), kMaintenant, dates, texts), 1);
    EXPECT_EQ(dates, (QList<DateHeure>{DateHeure::FromParts(2018, 5, 23, 14, 57),
                                       DateHeure::FromParts(2019, 12, 15, 10, 5)}));
    int noRapp = -5;
    // Rebuilt in the same date order, the reports give back the exact text. The caret position
    // chooses noRapp, the report it lies in: -2 gives 0.
    EXPECT_EQ(CreerTxtRapp(dates, texts, -2, 1, 1, &noRapp), kRapports);
    EXPECT_EQ(noRapp, 0);
    // The report the caret lies in.
    CreerTxtRapp(dates, texts, 40, 1, 1, &noRapp);
    EXPECT_EQ(noRapp, 1);
    EXPECT_TRUE(messages().isEmpty());
    // A caret past the end of the text keeps the last report and raises one message.
    CreerTxtRapp(dates, texts, 1000, 1, 1, &noRapp);
    EXPECT_EQ(noRapp, 1);
    EXPECT_EQ(messages().size(), 1);
}

} // namespace tst_fichestore

/*
 * Tests the record file format end to end: the writer `Store::CreerTxtFiche` turns a `Fiche` and a
 * birth-date list into CR-ended lines, `Store::LireFiche` and `Store::CreerTabFiche` read such
 * text back into a record and its dates, and `theApp().SauvTxt` and `Store::LireTxt` carry it to
 * and from disk. Two worked examples are kept twice, as the lines expected (`kExemple1`,
 * `kExemple2`) and as the records that should give them (`exemple1()`, `exemple2()`). Most tests
 * edit one of these texts, check the record read from it, then write that record again and check
 * that the text reads back the same. Tests that can raise messages reset the fake UI first and
 * count its messages at the end.
 */
#include "common/app.h"
#include "fichetest.h"
#include "store/fichefile.h"
#include "store/load.h"
#include "testfiles.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace tst_fichefile {

using testsupport::expectMemesChamps;

namespace {

const QString S = QStringLiteral(" \t "); // the in-line separator

// Lines, each ended by CR, as the writer produces them.
QString lignes(const QStringList &l)
{
    // Every line gets its own CR, the last one included: {"a", ""} gives "a\r\r", and an empty
    // list gives an empty string.
    QString t;
    for (const QString &x : l)
        t += x + u'\r';
    return t;
}

// The exact output for `exemple1()` with 5 March 1980 in birth-date slot 0. The header lines pair
// labels with values through S, and "Cl" + S + S leaves an empty item before the rank label.
// Sections open with a line of "=", and blocks inside the company and contacts sections are split
// by a line of 50 "-". An establishment takes five lines (name, street, extra street, postcode S
// town, country), and a person takes six, ending with the e-mail line and the birth-date line.
const QStringList kExemple1 = {
    "Code Client :" + S + "C0042",
    "Type :" + S + "Cl" + S + S + "Rang :" + S + "3★",
    "Site Web :" + S,
    "Id - Code d'accès :" + S + ":",
    "Format date :" + S + "1",
    "",
    "============== Marques :==========================",
    "Alpha",
    "",
    "============== Société :==========================",
    "Atelier Dumont",
    "12 rue des Lilas",
    "",
    "75011" + S + "Paris",
    "France",
    "--------------------------------------------------",
    "Atelier Dumont Lyon",
    "3 quai Sud",
    "Bâtiment B",
    "69002" + S + "Lyon",
    "France",
    "",
    "============== Contacts :=========================",
    "Gérant",
    "Paul" + S + "Martin",
    "01 23 45 67 89",
    "06 12 34 56 78",
    "",
    "5/03/1980",
    "",
    "============== Notes :============================",
    "Livraison le mardi.",
    "Parking derrière.",
    "",
    "============== Rapports :=========================",
    "\t12/03/2024 14:30",
    "Premier rendez-vous.",
    "",
    "============== Autres :===========================",
};

// A record with no brand, no person, no note and no report: each empty section is one blank line.
// Its single establishment has only a name, so its postcode and town line is S alone.
const QStringList kExemple2 = {
    "Code Client :" + S,
    "Type :" + S + "Cl" + S + S + "Rang :" + S + "--",
    "Site Web :" + S,
    "Id - Code d'accès :" + S + ":",
    "Format date :" + S + "1",
    "",
    "============== Marques :==========================",
    "",
    "============== Société :==========================",
    "Atelier Dumont",
    "",
    "",
    S,
    "",
    "",
    "============== Contacts :=========================",
    "",
    "============== Notes :============================",
    "",
    "============== Rapports :=========================",
    "",
    "============== Autres :===========================",
};

Fiche exemple1()
{
    // The record name "Atelier Dumont" never appears in the text; the reader gets it as an
    // argument to `CreerTabFiche` instead. The multi-item fields start each item with a TAB, so
    // "\tA\tB" holds two establishments. Every establishment field must hold the same number of
    // items.
    Fiche f;
    f.setCP_NomFich(QStringLiteral("Atelier Dumont"));
    f.setCP_CodeClient(QStringLiteral("C0042"));
    f.setCP_Type(QStringLiteral("Cl"));
    f.setCP_Rang(QStringLiteral("3★"));
    f.setCP_IdCodeAcces(QStringLiteral(":"));
    f.CP_NoFormDate = 1;
    f.setCP_Marque(QStringLiteral("Alpha"));
    f.setCPEtsNom(QStringLiteral("\tAtelier Dumont\tAtelier Dumont Lyon"));
    f.setCPEtsRue(QStringLiteral("\t12 rue des Lilas\t3 quai Sud"));
    // The first establishment's extra street is an empty item, which is why that block shows an
    // empty line.
    f.setCPEtsRuZip(QStringLiteral("\t\tBâtiment B"));
    f.setCPEtsCodePost(QStringLiteral("\t75011\t69002"));
    f.setCPEtsVille(QStringLiteral("\tParis\tLyon"));
    f.setCPEtsPays(QStringLiteral("\tFrance\tFrance"));
    f.setCPPersFnct(QStringLiteral("\tGérant"));
    f.setCPPersPrenom(QStringLiteral("\tPaul"));
    f.setCPPersNom(QStringLiteral("\tMartin"));
    f.setCPPersTel(QStringLiteral("\t01 23 45 67 89"));
    f.setCPPersPort(QStringLiteral("\t06 12 34 56 78"));
    // One empty item, written as the person's empty e-mail line.
    f.setCPPersEmail(QStringLiteral("\t"));
    // Points the one person at slot 0 of the birth-date list given to the writer.
    f.setCPPersDateId(QStringLiteral("\t0"));
    // The note has no final CR; the writer ends it with one and then adds the section's blank
    // line.
    f.setCP_Note(QStringLiteral("Livraison le mardi.\rParking derrière."));
    // The report ends with a CR, so the blank line after "Premier rendez-vous." comes from the
    // text itself plus the writer's line end.
    f.setCP_Rapport(QStringLiteral("\t12/03/2024 14:30\rPremier rendez-vous.\r"));
    return f;
}

Fiche exemple2()
{
    Fiche f;
    f.setCP_NomFich(QStringLiteral("Atelier Dumont"));
    f.setCP_Type(QStringLiteral("Cl"));
    f.setCP_Rang(QStringLiteral("--"));
    f.setCP_IdCodeAcces(QStringLiteral(":"));
    f.CP_NoFormDate = 1;
    f.setCPEtsNom(QStringLiteral("\tAtelier Dumont"));
    f.setCPEtsPays(QStringLiteral("\t"));
    // Each setter is given a view of the field just set, so all five fields end up as one empty
    // item "\t".
    f.setCPEtsVille(f.CPEtsPays());
    f.setCPEtsCodePost(f.CPEtsVille());
    f.setCPEtsRuZip(f.CPEtsCodePost());
    f.setCPEtsRue(f.CPEtsRuZip());
    return f;
}

} // namespace

TEST(RecordFile, WorkedExamplesAreWrittenLineForLine)
{
    testsupport::resetFakeUi();
    const QList<DateHeure> naiss{DateHeure(QDate(1980, 3, 5), QTime(12, 0))};
    // Slot 0 holds noon on 5 March 1980; under date format 1 it is written as "5/03/1980", and the
    // time of day is not written.
    EXPECT_EQ(Store::CreerTxtFiche(exemple1(), naiss), lignes(kExemple1));
    // `exemple2()` has no person, so the empty birth-date list raises no message.
    EXPECT_EQ(Store::CreerTxtFiche(exemple2(), {}), lignes(kExemple2));
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// Through the safe writer and the whole-file reader: the bytes on disk are UTF-8 without a BOM,
// CR LF after every line, and reading then writing again gives the same bytes.
TEST(RecordFile, WorkedExamplesOnDiskByteForByteAndBack)
{
    // The folder and every file in it go away when `dir` leaves scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u'/';
    struct Case
    {
        Fiche f;
        QList<DateHeure> naiss;
        QStringList lines;
    };
    const Case cases[] = {
        {exemple1(), {DateHeure(QDate(1980, 3, 5), QTime(9, 30))}, kExemple1},
        {exemple2(), {}, kExemple2},
    };
    for (const Case &c : cases) {
        const QString text = Store::CreerTxtFiche(c.f, c.naiss);
        ASSERT_EQ(
            theApp().SauvTxt(text, folder, QStringLiteral("Atelier Dumont.txt"), {}, false, false),
            SauvResult::Written);
        // The writer's CR line ends become CR LF on disk, with one after the last line too.
        // `toUtf8` adds no BOM, so any BOM in the file would break the equality.
        const QByteArray expected = c.lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
        const QByteArray onDisk = readBytes(folder + QStringLiteral("Atelier Dumont.txt"));
        EXPECT_EQ(onDisk, expected);

        const Store::TexteLu lu = Store::LireTxt(folder + QStringLiteral("Atelier Dumont.txt"));
        ASSERT_TRUE(lu.ok());
        BaseDonnees bd;
        // Appends one record to `bd.Fiches` under the given name and puts the dates it reads into
        // `bd.TabDateNaiss`.
        Store::CreerTabFiche(bd, QStringLiteral("Atelier Dumont"), DateHeure(), lu.texte);
        ASSERT_EQ(bd.Fiches.size(), 1);
        Fiche expect = c.f;
        // With a date, the one person points at slot 0; without persons, the record has no id list
        // at all.
        expect.setCPPersDateId(c.naiss.isEmpty() ? QString() : QStringLiteral("\t0"));
        expectMemesChamps(bd.Fiches.at(0), expect);
        // The name comes from the argument to `CreerTabFiche`, since the file does not hold it.
        EXPECT_EQ(bd.Fiches.at(0).CP_NomFich().toString(), QStringLiteral("Atelier Dumont"));
        ASSERT_EQ(bd.TabDateNaiss.size(), c.naiss.size());
        if (!c.naiss.isEmpty()) { // the file keeps the day; it comes back at noon
            EXPECT_EQ(bd.TabDateNaiss.at(0), DateHeure(QDate(1980, 3, 5), QTime(12, 0)));
        }

        // The overload taking a database writes record 0 with that database's own birth-date list,
        // so the date read at noon is written as the same day.
        ASSERT_EQ(theApp().SauvTxt(Store::CreerTxtFiche(bd, 0), folder,
                                   QStringLiteral("Atelier Dumont.txt"), {}, false, false),
                  SauvResult::Written);
        EXPECT_EQ(readBytes(folder + QStringLiteral("Atelier Dumont.txt")), expected);
    }
}

// From the cases: a value without a colon is kept as it is, and a value with one colon is kept
// only when both sides are non-empty. Anything else, including an empty value, an empty side or
// more than one colon, reads as ":".
TEST(RecordFile, IdAndCodeRule)
{
    struct Case
    {
        const char *value;
        const char *want;
    };
    const Case cases[] = {
        {"", ":"},
        {":", ":"},
        {"client:secret", "client:secret"},
        {"sanscolon", "sanscolon"},
        {":secret", ":"},
        {"client:", ":"},
        {"client:secret:plus", ":"},
        {"client::secret", ":"},
    };
    for (const Case &c : cases) {
        // Only the four header lines are given. The type line's three separators leave the type
        // empty before the rank label.
        const QString text =
            lignes({"Code Client :" + S, "Type :" + S + S + S + "Rang :" + S, "Site Web :" + S,
                    "Id - Code d'accès :" + S + QString::fromUtf8(c.value)});
        QList<DateHeure> naiss;
        EXPECT_EQ(Store::LireFiche(text, naiss).CP_IdCodeAcces().toString(),
                  QString::fromUtf8(c.want))
            << c.value;
    }
}

// What the reader accepts beyond what the writer writes. Each case gives a text and checks the
// record it reads.
TEST(RecordFile, ReaderTolerance)
{
    const QString ex1 = lignes(kExemple1);
    QString anglais = ex1;
    // The labels and section titles are replaced. The reader still fills every field because it
    // takes header values and sections by their place in the text, not by their words.
    anglais.replace(QStringLiteral("Code Client :"), QStringLiteral("Client code:"))
        .replace(QStringLiteral("Marques :"), QStringLiteral("Brands :"))
        .replace(QStringLiteral("Société :"), QStringLiteral("Company :"))
        .replace(QStringLiteral("Format date :"), QStringLiteral("Date format:"));
    QString sansNotes = ex1;
    // The text stops at the end of the contacts section, so the notes, reports and closing
    // sections are all missing.
    sansNotes.truncate(sansNotes.indexOf(QStringLiteral("============== Notes")));

    struct Case
    {
        const char *name;
        QString text;
        std::function<void(const Fiche &, const QList<DateHeure> &)> check;
    };
    const Case cases[] = {
        {"English labels read by position", anglais,
         [](const Fiche &f, const QList<DateHeure> &n) {
             expectMemesChamps(f, exemple1());
             ASSERT_EQ(n.size(), 1);
             EXPECT_EQ(n.at(0).date, QDate(1980, 3, 5));
         }},
        {"missing sections are empty", sansNotes,
         [](const Fiche &f, const QList<DateHeure> &) {
             EXPECT_EQ(f.CPEtsNom().toString(), exemple1().CPEtsNom().toString());
             EXPECT_EQ(f.CP_Note().toString(), QString());
             EXPECT_EQ(f.CP_Rapport().toString(), QString());
         }},
        {"empty text", QString(),
         [](const Fiche &f, const QList<DateHeure> &n) {
             // An empty text still gives ":" as id and code, and 0 as the date format.
             EXPECT_EQ(f.CP_IdCodeAcces().toString(), QStringLiteral(":"));
             EXPECT_EQ(f.CP_NoFormDate, 0);
             EXPECT_TRUE(f.CPEtsNom().isEmpty() && f.CPPersDateId().isEmpty()
                         && f.CP_Type().isEmpty());
             EXPECT_TRUE(n.isEmpty());
         }},
        {"text that is no record file", QStringLiteral("Bonjour \t Paul\rligne 2\r"),
         [](const Fiche &f, const QList<DateHeure> &) {
             // The first line's value after S is taken as the client code, whatever its label
             // says.
             EXPECT_EQ(f.CP_CodeClient().toString(), QStringLiteral("Paul"));
             EXPECT_TRUE(f.CPEtsNom().isEmpty() && f.CP_Note().isEmpty());
         }},
        {"one separator before the rank label",
         QString(ex1).replace("Cl" + S + S + "Rang", "Cl" + S + "Rang"),
         [](const Fiche &f, const QList<DateHeure> &) {
             EXPECT_EQ(f.CP_Type().toString(), QStringLiteral("Cl"));
             EXPECT_EQ(f.CP_Rang().toString(), QString());
         }},
        {"date format 7: dates read day/month/year, order kept as 1",
         QString(ex1).replace("Format date :" + S + "1", "Format date :" + S + "7"),
         [](const Fiche &f, const QList<DateHeure> &n) {
             // A format number out of range falls back to 1, and the birth date is then read as
             // day/month/year.
             EXPECT_EQ(f.CP_NoFormDate, 1);
             EXPECT_EQ(n.at(0).date, QDate(1980, 3, 5));
         }},
        {"date format x reads as 0",
         QString(ex1)
             .replace("Format date :" + S + "1\r", "Format date :" + S + "x\r")
             .replace("5/03/1980", "03/5/1980"),
         [](const Fiche &f, const QList<DateHeure> &n) {
             // Format 0 reads dates as month/day/year: "03/5/1980" gives 5 March.
             EXPECT_EQ(f.CP_NoFormDate, 0);
             EXPECT_EQ(n.at(0).date, QDate(1980, 3, 5));
         }},
        {"date format 2.9 reads as 2",
         QString(ex1)
             .replace("Format date :" + S + "1\r", "Format date :" + S + "2.9\r")
             .replace("5/03/1980", "1980/03/5"),
         [](const Fiche &f, const QList<DateHeure> &n) {
             // "2.9" keeps only its whole part, and format 2 reads year/month/day.
             EXPECT_EQ(f.CP_NoFormDate, 2);
             EXPECT_EQ(n.at(0).date, QDate(1980, 3, 5));
         }},
        {"birth date before 1601 gives no date, the person stays",
         QString(ex1).replace("5/03/1980", "1/01/1500"),
         [](const Fiche &f, const QList<DateHeure> &n) {
             EXPECT_EQ(f.CPPersNom().toString(), QStringLiteral("\tMartin"));
             // The person and its slot id remain; only the date in that slot is null.
             EXPECT_EQ(f.CPPersDateId().toString(), QStringLiteral("\t0"));
             ASSERT_EQ(n.size(), 1);
             EXPECT_TRUE(n.at(0).isNull());
         }},
        {"notes lose every trailing CR, keep inner empty lines",
         QString(ex1).replace("Parking derrière.\r", "\rParking derrière.\r\r\r"),
         [](const Fiche &f, const QList<DateHeure> &) {
             EXPECT_EQ(f.CP_Note().toString(),
                       QStringLiteral("Livraison le mardi.\r\rParking derrière."));
         }},
        {"reports without a final CR come back as written",
         QString(ex1).replace("Premier rendez-vous.\r\r", "Premier rendez-vous.\r"),
         [](const Fiche &f, const QList<DateHeure> &) {
             EXPECT_EQ(f.CP_Rapport().toString(),
                       QStringLiteral("\t12/03/2024 14:30\rPremier rendez-vous."));
         }},
        {"only the first brands line counts", QString(ex1).replace("Alpha\r", "Alpha\rBeta\r"),
         [](const Fiche &f, const QList<DateHeure> &) {
             // Only the first line of the brands section is kept; "Beta" is dropped without error.
             EXPECT_EQ(f.CP_Marque().toString(), QStringLiteral("Alpha"));
         }},
        {"postcode line without separator",
         QString(ex1).replace("75011" + S + "Paris", "75011 Paris"),
         [](const Fiche &f, const QList<DateHeure> &) {
             // Without S, the whole line goes to the postcode, and the town gets an empty item for
             // that establishment.
             EXPECT_EQ(f.CPEtsCodePost().toString(), QStringLiteral("\t75011 Paris\t69002"));
             EXPECT_EQ(f.CPEtsVille().toString(), QStringLiteral("\t\tLyon"));
         }},
        {"text after the closing section is ignored",
         ex1 + QStringLiteral("============== Notes :===\rencore\r"),
         [](const Fiche &f, const QList<DateHeure> &) { expectMemesChamps(f, exemple1()); }},
        {"company section with no block",
         lignes({"a", "b", "c", "d", "e", "", "============== Marques :==", "",
                 "============== Société :==", "", "============== Contacts :=="}),
         [](const Fiche &f, const QList<DateHeure> &) {
             EXPECT_TRUE(f.CPEtsNom().isNull() || f.CPEtsNom().isEmpty());
             EXPECT_TRUE(f.CPEtsPays().isEmpty());
         }},
        {"runs of \"=\" and \"-\" too short or not at a line's start are text",
         QString(ex1)
             .replace("Livraison le mardi.\r",
                      "a ============== b\r=============\r" + QString(49, u'-') + u'\r')
             .replace("12 rue des Lilas", QString(49, u'-')),
         [](const Fiche &f, const QList<DateHeure> &) {
             EXPECT_EQ(f.CP_Note().toString(), "a ============== b\r=============\r"
                                                   + QString(49, u'-')
                                                   + QStringLiteral("\rParking derrière."));
             EXPECT_EQ(f.CPEtsRue().toString(),
                       u'\t' + QString(49, u'-') + QStringLiteral("\t3 quai Sud"));
             EXPECT_EQ(f.CP_Rapport().toString(),
                       QStringLiteral("\t12/03/2024 14:30\rPremier rendez-vous.\r"));
         }},
        {"a longer block line separates blocks as well",
         QString(ex1).replace(QString(50, u'-'), QString(53, u'-')),
         [](const Fiche &f, const QList<DateHeure> &) { expectMemesChamps(f, exemple1()); }},
        {"a line opening with 14 \"=\" opens the next section",
         QString(ex1).replace("Livraison le mardi.\r", "Livraison le mardi.\r==============x\r"),
         [](const Fiche &f, const QList<DateHeure> &) {
             // Sections are taken by their order, so the forged line ends the notes. The lines
             // after it, up to the real reports title, become the reports.
             EXPECT_EQ(f.CP_Note().toString(), QStringLiteral("Livraison le mardi."));
             EXPECT_EQ(f.CP_Rapport().toString(), QStringLiteral("Parking derrière.\r"));
         }},
        {"a section line cut before its CR holds no data",
         lignes({"a", "b", "c", "d", "e", ""}) + QStringLiteral("============== Notes :===="),
         [](const Fiche &f, const QList<DateHeure> &) { EXPECT_TRUE(f.CP_Marque().isEmpty()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<DateHeure> naiss;
        // Each case starts with an empty date list, so a date from one case cannot leak into
        // another.
        const Fiche f = Store::LireFiche(c.text, naiss);
        c.check(f, naiss);
    }
}

// Records that keep the format's rules come back unchanged and are written again identically.
TEST(RecordFile, RoundTripOfVariedRecords)
{
    testsupport::resetFakeUi();
    QList<Fiche> fiches;
    Fiche a = exemple1();
    // The web-site value holds runs of spaces, which must come back as they are.
    a.setCP_SiteWeb(QStringLiteral("www.exemple.fr    exemple.com"));
    a.setCP_IdCodeAcces(QStringLiteral("client:s3cr3t"));
    // Appending "\t" to each establishment field adds a third, empty establishment and keeps all
    // five fields at three items each.
    a.setCPEtsNom(a.CPEtsNom().toString() + QStringLiteral("\t")); // a third, empty establishment
    for (const Fiche::Texte t :
         {Fiche::Texte::CPEtsRue, Fiche::Texte::CPEtsRuZip, Fiche::Texte::CPEtsCodePost,
          Fiche::Texte::CPEtsVille, Fiche::Texte::CPEtsPays})
        a.setTexte(t, a.texte(t).toString() + QStringLiteral("\t"));
    a.setCPPersFnct(a.CPPersFnct().toString() + QStringLiteral("\t"));
    // A second person with a non-BMP character in its first name. Its id item "\t1" points at slot
    // 1 of `naiss`, which is a null date and is written as an empty line.
    a.setCPPersPrenom(a.CPPersPrenom().toString() + QStringLiteral("\tÉloïse 😀"));
    a.setCPPersNom(a.CPPersNom().toString() + QStringLiteral("\t"));
    a.setCPPersTel(a.CPPersTel().toString() + QStringLiteral("\t"));
    a.setCPPersPort(a.CPPersPort().toString() + QStringLiteral("\t"));
    a.setCPPersEmail(a.CPPersEmail().toString() + QStringLiteral("\te@x.fr"));
    a.setCPPersDateId(a.CPPersDateId().toString() + QStringLiteral("\t1"));
    // The note starts with two empty lines and holds a line of three "=", which is too short to
    // open a section.
    a.setCP_Note(QStringLiteral("\r\rligne après deux vides\r=== pas une section"));
    a.setCP_Rapport(QString());
    fiches << a << exemple2();
    // Formats 0 to 5 all survive the round trip, unlike 7 in the tolerance cases, which reads as
    // 1.
    for (int no = 0; no <= 5; ++no) {
        Fiche b = exemple1();
        b.CP_NoFormDate = no;
        fiches << b;
    }
    const QList<DateHeure> naiss{DateHeure(QDate(1980, 3, 5), QTime(12, 0)), DateHeure()};

    for (const Fiche &f : std::as_const(fiches)) {
        const QString t1 = Store::CreerTxtFiche(f, naiss);
        BaseDonnees bd;
        Store::CreerTabFiche(bd, f.CP_NomFich().toString(), DateHeure(), t1);
        expectMemesChamps(bd.Fiches.at(0), f, false);
        // The text written from the record read back must equal the first text, character for
        // character.
        EXPECT_EQ(Store::CreerTxtFiche(bd, 0), t1);
    }
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

TEST(RecordFile, MissingBirthDateSlotIsReportedOnceAndWrittenEmpty)
{
    testsupport::resetFakeUi();
    Fiche f = exemple1();
    f.setCPPersFnct(f.CPPersFnct().toString() + QStringLiteral("\tAdjoint"));
    // Two persons, but the date list is empty, so neither item 4 nor item 9 finds a slot.
    f.setCPPersDateId(QStringLiteral("\t4\t9"));
    const QString t = Store::CreerTxtFiche(f, {});
    // The first person's empty e-mail line and empty birth-date line come just before the block
    // line that opens "Adjoint".
    EXPECT_TRUE(t.contains(
        QStringLiteral("\r\r\r--------------------------------------------------\rAdjoint\r")));
    // Two missing slots, yet only one message is raised.
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_TRUE(testsupport::fakeUi().messages.at(0).startsWith(
        QStringLiteral("Error ! Please contact the authors.\nCreerTxtFiche, Atelier Dumont")));
}

namespace {

// A person whose birth-date item is missing, empty or no number has no slot: never slot 0's date.
TEST(RecordFile, PersonWithoutUsableSlotGetsAnEmptyBirthDateLine)
{
    const QList<DateHeure> naiss{DateHeure(QDate(1980, 3, 5), QTime(12, 0))};
    const struct
    {
        const char *what;
        QString ids;
        bool reported;
    } cases[] = {
        {"slot 0 (control)", "\t0", false},      {"no item at all", "", true},
        {"an empty item", "\t", true},           {"not a number", "\tabc", true},
        {"digits then letters", "\t0abc", true}, {"negative", "\t-1", true},
        {"beyond the store", "\t1", true},
    };
    for (const auto &c : cases) {
        testsupport::resetFakeUi();
        Fiche f = exemple1();
        f.setCPPersDateId(c.ids);
        const QString t = Store::CreerTxtFiche(f, naiss);
        // The person's block ends with the e-mail line (empty here), then the birth-date line.
        EXPECT_EQ(t.contains(QStringLiteral("06 12 34 56 78\r\r5/03/1980\r")), !c.reported)
            << c.what;
        EXPECT_EQ(t.contains(QStringLiteral("06 12 34 56 78\r\r\r")), c.reported) << c.what;
        ASSERT_EQ(testsupport::fakeUi().messages.size(), c.reported ? 1 : 0) << c.what;
        if (c.reported) {
            // The message quotes the person's first id item, taken through `Store::Item(ids, 1)`,
            // and the last index of the date list, which is 0 for one date.
            EXPECT_EQ(testsupport::fakeUi().messages.at(0),
                      QStringLiteral(
                          "Error ! Please contact the authors.\nCreerTxtFiche, Atelier Dumont\n"
                          "CPPersDateId = \"")
                          + Store::Item(c.ids, 1).toString()
                          + QStringLiteral("\"\nUBound(TabDateNaiss) = 0"))
                << c.what;
        }
    }
}

// Notes ending with line ends: the reader drops them, so the writer does not write them; every
// written file reads back and is written again to the same text, and a note without them is
// written as before.
TEST(RecordFile, NotesEndingWithLineEndsRoundTrip)
{
    // Each note with trailing CRs must give the same text as its trimmed form, and reading that
    // text gives the trimmed note. For example, "\r\r" trims to an empty note.
    testsupport::resetFakeUi();
    const QList<DateHeure> naiss{DateHeure(QDate(1980, 3, 5), QTime(12, 0))};
    const struct
    {
        const char *note;
        const char *sansFin;
    } cases[] = {
        {"Livraison.\r", "Livraison."},
        {"Livraison.\r\r\r", "Livraison."},
        {"\r\rDeux lignes\rvides avant.\r", "\r\rDeux lignes\rvides avant."},
        {"\r", ""},
        {"\r\r", ""},
    };
    for (const auto &c : cases) {
        Fiche f = exemple1();
        f.setCP_Note(QString::fromUtf8(c.note));
        Fiche sansFin = exemple1();
        sansFin.setCP_Note(QString::fromUtf8(c.sansFin));
        const QString t1 = Store::CreerTxtFiche(f, naiss);
        EXPECT_EQ(t1, Store::CreerTxtFiche(sansFin, naiss)) << c.note;
        BaseDonnees bd;
        // The date list is set before the load so that the write that follows has slot 0 to print.
        bd.TabDateNaiss = naiss;
        Store::CreerTabFiche(bd, f.CP_NomFich().toString(), DateHeure(), t1);
        EXPECT_EQ(bd.Fiches.at(0).CP_Note().toString(), sansFin.CP_Note().toString()) << c.note;
        EXPECT_EQ(Store::CreerTxtFiche(bd, 0), t1) << c.note;
    }
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

} // namespace

namespace {

// Worked example 1 as a hand edit leaves it: its first from made to.
QString exemple1Edite(const QString &from, const QString &to)
{
    QString texte = lignes(kExemple1);
    // Only the first match is replaced. If nothing is found, the test fails and the text comes
    // back unedited.
    const qsizetype p = texte.indexOf(from);
    EXPECT_GE(p, 0) << qPrintable(from);
    return p < 0 ? texte : texte.replace(p, from.size(), to);
}

// The record the load makes of a file's text.
BaseDonnees lue(const QString &texte)
{
    BaseDonnees bd;
    // Every read in these tests uses the worked example's record name and a null date.
    Store::CreerTabFiche(bd, QStringLiteral("Atelier Dumont"), DateHeure(), texte);
    return bd;
}

} // namespace

// A TAB left in a value of a hand-edited file is read as a blank once the line has been cut at
// its in-line separators: writing the record again loses no text and adds no establishment or
// person, and that text reads back the same.
TEST(RecordFile, TabInsideAValueIsReadAsABlank)
{
    testsupport::resetFakeUi();
    const QString ex1 = lignes(kExemple1);
    struct Case
    {
        const char *what;
        QString from, to;                        // one replacement in worked example 1
        Fiche::Texte champ;                      // the field that changes
        QString attendu;                         // its value once read
        std::optional<Fiche::Texte> champ2 = {}; // a second field that changes, if any
        QString attendu2 = {};
    } const cases[] = {
        {"street", "12 rue des Lilas", "12 rue\tdes Lilas", Fiche::Texte::CPEtsRue,
         "\t12 rue des Lilas\t3 quai Sud"},
        {"function", "Gérant\r", "Gérant\tAssocié\r", Fiche::Texte::CPPersFnct, "\tGérant Associé"},
        {"establishment name", "Atelier Dumont Lyon", "Atelier\tDumont Lyon",
         Fiche::Texte::CPEtsNom, "\tAtelier Dumont\tAtelier Dumont Lyon"},
        {"bare TAB between postcode and town", "75011" + S + "Paris", "75011\tParis",
         Fiche::Texte::CPEtsCodePost, "\t75011 Paris\t69002", Fiche::Texte::CPEtsVille, "\t\tLyon"},
        {"TAB in the town after the separator", "75011" + S + "Paris", "75011" + S + "Paris\tCedex",
         Fiche::Texte::CPEtsVille, "\tParis Cedex\tLyon"},
        {"bare TAB in the name line", "Paul" + S + "Martin", "Paul\tMartin",
         Fiche::Texte::CPPersPrenom, "\tPaul Martin", Fiche::Texte::CPPersNom, "\t"},
        {"TAB in the last name", "Paul" + S + "Martin", "Paul" + S + "Martin\tJr",
         Fiche::Texte::CPPersNom, "\tMartin Jr"},
        {"e-mail line", "06 12 34 56 78\r\r", "06 12 34 56 78\r\t\r", Fiche::Texte::CPPersEmail,
         "\t "},
        {"client code", "C0042", "C00\t42", Fiche::Texte::CP_CodeClient, "C00 42"},
        {"type", "Cl" + S + S, "C\tl" + S + S, Fiche::Texte::CP_Type, "C l"},
        {"brands", "Alpha\r", "Alpha\tBeta\r", Fiche::Texte::CP_Marque, "Alpha Beta"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const BaseDonnees bd = lue(exemple1Edite(c.from, c.to));
        const Fiche &f = bd.Fiches.at(0);
        Fiche attendu = exemple1();
        attendu.setTexte(c.champ, c.attendu);
        if (c.champ2)
            attendu.setTexte(*c.champ2, c.attendu2);
        expectMemesChamps(f, attendu);
        // Counts the items led by TABs: two establishments and one person, so a TAB in a value
        // never adds an item.
        EXPECT_EQ(Store::NbItems(f.CPEtsNom().toString()), 2);
        EXPECT_EQ(Store::NbItems(f.CPPersDateId().toString()), 1);

        const QString ecrit = Store::CreerTxtFiche(bd, 0);
        // The written text no longer holds the edit, because every TAB in a value was written as a
        // space.
        EXPECT_FALSE(QStringView(ecrit).contains(QStringView(c.to)));
        const BaseDonnees relu = lue(ecrit);
        expectMemesChamps(relu.Fiches.at(0), f);
        EXPECT_EQ(Store::CreerTxtFiche(relu, 0), ecrit);
    }
    // The birth-date line is read as a date text too.
    QString texte = ex1;
    // A trailing TAB on the birth-date line does not stop the date from being read.
    texte.replace(QStringLiteral("5/03/1980\r"), QStringLiteral("5/03/1980\t\r"));
    QList<DateHeure> naiss;
    Store::LireFiche(texte, naiss);
    ASSERT_EQ(naiss.size(), 1);
    EXPECT_EQ(naiss.at(0).date, QDate(1980, 3, 5));
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// A hand-edited line that holds a run of 50 "-" beside other text (14 "=" after it, letters on
// either side) is no block separator: only a line of its own made of "-" alone separates blocks.
// The line is read as the text it is, and reading, writing and reading again give the same
// record and the same text.
TEST(RecordFile, LineHoldingDashesBesideTextIsReadAsText)
{
    testsupport::resetFakeUi();
    const QString tirets = QString(50, u'-');
    const QString egaux = QString(14, u'=');
    struct Case
    {
        const char *what;
        QString from, to;   // one replacement in worked example 1
        Fiche::Texte champ; // the field that holds the line
        QString attendu;    // its value once read
    } const cases[] = {
        {"first establishment's name, at its start", "Atelier Dumont\r", tirets + egaux + u'\r',
         Fiche::Texte::CPEtsNom, u'\t' + tirets + egaux + QStringLiteral("\tAtelier Dumont Lyon")},
        {"first establishment's name, inside it", "Atelier Dumont\r",
         "Atelier " + tirets + egaux + " Dumont\r", Fiche::Texte::CPEtsNom,
         "\tAtelier " + tirets + egaux + QStringLiteral(" Dumont\tAtelier Dumont Lyon")},
        {"first establishment's name, at its end", "Atelier Dumont\r",
         "Atelier Dumont" + tirets + u'\r', Fiche::Texte::CPEtsNom,
         "\tAtelier Dumont" + tirets + QStringLiteral("\tAtelier Dumont Lyon")},
        {"a longer run then letters", "Atelier Dumont\r", QString(60, u'-') + "x\r",
         Fiche::Texte::CPEtsNom,
         u'\t' + QString(60, u'-') + QStringLiteral("x\tAtelier Dumont Lyon")},
        {"second establishment's street", "3 quai Sud", tirets + egaux, Fiche::Texte::CPEtsRue,
         "\t12 rue des Lilas\t" + tirets + egaux},
        {"person's function", "Gérant\r", tirets + egaux + u'\r', Fiche::Texte::CPPersFnct,
         u'\t' + tirets + egaux},
        {"notes", "Parking derrière.", tirets + egaux, Fiche::Texte::CP_Note,
         "Livraison le mardi.\r" + tirets + egaux},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString texte = exemple1Edite(c.from, c.to);
        const BaseDonnees bd = lue(texte);
        Fiche attendu = exemple1();
        attendu.setTexte(c.champ, c.attendu);
        // Only the field holding the edited line differs from worked example 1.
        expectMemesChamps(bd.Fiches.at(0), attendu);

        const QString ecrit = Store::CreerTxtFiche(bd, 0);
        // A dash line beside text is kept as a value, so the writer gives back the edited text
        // unchanged.
        EXPECT_EQ(ecrit, texte);
        expectMemesChamps(lue(ecrit).Fiches.at(0), bd.Fiches.at(0));
    }
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// A block line of more than 50 "-" (a hand edit) is consumed whole, up to its line end, wherever
// it stands: between two blocks, or as the last line of a section, with or without the blank
// line the writer puts there. It adds no establishment or person and changes no value, so the
// record reads as if the line were the writer's own, and loading, saving and loading again give
// the same record and the same text byte for byte.
TEST(RecordFile, LongBlockLineIsConsumedToItsLineEnd)
{
    testsupport::resetFakeUi();
    const QString contacts = QStringLiteral("============== Contacts :");
    const QString notes = QStringLiteral("============== Notes :");
    // 50 is the writer's own block-line length; 51, 60 and 120 are longer lines from hand edits.
    for (const int n : {50, 51, 60, 120}) {
        const QString tirets(n, u'-');
        const struct
        {
            const char *what;
            QString from, to; // one replacement in worked example 1
        } places[] = {
            {"between the establishments", QString(50, u'-'), tirets},
            {"last line of the company section, before its blank line", "\r\r" + contacts,
             u'\r' + tirets + "\r\r" + contacts},
            {"last line of the company section, right before the contacts line", "\r\r" + contacts,
             u'\r' + tirets + u'\r' + contacts},
            {"last line of the contacts section, before its blank line", "\r\r" + notes,
             u'\r' + tirets + "\r\r" + notes},
            {"last line of the contacts section, right before the notes line", "\r\r" + notes,
             u'\r' + tirets + u'\r' + notes},
        };
        for (const auto &c : places) {
            SCOPED_TRACE(testing::Message() << n << " \"-\", " << c.what);
            const BaseDonnees bd = lue(exemple1Edite(c.from, c.to));
            // Whatever the line's length and place, the record equals worked example 1, with no
            // extra establishment or person.
            expectMemesChamps(bd.Fiches.at(0), exemple1());
            EXPECT_EQ(bd.TabDateNaiss.size(), 1);

            const QString ecrit = Store::CreerTxtFiche(bd, 0);
            // The long line is either written back as the writer's own 50 dashes or dropped, and
            // the blank lines return as well.
            EXPECT_EQ(ecrit, lignes(kExemple1));
            const BaseDonnees relu = lue(ecrit);
            expectMemesChamps(relu.Fiches.at(0), bd.Fiches.at(0));
            EXPECT_EQ(Store::CreerTxtFiche(relu, 0), ecrit);
        }
    }
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

} // namespace tst_fichefile

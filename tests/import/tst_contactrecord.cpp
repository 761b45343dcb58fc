// A contact becomes a record entry: every field, addresses, phones, e-mail, birth date, and the
// cleaning of names and single-line values.

#include "faketarget.h"
#include "fichetest.h"
#include "import/contactrecord.h"
#include "store/dates.h"
#include "store/fichefile.h"

#include <gtest/gtest.h>

namespace tst_contactrecord {

using namespace ImpFiches;

namespace {

// Builds an address from its street lines, then state, postal code, city and country. Aggregate
// initialisation follows that member order. Parts left out default to empty strings, so a case can
// give only the street.
ContactAddress Adr(const QString &rue, const QString &etat = {}, const QString &cp = {},
                   const QString &ville = {}, const QString &pays = {})
{
    return ContactAddress{rue, etat, cp, ville, pays};
}

} // namespace

// Traces one fully filled contact. Each establishment and person field comes out as tab-led items.
// Only the first e-mail is kept, the Work number goes to the fixed phone and the Mobile number to
// the portable. The last argument, 7, becomes the birth-date slot id "\t7".
TEST(ContactRecord, EveryField)
{
    Contact c;
    c.CompanyName = "Acme";
    c.JobTitle = "Gérant";
    c.FirstName = "Anaïs";
    c.LastName = "Côté";
    c.Note = "ligne 1\nligne 2\n";
    c.Addresses = {Adr("12 rue Haute\nBâtiment B", "IdF", "75001", "Paris", "France")};
    c.PhoneNumbers = {{"Work", "01 23 45 67 89"}, {"Mobile", "06 11 22 33 44"}};
    c.EmailAddresses = {"a@acme.fr", "b@acme.fr"};
    c.Birthday = QDate(1980, 3, 5);
    // The first three values land in CP_Type, CP_Rang and CP_NoFormDate, as the checks below show.
    const ParamsImport p{"Pr", "3★", 2, false};

    const Fiche f = FicheDeContact(c, "Acme", p, 7);
    EXPECT_EQ(f.CP_CodeClient().toString(), "");
    EXPECT_EQ(f.CP_Type().toString(), "Pr");
    EXPECT_EQ(f.CP_Rang().toString(), "3★");
    EXPECT_EQ(f.CP_SiteWeb().toString(), "");
    EXPECT_EQ(f.CP_IdCodeAcces().toString(), ":");
    EXPECT_EQ(f.CP_NoFormDate, 2);
    EXPECT_EQ(f.CP_Marque().toString(), "");
    EXPECT_EQ(f.CPEtsNom().toString(), "\tAcme");
    EXPECT_EQ(f.CPEtsRue().toString(), "\t12 rue Haute");
    // The street's second line and the state share one field, joined by a blank: "Bâtiment B" +
    // "IdF".
    EXPECT_EQ(f.CPEtsRuZip().toString(), "\tBâtiment B IdF");
    EXPECT_EQ(f.CPEtsCodePost().toString(), "\t75001");
    EXPECT_EQ(f.CPEtsVille().toString(), "\tParis");
    EXPECT_EQ(f.CPEtsPays().toString(), "\tFrance");
    EXPECT_EQ(f.CPPersFnct().toString(), "\tGérant");
    EXPECT_EQ(f.CPPersPrenom().toString(), "\tAnaïs");
    EXPECT_EQ(f.CPPersNom().toString(), "\tCôté");
    EXPECT_EQ(f.CPPersTel().toString(), "\t01 23 45 67 89");
    EXPECT_EQ(f.CPPersPort().toString(), "\t06 11 22 33 44");
    EXPECT_EQ(f.CPPersEmail().toString(), "\ta@acme.fr");
    EXPECT_EQ(f.CPPersDateId().toString(), "\t7");
    // Each LF of the note becomes a CR and the trailing line end is dropped: "ligne 1\nligne 2\n"
    // gives "ligne 1\rligne 2".
    EXPECT_EQ(f.CP_Note().toString(), "ligne 1\rligne 2");
    EXPECT_EQ(f.CP_Rapport().toString(), "");
    EXPECT_EQ(f.CP_ChiAff().toString(), "");
    EXPECT_EQ(f.CP_NomFich().toString(), "Acme");
    // FicheDeContact only builds the entry in memory, so no modification date and no disk file
    // name are set yet.
    EXPECT_TRUE(f.CP_DateModif.isNull());
    EXPECT_TRUE(f.NomFichDisque().isEmpty());
    // DateNaiss places the birthday at noon: 1980-03-05 becomes that day at 12:00.
    EXPECT_EQ(DateNaiss(c), DateHeure(QDate(1980, 3, 5), QTime(12, 0)));
}

// Each address becomes one establishment item. Items after the first take the record name with a
// suffix " '2", " '3". With no address, one empty establishment is still made.
TEST(ContactRecord, Addresses)
{
    const struct
    {
        const char *what;
        QList<ContactAddress> adr;
        // Expected tab-led item lists, one item per establishment, for each establishment column.
        QString noms, rue, rue2, cp, ville, pays;
    } cases[] = {
        {"none: one empty establishment", {}, "\tX", "\t", "\t", "\t", "\t", "\t"},
        {"three: numbered names",
         {Adr("a", "", "1", "V1", "P1"), Adr("b", "", "2", "V2", "P2"),
          Adr("c", "", "3", "V3", "P3")},
         "\tX\tX '2\tX '3",
         "\ta\tb\tc",
         "\t\t\t",
         "\t1\t2\t3",
         "\tV1\tV2\tV3",
         "\tP1\tP2\tP3"},
        {"three lines: the third is lost",
         {Adr("l1\nl2\nl3")},
         "\tX",
         "\tl1",
         "\tl2",
         "\t",
         "\t",
         "\t"},
        {"three lines and a state",
         {Adr("l1\nl2\nl3", "CA")},
         "\tX",
         "\tl1",
         "\tl2 CA",
         "\t",
         "\t",
         "\t"},
        {"one line and a state", {Adr("l1", "CA")}, "\tX", "\tl1", "\tCA", "\t", "\t", "\t"},
        {"CR is not this system's line end: one line, made a blank",
         {Adr("l1\rl2")},
         "\tX",
         "\tl1 l2",
         "\t",
         "\t",
         "\t",
         "\t"},
        {"TAB inside values becomes a blank",
         {Adr("a\tb", "", "7\t5", "Pa\tris", "Fr\nance")},
         "\tX",
         "\ta b",
         "\t",
         "\t7 5",
         "\tPa ris",
         "\tFr ance"},
    };
    // Each case gives the contact only its addresses, with record name "X", default parameters and
    // date id 0.
    for (const auto &c : cases) {
        Contact k;
        k.Addresses = c.adr;
        const Fiche f = FicheDeContact(k, "X", {}, 0);
        // The case label is printed with any failing check.
        EXPECT_EQ(f.CPEtsNom().toString(), c.noms) << c.what;
        EXPECT_EQ(f.CPEtsRue().toString(), c.rue) << c.what;
        EXPECT_EQ(f.CPEtsRuZip().toString(), c.rue2) << c.what;
        EXPECT_EQ(f.CPEtsCodePost().toString(), c.cp) << c.what;
        EXPECT_EQ(f.CPEtsVille().toString(), c.ville) << c.what;
        EXPECT_EQ(f.CPEtsPays().toString(), c.pays) << c.what;
    }
}

// Mobile is matched in any letter case and goes to the portable. A Work number is preferred for
// the fixed phone. With no mobile, the other number takes the portable: Home "1", Work "2" give
// fixed "2" and portable "1". In "home, work, mobile" the Home number is dropped.
TEST(ContactRecord, Phones)
{
    const struct
    {
        const char *what;
        QList<ContactPhone> tel;
        // Copied into ParamsImport::pasEspTel. When it is true, every blank goes, leading and
        // trailing ones too: " 06 1 " becomes "061".
        bool pasEsp;
        QString fixe, port;
    } cases[] = {
        {"none", {}, false, "\t", "\t"},
        {"one mobile", {{"Mobile", "06"}}, false, "\t", "\t06"},
        {"one mobile, other letter case", {{"mobile", "06"}}, false, "\t", "\t06"},
        {"one work", {{"Work", "01"}}, false, "\t01", "\t"},
        {"one home", {{"Home", "01"}}, false, "\t01", "\t"},
        {"two unlabelled", {{"", "1"}, {"Other", "2"}}, false, "\t1", "\t2"},
        {"mobile first", {{"Mobile", "1"}, {"Home", "2"}}, false, "\t2", "\t1"},
        {"work second, no mobile", {{"Home", "1"}, {"Work", "2"}}, false, "\t2", "\t1"},
        {"work first, no mobile", {{"Work", "1"}, {"Home", "2"}}, false, "\t1", "\t2"},
        {"home, work, mobile",
         {{"Home", "1"}, {"Work", "2"}, {"Mobile", "3"}},
         false,
         "\t2",
         "\t3"},
        {"blanks kept", {{"Work", "01 23 45"}}, false, "\t01 23 45", "\t"},
        {"blanks removed", {{"Work", "01 23 45"}, {"Mobile", " 06 1 "}}, true, "\t012345", "\t061"},
    };
    for (const auto &c : cases) {
        Contact k;
        k.PhoneNumbers = c.tel;
        ParamsImport p;
        p.pasEspTel = c.pasEsp;
        const Fiche f = FicheDeContact(k, "X", p, 0);
        EXPECT_EQ(f.CPPersTel().toString(), c.fixe) << c.what;
        EXPECT_EQ(f.CPPersPort().toString(), c.port) << c.what;
    }
}

// An empty contact still yields an empty e-mail item "\t", a null birth date and id "\t0". Given
// two addresses, only the first is kept.
TEST(ContactRecord, EmailAndBirthDate)
{
    Contact k;
    Fiche f = FicheDeContact(k, "X", {}, 0);
    EXPECT_EQ(f.CPPersEmail().toString(), "\t");
    EXPECT_TRUE(DateNaiss(k).isNull());
    EXPECT_EQ(f.CPPersDateId().toString(), "\t0");
    k.EmailAddresses = {"premier@x.fr", "second@x.fr"};
    f = FicheDeContact(k, "X", {}, 12345);
    EXPECT_EQ(f.CPPersEmail().toString(), "\tpremier@x.fr");
    EXPECT_EQ(f.CPPersDateId().toString(), "\t12345");
}

// Trace: 14 '=' become 10 and 50 '-' become 10. CR LF becomes one CR and a lone LF a CR. The
// trailing CRs are dropped, and the tab inside the note is kept.
TEST(ContactRecord, NoteNeverSplitsTheRecordFile)
{
    Contact k;
    k.Note = QStringLiteral("avant\n") + QString(14, u'=') + QStringLiteral(" X\r\n")
             + QString(50, u'-') + QStringLiteral("\tfin\r\r");
    const Fiche f = FicheDeContact(k, "X", {}, 0);
    EXPECT_EQ(f.CP_Note().toString(), QStringLiteral("avant\r") + QString(10, u'=')
                                          + QStringLiteral(" X\r") + QString(10, u'-')
                                          + QStringLiteral("\tfin"));
}

// An imported one-line value can neither open a section nor separate blocks of the record file,
// whatever its separator runs, nor end a line; it is otherwise kept as the card gives it.
TEST(ContactRecord, OneLineValuesNeverSplitTheRecordFile)
{
    // Separator runs longer than what the record file keeps: 14 '=' and 50 '-'.
    const QString eq14(14, u'='), tirets50(50, u'-');
    Contact k;
    k.CompanyName = "Acme";
    k.FirstName = tirets50 + eq14;
    k.LastName = eq14 + tirets50 + "  Martin ";
    // Tab, CR LF and NUL in a one-line value: "a\tb\r\nc\0d" becomes "a b cd". The tab and the CR
    // LF pair each give one blank, and the NUL is dropped.
    k.JobTitle = "a\tb\r\nc" + QString(QChar(u'\0')) + "d";
    k.EmailAddresses = {eq14};
    // With default parameters the mobile's blanks, inner and outer, are kept as given.
    k.PhoneNumbers = {{"Work", tirets50}, {"Mobile", " 06  12 "}};
    // The second address is a run of 90 '-', which ends up as the second street item, shortened to
    // 10.
    k.Addresses = {Adr(tirets50 + "\n" + eq14, eq14, tirets50, eq14, tirets50),
                   Adr(QString(90, u'-'))};
    k.Note = "ligne 1\n" + eq14 + " suite";
    // A birth-date table of one null date, used by CreerTxtFiche for slot 0.
    QList<DateHeure> naiss = {DateHeure()};
    const Fiche f = FicheDeContact(k, "Acme", {}, 0);
    // Store::Item counts items from 1; item 2 of the street field below is the second address.
    EXPECT_EQ(Store::Item(f.CPPersEmail().toString(), 1).toString(), QString(QString(10, u'=')));
    EXPECT_EQ(Store::Item(f.CPPersPrenom().toString(), 1).toString(),
              QString(QString(10, u'-') + QString(10, u'=')));
    EXPECT_EQ(Store::Item(f.CPPersNom().toString(), 1).toString(),
              QString(QString(10, u'=') + QString(10, u'-') + "  Martin "));
    EXPECT_EQ(Store::Item(f.CPPersFnct().toString(), 1).toString(), QString("a b cd"));
    EXPECT_EQ(Store::Item(f.CPPersPort().toString(), 1).toString(), QString(" 06  12 "));
    EXPECT_EQ(Store::Item(f.CPEtsRue().toString(), 2).toString(), QString(QString(10, u'-')));

    // Written and read back, the entry is the same: no phantom establishment or person, the
    // notes stay the notes and no report appears.
    const QString texte = Store::CreerTxtFiche(f, naiss);
    QList<DateHeure> relues;
    Fiche relue = Store::LireFiche(texte, relues);
    // Name and date id are copied from f so that these two fields drop out of the comparison.
    relue.setCP_NomFich(f.CP_NomFich());
    relue.setCPPersDateId(f.CPPersDateId());
    testsupport::expectMemeFiche(relue, f);
    // Two addresses give two establishments, while the person stays single.
    EXPECT_EQ(Store::NbItems(relue.CPEtsNom().toString()), 2);
    EXPECT_EQ(Store::NbItems(relue.CPPersNom().toString()), 1);
    EXPECT_TRUE(relue.CP_Rapport().isEmpty());
}

// A birthday the record file cannot give back (a year before 1601, after 9999) is not stored,
// and said so; one it can is.
TEST(ContactRecord, ABirthdayTheFileCannotGiveBackIsNotStored)
{
    // garde: DateNaiss yields a date. perdue: NaissancePerdue reports it. The limits are
    // 1601-01-01, kept, and 1600-12-31, lost. A valid QDate is kept whatever its text says. Text
    // alone, such as "--0305", is reported lost. No date and no text is no loss.
    const struct
    {
        QDate date;
        QString texte;
        bool garde;
        bool perdue;
    } cas[] = {
        {QDate(1980, 3, 5), "19800305", true, false},
        {QDate(1601, 1, 1), "", true, false},
        {QDate(1700, 6, 1), "1700-06-01", true, false},
        {QDate(1500, 6, 1), "1500-06-01", false, true},
        {QDate(1600, 12, 31), "", false, true},
        {QDate(12, 5, 1), "0012-05-01", false, true},
        {QDate(10000, 1, 1), "", false, true},
        {QDate(), "--0305", false, true},
        {QDate(), "vers 1800", false, true},
        {QDate(), "", false, false},
    };
    for (const auto &c : cas) {
        // Labels each case's failures with its ISO date and text.
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + " " + c.texte.toStdString());
        Contact k;
        k.Birthday = c.date;
        k.BirthdayText = c.texte;
        // Each date kept is also written in each of the six date orders and read back to the same
        // day.
        EXPECT_EQ(!DateNaiss(k).isNull(), c.garde);
        EXPECT_EQ(NaissancePerdue(k), c.perdue);
        if (c.garde) {
            // Written in every date order and read back: the same day.
            for (int ordre = 0; ordre <= 5; ++ordre)
                EXPECT_EQ(Store::GetDateheure(Store::DateHeureToTxt(DateNaiss(k), ordre, 0),
                                              Store::DefPosJMA(ordre), true),
                          DateNaiss(k));
        }
    }
}

// What could not be read is named in one message: the files, then the group's contacts.
TEST(ContactRecord, WhatCouldNotBeReadIsNamedInOneMessage)
{
    // No unreadable file and a contact lacking nothing yields a null string, so no message.
    EXPECT_EQ(TexteIllisibles({}, {Contact()}), QString());
    Contact coupe;
    coupe.FirstName = "Max";
    coupe.LastName = "Mustermann";
    coupe.Incomplete = true;
    // Origin is the path the message quotes for a contact cut short.
    coupe.Origin = "/x/Cropped_2_1.vcf";
    Contact ancien;
    ancien.CompanyName = "Acme";
    // A date out of range is quoted in ISO form. A contact without a person's name is named by its
    // company, "Acme".
    ancien.Birthday = QDate(1600, 1, 2);
    Contact sansAnnee;
    sansAnnee.LastName = "Perreault";
    sansAnnee.BirthdayText = "--0203";
    // The header line comes first. Then the file messages, then the contacts in the order given,
    // each on its own " - " line.
    EXPECT_EQ(
        TexteIllisibles({"Le fichier “/x/a.vcf” n'a pas pu être lu."}, {coupe, ancien, sansAnnee}),
        QStringLiteral(
            "Certains contacts n'ont pas pu être lus entièrement :\n"
            " - Le fichier “/x/a.vcf” n'a pas pu être lu.\n"
            " - Le contact “Max Mustermann” du fichier “/x/Cropped_2_1.vcf” s'arrête avant sa fin "
            ": "
            "seul ce qui précède a été importé.\n"
            " - La date de naissance “1600-01-02” du contact “Acme” n'a pas pu être enregistrée.\n"
            " - La date de naissance “--0203” du contact “Perreault” n'a pas pu être "
            "enregistrée."));

    // kLignesIllisibles + 5 contacts give kLignesIllisibles contact lines plus one "… et 5
    // autres." line: kLignesIllisibles + 1 separators.
    QList<Contact> beaucoup(kLignesIllisibles + 5, coupe);
    const QString t = TexteIllisibles({}, beaucoup);
    EXPECT_EQ(t.count(QStringLiteral("\n - ")), kLignesIllisibles + 1);
    EXPECT_TRUE(t.endsWith(QStringLiteral("\n - … et 5 autres.")));
}

// Slashes, backslashes, tabs, CR and LF are removed, and blank runs are squeezed and trimmed. A
// name left as "." or ".." becomes empty, while "..." stays. The emoji counts as one character: 59
// x plus it make the 60 kept, and only "yz" is cut.
TEST(RecordName, Cleaning)
{
    const QString emoji = QStringLiteral("\U0001F600");
    const struct
    {
        QString in, out;
    } cases[] = {
        {"Acme", "Acme"},
        {"  Acme   SA  ", "Acme SA"},
        {"a/b\\c\td", "abcd"},
        {"../../etc/passwd", "....etcpasswd"},
        {"Acme\r\nSA", "AcmeSA"},
        {"", ""},
        {"   ", ""},
        {".", ""},
        {"..", ""},
        {"/..", ""},
        {" . ", ""},
        {"...", "..."},
        {QString(70, u'x'), QString(60, u'x')},
        {QString(59, u'x') + emoji + "yz", QString(59, u'x') + emoji},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NomDeSociete(c.in), c.out) << qPrintable(c.in);
}

// The name is cut so that name plus " ~n" fits in 60. 60 x with n 1 keep 57 x and " ~1". With n
// 999 they keep 55 x and " ~999". A cut ending on a blank drops it: 56 x + " abc" gives 56 x + "
// ~12". The emoji counts as one.
TEST(RecordName, Numbered)
{
    const QString emoji = QStringLiteral("\U0001F600");
    const struct
    {
        QString nom;
        int n;
        QString out;
    } cases[] = {
        {"Acme", 1, "Acme ~1"},
        {"Acme", 999, "Acme ~999"},
        {"##Imp", 2, "##Imp ~2"},
        {QString(60, u'x'), 1, QString(57, u'x') + " ~1"},
        {QString(60, u'x'), 999, QString(55, u'x') + " ~999"},
        {QString(56, u'x') + " abc", 12, QString(56, u'x') + " ~12"}, // no double blank at the cut
        {QString(56, u'x') + emoji + "abc", 1, QString(56, u'x') + emoji + " ~1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NomNumerote(c.nom, c.n), c.out) << qPrintable(c.nom) << ' ' << c.n;
}

// NomAffiche joins first and last name with one blank, and adds none when either is empty.
TEST(RecordName, DisplayNameOfAContactWithoutCompany)
{
    const struct
    {
        QString prenom, nom, out;
    } cases[] = {{"Anaïs", "Côté", "Anaïs Côté"},
                 {"Anaïs", "", "Anaïs"},
                 {"", "Côté", "Côté"},
                 {"", "", ""}};
    for (const auto &c : cases) {
        Contact k;
        k.FirstName = c.prenom;
        k.LastName = c.nom;
        EXPECT_EQ(NomAffiche(k), c.out);
    }
}

} // namespace tst_contactrecord

// A contact becomes a record entry: every field, addresses, phones, e-mail, birth date, and the
// cleaning of names and single-line values.

#include "faketarget.h"
#include "import/contactrecord.h"

#include <gtest/gtest.h>

using namespace ImpFiches;

namespace {

ContactAddress Adr(const QString &rue, const QString &etat = {}, const QString &cp = {},
                   const QString &ville = {}, const QString &pays = {})
{
    return ContactAddress{rue, etat, cp, ville, pays};
}

} // namespace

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
    const ParamsImport p{"Pr", "3★", 2, false};

    const Fiche f = FicheDeContact(c, "Acme", p, 7);
    EXPECT_EQ(f.CP_CodeClient, "");
    EXPECT_EQ(f.CP_Type, "Pr");
    EXPECT_EQ(f.CP_Rang, "3★");
    EXPECT_EQ(f.CP_SiteWeb, "");
    EXPECT_EQ(f.CP_IdCodeAcces, ":");
    EXPECT_EQ(f.CP_NoFormDate, 2);
    EXPECT_EQ(f.CP_Marque, "");
    EXPECT_EQ(f.CPEtsNom, "\tAcme");
    EXPECT_EQ(f.CPEtsRue, "\t12 rue Haute");
    EXPECT_EQ(f.CPEtsRuZip, "\tBâtiment B IdF");
    EXPECT_EQ(f.CPEtsCodePost, "\t75001");
    EXPECT_EQ(f.CPEtsVille, "\tParis");
    EXPECT_EQ(f.CPEtsPays, "\tFrance");
    EXPECT_EQ(f.CPPersFnct, "\tGérant");
    EXPECT_EQ(f.CPPersPrenom, "\tAnaïs");
    EXPECT_EQ(f.CPPersNom, "\tCôté");
    EXPECT_EQ(f.CPPersTel, "\t01 23 45 67 89");
    EXPECT_EQ(f.CPPersPort, "\t06 11 22 33 44");
    EXPECT_EQ(f.CPPersEmail, "\ta@acme.fr");
    EXPECT_EQ(f.CPPersDateId, "\t7");
    EXPECT_EQ(f.CP_Note, "ligne 1\rligne 2");
    EXPECT_EQ(f.CP_Rapport, "");
    EXPECT_EQ(f.CP_ChiAff, "");
    EXPECT_EQ(f.CP_NomFich, "Acme");
    EXPECT_TRUE(f.CP_DateModif.isNull());
    EXPECT_TRUE(f.NomFichDisque.isEmpty());
    EXPECT_EQ(DateNaiss(c), DateHeure(QDate(1980, 3, 5), QTime(12, 0)));
}

TEST(ContactRecord, Addresses)
{
    const struct
    {
        const char *what;
        QList<ContactAddress> adr;
        QString noms, rue, rue2, cp, ville, pays;
    } cases[] = {
        {"none: one empty establishment", {}, "\tX", "\t", "\t", "\t", "\t", "\t"},
        {"three: numbered names",
         {Adr("a", "", "1", "V1", "P1"), Adr("b", "", "2", "V2", "P2"), Adr("c", "", "3", "V3", "P3")},
         "\tX\tX '2\tX '3", "\ta\tb\tc", "\t\t\t", "\t1\t2\t3", "\tV1\tV2\tV3", "\tP1\tP2\tP3"},
        {"three lines: the third is lost", {Adr("l1\nl2\nl3")}, "\tX", "\tl1", "\tl2", "\t", "\t", "\t"},
        {"three lines and a state", {Adr("l1\nl2\nl3", "CA")}, "\tX", "\tl1", "\tl2 CA", "\t", "\t", "\t"},
        {"one line and a state", {Adr("l1", "CA")}, "\tX", "\tl1", "\tCA", "\t", "\t", "\t"},
        {"CR is not this system's line end: one line, made a blank", {Adr("l1\rl2")}, "\tX",
         "\tl1 l2", "\t", "\t", "\t", "\t"},
        {"TAB inside values becomes a blank", {Adr("a\tb", "", "7\t5", "Pa\tris", "Fr\nance")}, "\tX",
         "\ta b", "\t", "\t7 5", "\tPa ris", "\tFr ance"},
    };
    for (const auto &c : cases) {
        Contact k;
        k.Addresses = c.adr;
        const Fiche f = FicheDeContact(k, "X", {}, 0);
        EXPECT_EQ(f.CPEtsNom, c.noms) << c.what;
        EXPECT_EQ(f.CPEtsRue, c.rue) << c.what;
        EXPECT_EQ(f.CPEtsRuZip, c.rue2) << c.what;
        EXPECT_EQ(f.CPEtsCodePost, c.cp) << c.what;
        EXPECT_EQ(f.CPEtsVille, c.ville) << c.what;
        EXPECT_EQ(f.CPEtsPays, c.pays) << c.what;
    }
}

TEST(ContactRecord, Phones)
{
    const struct
    {
        const char *what;
        QList<ContactPhone> tel;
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
        {"home, work, mobile", {{"Home", "1"}, {"Work", "2"}, {"Mobile", "3"}}, false, "\t2", "\t3"},
        {"blanks kept", {{"Work", "01 23 45"}}, false, "\t01 23 45", "\t"},
        {"blanks removed", {{"Work", "01 23 45"}, {"Mobile", " 06 1 "}}, true, "\t012345", "\t061"},
    };
    for (const auto &c : cases) {
        Contact k;
        k.PhoneNumbers = c.tel;
        ParamsImport p;
        p.pasEspTel = c.pasEsp;
        const Fiche f = FicheDeContact(k, "X", p, 0);
        EXPECT_EQ(f.CPPersTel, c.fixe) << c.what;
        EXPECT_EQ(f.CPPersPort, c.port) << c.what;
    }
}

TEST(ContactRecord, EmailAndBirthDate)
{
    Contact k;
    Fiche f = FicheDeContact(k, "X", {}, 0);
    EXPECT_EQ(f.CPPersEmail, "\t");
    EXPECT_TRUE(DateNaiss(k).isNull());
    EXPECT_EQ(f.CPPersDateId, "\t0");
    k.EmailAddresses = {"premier@x.fr", "second@x.fr"};
    f = FicheDeContact(k, "X", {}, 12345);
    EXPECT_EQ(f.CPPersEmail, "\tpremier@x.fr");
    EXPECT_EQ(f.CPPersDateId, "\t12345");
}

TEST(ContactRecord, NoteNeverSplitsTheRecordFile)
{
    Contact k;
    k.Note = QStringLiteral("avant\n") + QString(14, u'=') + QStringLiteral(" X\r\n") + QString(50, u'-')
             + QStringLiteral("\tfin\r\r");
    const Fiche f = FicheDeContact(k, "X", {}, 0);
    EXPECT_EQ(f.CP_Note, QStringLiteral("avant\r") + QString(10, u'=') + QStringLiteral(" X\r")
                             + QString(10, u'-') + QStringLiteral("\tfin"));
}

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

TEST(RecordName, DisplayNameOfAContactWithoutCompany)
{
    const struct
    {
        QString prenom, nom, out;
    } cases[] = {{"Anaïs", "Côté", "Anaïs Côté"}, {"Anaïs", "", "Anaïs"}, {"", "Côté", "Côté"}, {"", "", ""}};
    for (const auto &c : cases) {
        Contact k;
        k.FirstName = c.prenom;
        k.LastName = c.nom;
        EXPECT_EQ(NomAffiche(k), c.out);
    }
}

// The vCard reader on the shapes of files Linux address books export, and the folder of vCard
// files as an address book.

#include "faketarget.h"
#include "import/vcard.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

Contact Un(const QByteArray &data)
{
    const QList<VCard::Card> cards = VCard::Parse(data);
    EXPECT_EQ(cards.size(), 1);
    return cards.isEmpty() ? Contact() : cards.first().contact;
}

void Ecrire(const QString &chemin, const QByteArray &data)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

TEST(VCard, Version40AsEvolutionAndGnomeContactsWriteIt)
{
    const Contact c = Un("BEGIN:VCARD\r\n"
                         "VERSION:4.0\r\n"
                         "FN:Anaïs Côté\r\n"
                         "N:Côté;Anaïs;;;\r\n"
                         "ORG:Atelier Dumont;Ventes\r\n"
                         "TITLE:Gérante\r\n"
                         "ADR;TYPE=work:;Bât. B;12 rue Haute;Lyon;Rhône;69001;France\r\n"
                         "TEL;VALUE=uri;TYPE=\"voice,cell\":tel:+33-6-11-22-33-44\r\n"
                         "TEL;VALUE=uri;TYPE=work:tel:+33-4-72-00-00-00\r\n"
                         "EMAIL;TYPE=home:perso@exemple.fr\r\n"
                         "EMAIL;PREF=1:anais@dumont.fr\r\n"
                         "BDAY:19800305\r\n"
                         "NOTE:Première ligne\\nSeconde\\, avec virgule\\; et point-virgule\r\n"
                         "CATEGORIES:Zz_Quellora,Clients\r\n"
                         "END:VCARD\r\n");
    EXPECT_EQ(c.CompanyName, "Atelier Dumont");
    EXPECT_EQ(c.FirstName, "Anaïs");
    EXPECT_EQ(c.LastName, "Côté");
    EXPECT_EQ(c.JobTitle, "Gérante");
    ASSERT_EQ(c.Addresses.size(), 1);
    EXPECT_EQ(c.Addresses[0].StreetAddress, "12 rue Haute\nBât. B");
    EXPECT_EQ(c.Addresses[0].City, "Lyon");
    EXPECT_EQ(c.Addresses[0].State, "Rhône");
    EXPECT_EQ(c.Addresses[0].Zip, "69001");
    EXPECT_EQ(c.Addresses[0].Country, "France");
    ASSERT_EQ(c.PhoneNumbers.size(), 2);
    EXPECT_EQ(c.PhoneNumbers[0].Label, "Mobile");
    EXPECT_EQ(c.PhoneNumbers[0].Value, "+33-6-11-22-33-44");
    EXPECT_EQ(c.PhoneNumbers[1].Label, "Work");
    EXPECT_EQ(c.EmailAddresses, (QStringList{"anais@dumont.fr", "perso@exemple.fr"}));
    EXPECT_EQ(c.Birthday, QDate(1980, 3, 5));
    EXPECT_EQ(c.Note, "Première ligne\nSeconde, avec virgule; et point-virgule");
    EXPECT_EQ(VCard::Parse("BEGIN:VCARD\nCATEGORIES:Zz_Quellora,Clients\nEND:VCARD\n").first().categories,
              (QStringList{"Zz_Quellora", "Clients"}));
}

TEST(VCard, Version30FoldedLinesAndParameters)
{
    // KAddressBook and Thunderbird fold long lines at 75 bytes, even inside a character.
    const QByteArray nom = "Société Générale des Établissements";
    const QByteArray pli = nom.left(7) + "\r\n " + nom.mid(7); // "Soci\xC3" | "\xA9t..."
    const Contact c = Un("BEGIN:VCARD\nVERSION:3.0\nN:Martin;Paul\nORG:" + pli
                         + "\nTEL;TYPE=WORK,VOICE:01 23 45 67 89\nTEL;TYPE=CELL:06 00 00 00 00\n"
                           "EMAIL;TYPE=INTERNET,PREF:paul@sg.fr\nEMAIL;TYPE=INTERNET:autre@sg.fr\n"
                           "item1.ADR;TYPE=HOME:;;1 place\\nEscalier C;Paris;;75002;France\n"
                           "BDAY:1975-12-31\n"
                           "NOTE:une note qui continue\n\t sur une ligne pliée par une tabulation\n"
                           "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ==\nEND:VCARD\n");
    EXPECT_EQ(c.CompanyName, QString::fromUtf8(nom));
    EXPECT_EQ(c.LastName, "Martin");
    EXPECT_EQ(c.FirstName, "Paul");
    ASSERT_EQ(c.PhoneNumbers.size(), 2);
    EXPECT_EQ(c.PhoneNumbers[0].Label, "Work");
    EXPECT_EQ(c.PhoneNumbers[1].Label, "Mobile");
    EXPECT_EQ(c.EmailAddresses.first(), "paul@sg.fr");
    ASSERT_EQ(c.Addresses.size(), 1);
    EXPECT_EQ(c.Addresses[0].StreetAddress, "1 place\nEscalier C");
    EXPECT_EQ(c.Birthday, QDate(1975, 12, 31));
    EXPECT_EQ(c.Note, "une note qui continue sur une ligne pliée par une tabulation");
}

TEST(VCard, Version21QuotedPrintableAndCharsets)
{
    // Old phone and Outlook exports: bare types, quoted-printable with soft line breaks, a
    // Latin-1 charset.
    const Contact c = Un("BEGIN:VCARD\r\nVERSION:2.1\r\n"
                         "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Lef=E8vre;Ren=E9\r\n"
                         "ORG;CHARSET=UTF-8;QUOTED-PRINTABLE:Caf=C3=A9 de la Gare=\r\n"
                         " et du Port\r\n"
                         "TEL;HOME;VOICE:04 00 00 00 00\r\n"
                         "TEL;CELL:07 00 00 00 00\r\n"
                         "NOTE;ENCODING=QUOTED-PRINTABLE:ligne 1=0D=0Aligne 2=\r\n"
                         "=3D fin\r\n"
                         "END:VCARD\r\n");
    EXPECT_EQ(c.LastName, "Lefèvre");
    EXPECT_EQ(c.FirstName, "René");
    EXPECT_EQ(c.CompanyName, "Café de la Gare et du Port");
    ASSERT_EQ(c.PhoneNumbers.size(), 2);
    EXPECT_EQ(c.PhoneNumbers[0].Label, "Home");
    EXPECT_EQ(c.PhoneNumbers[1].Label, "Mobile");
    EXPECT_EQ(c.Note, "ligne 1\r\nligne 2= fin");
}

TEST(VCard, ShapesThatMustNotConfuseTheReader)
{
    const struct
    {
        const char *what;
        QByteArray data;
        int cards;
        QString company, last;
        QDate bday;
    } cases[] = {
        {"two cards, LF only", "BEGIN:VCARD\nORG:A\nEND:VCARD\nBEGIN:VCARD\nORG:B\nEND:VCARD\n", 2, "A", "", {}},
        {"byte-order mark, lower-case names", "\xEF\xBB\xBF" "begin:vcard\norg:A\nfn:Jean\nend:vcard", 1, "A", "Jean", {}},
        {"Windows-1252 without charset", "BEGIN:VCARD\nORG:Soci\xE9t\xE9\nEND:VCARD\n", 1, "Société", "", {}},
        {"birthday without a year is none", "BEGIN:VCARD\nBDAY:--0305\nEND:VCARD\n", 1, "", "", {}},
        {"birthday with a time", "BEGIN:VCARD\nBDAY:1990-01-02T00:00:00Z\nEND:VCARD\n", 1, "", "", QDate(1990, 1, 2)},
        {"birthday that is no date", "BEGIN:VCARD\nBDAY:circa 1800\nEND:VCARD\n", 1, "", "", {}},
        {"a card inside a card (2.1 AGENT) is not a contact",
         "BEGIN:VCARD\nORG:A\nAGENT:\nBEGIN:VCARD\nORG:B\nEND:VCARD\nEND:VCARD\n", 1, "A", "", {}},
        {"quoted parameter value holding ':' and ';'",
         "BEGIN:VCARD\nORG;X-X=\"a:b;c\":A\nEND:VCARD\n", 1, "A", "", {}},
        {"escaped ';' in the company", "BEGIN:VCARD\nORG:A\\; B;Service\nEND:VCARD\n", 1, "A; B", "", {}},
        {"no END: the card is not taken", "BEGIN:VCARD\nORG:A\n", 0, "", "", {}},
        {"nothing", "", 0, "", "", {}},
        {"lines without ':'", "BEGIN:VCARD\ngarbage\n:\nORG:A\nEND:VCARD", 1, "A", "", {}},
    };
    for (const auto &c : cases) {
        const QList<VCard::Card> cards = VCard::Parse(c.data);
        ASSERT_EQ(cards.size(), c.cards) << c.what;
        if (cards.isEmpty())
            continue;
        EXPECT_EQ(cards.first().contact.CompanyName, c.company) << c.what;
        EXPECT_EQ(cards.first().contact.LastName, c.last) << c.what;
        EXPECT_EQ(cards.first().contact.Birthday, c.bday) << c.what;
    }
}

TEST(VCard, MutatedInputsNeverCrash)
{
    // A quick fuzz: real-world cards cut, spliced and sprinkled with the bytes that matter to
    // the reader. It must always end, whatever it reads.
    const QByteArray graines[] = {
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Lef=E8vre;Ren=E9\r\n"
        "ORG;QUOTED-PRINTABLE:A=\r\n B\r\nEND:VCARD\r\n",
        "BEGIN:VCARD\nVERSION:4.0\nADR;TYPE=\"a,b\":;;r\\nr;v;;1;p\nTEL;VALUE=uri:tel:1\nBDAY:19800305\n"
        "CATEGORIES:Zz_Quellora,X\\,Y\nEND:VCARD\n",
    };
    const char speciaux[] = {'\r', '\n', ' ', '\t', ':', ';', ',', '=', '"', '\\', '.', '\xC3', '\xA9', '\0'};
    QRandomGenerator rng(20261212);
    int total = 0;
    for (int i = 0; i < 3000; ++i) {
        QByteArray d = graines[rng.bounded(2)];
        const int n = rng.bounded(1, 12);
        for (int k = 0; k < n; ++k) {
            const int pos = rng.bounded(int(d.size()) + 1);
            switch (rng.bounded(4)) {
            case 0: d.insert(pos, speciaux[rng.bounded(int(sizeof speciaux))]); break;
            case 1: d.remove(pos, rng.bounded(1, 8)); break;
            case 2: d.insert(pos, graines[rng.bounded(2)].mid(rng.bounded(40), rng.bounded(30))); break;
            default: if (pos < d.size()) d[pos] = char(rng.bounded(256)); break;
            }
        }
        total += int(VCard::Parse(d).size());
    }
    EXPECT_GE(total, 0);
}

TEST(VCardFolder, SubFoldersAndCategoriesAreGroups)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir d(dir.path());
    ASSERT_TRUE(d.mkdir("Zz_Quellora"));
    ASSERT_TRUE(d.mkdir("Amis"));
    Ecrire(d.filePath("Zz_Quellora/b.vcf"), "BEGIN:VCARD\nORG:B\nEND:VCARD\n");
    Ecrire(d.filePath("Zz_Quellora/a.VCF"), "BEGIN:VCARD\nORG:A1\nEND:VCARD\nBEGIN:VCARD\nORG:A2\nCATEGORIES:Amis\nEND:VCARD\n");
    Ecrire(d.filePath("Zz_Quellora/notes.txt"), "BEGIN:VCARD\nORG:pas une carte\nEND:VCARD\n");
    Ecrire(d.filePath("tous.vcf"), "BEGIN:VCARD\nORG:C\nCATEGORIES:Zz_Quellora,Fournisseurs\nEND:VCARD\n"
                                   "BEGIN:VCARD\nORG:D\nEND:VCARD\n");

    const QList<ContactGroup> g = VCardFolderAddressBook(dir.path()).Groups();
    QStringList noms;
    for (const ContactGroup &x : g)
        noms << x.Name;
    EXPECT_EQ(noms, (QStringList{"Amis", "Zz_Quellora", "Fournisseurs"}));
    const auto societes = [](const ContactGroup &x) {
        QStringList s;
        for (const Contact &c : x.Contacts)
            s << c.CompanyName;
        return s;
    };
    EXPECT_EQ(societes(g[0]), QStringList{"A2"});
    EXPECT_EQ(societes(g[1]), (QStringList{"A1", "A2", "B", "C"}));
    EXPECT_EQ(societes(g[2]), QStringList{"C"});

    EXPECT_TRUE(VCardFolderAddressBook(dir.filePath("absent")).Groups().isEmpty());
    EXPECT_TRUE(VCardFolderAddressBook(QString()).Groups().isEmpty());
}

// The vCard reader on the shapes of files Linux address books export, and the folder of vCard
// files as an address book.

#include "corpusvcard.h"
#include "faketarget.h"
#include "import/vcard.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace tst_vcard {

namespace {

Contact Un(const QByteArray &data)
{
    const QList<VCard::Card> cards = VCard::Parse(data);
    // EXPECT rather than ASSERT: GoogleTest's ASSERT macros return void, so they cannot be used in
    // a function that returns a value.
    EXPECT_EQ(cards.size(), 1);
    return cards.isEmpty() ? Contact() : cards.first().contact;
}

// ASSERT_TRUE inside this void helper only leaves the helper on failure; the calling test goes on
// running.
void Ecrire(const QString &chemin, const QByteArray &data)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // QFile closes itself when f goes out of scope, so the bytes are on disk before the caller
    // reads the folder.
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
    // ADR components are post-office box; extended; street; city; region; zip; country. The street
    // is written first and the extended part follows after a newline.
    EXPECT_EQ(c.Addresses[0].StreetAddress, "12 rue Haute\nBât. B");
    EXPECT_EQ(c.Addresses[0].City, "Lyon");
    EXPECT_EQ(c.Addresses[0].State, "Rhône");
    EXPECT_EQ(c.Addresses[0].Zip, "69001");
    EXPECT_EQ(c.Addresses[0].Country, "France");
    ASSERT_EQ(c.PhoneNumbers.size(), 2);
    EXPECT_EQ(c.PhoneNumbers[0].Label, "Mobile");
    // With VALUE=uri the "tel:" scheme is stripped, and the quoted list "voice,cell" maps to the
    // Mobile label.
    EXPECT_EQ(c.PhoneNumbers[0].Value, "+33-6-11-22-33-44");
    EXPECT_EQ(c.PhoneNumbers[1].Label, "Work");
    // The PREF=1 address is put first even though the card lists it second.
    EXPECT_EQ(c.EmailAddresses, (QStringList{"anais@dumont.fr", "perso@exemple.fr"}));
    EXPECT_EQ(c.Birthday, QDate(1980, 3, 5));
    EXPECT_EQ(c.Note, "Première ligne\nSeconde, avec virgule; et point-virgule");
    // Categories are kept on the Card, not on the Contact. A bare-LF card with no VERSION still
    // yields them, in their written order.
    EXPECT_EQ(
        VCard::Parse("BEGIN:VCARD\nCATEGORIES:Zz_Quellora,Clients\nEND:VCARD\n").first().categories,
        (QStringList{"Zz_Quellora", "Clients"}));
}

TEST(VCard, Version30FoldedLinesAndParameters)
{
    // KAddressBook and Thunderbird fold long lines at 75 bytes, even inside a character.
    const QByteArray nom = "Société Générale des Établissements";
    // The fold is a CRLF followed by one space; the reader drops both and joins the two halves
    // byte for byte, so the name decodes whole.
    const QByteArray pli = nom.left(7) + "\r\n " + nom.mid(7); // "Soci\xC3" | "\xA9t..."
    // This card mixes several 3.0 features: LF-only line ends, comma-separated TYPE lists, PREF
    // given as a bare type value, an "item1." group prefix before ADR, and a base64 PHOTO that no
    // check here reads.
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
    // Only the fold's line break and its single tab are removed; the space after the tab stays.
    // That is how "continue\n\t sur" becomes "continue sur".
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
    // Bare 2.1 types such as HOME and CELL map to the same labels as TYPE= values do.
    EXPECT_EQ(c.PhoneNumbers[0].Label, "Home");
    EXPECT_EQ(c.PhoneNumbers[1].Label, "Mobile");
    // The encoded =0D=0A stays in the note as CRLF. After the soft break, =3D decodes to '=',
    // giving "ligne 2= fin".
    EXPECT_EQ(c.Note, "ligne 1\r\nligne 2= fin");
}

TEST(VCard, ShapesThatMustNotConfuseTheReader)
{
    // Each row gives a label for the failure message, the input bytes, the expected card count,
    // and the company, last name and birthday of the first card.
    const struct
    {
        const char *what;
        QByteArray data;
        int cards;
        QString company, last;
        QDate bday;
    } cases[] = {
        {"two cards, LF only",
         "BEGIN:VCARD\nORG:A\nEND:VCARD\nBEGIN:VCARD\nORG:B\nEND:VCARD\n",
         2,
         "A",
         "",
         {}},
        {"byte-order mark, lower-case names",
         "\xEF\xBB\xBF"
         "begin:vcard\norg:A\nfn:Jean\nend:vcard",
         1,
         "A",
         "Jean",
         {}},
        {"Windows-1252 without charset",
         "BEGIN:VCARD\nORG:Soci\xE9t\xE9\nEND:VCARD\n",
         1,
         "Société",
         "",
         {}},
        {"birthday without a year is none", "BEGIN:VCARD\nBDAY:--0305\nEND:VCARD\n", 1, "", "", {}},
        {"birthday with a time", "BEGIN:VCARD\nBDAY:1990-01-02T00:00:00Z\nEND:VCARD\n", 1, "", "",
         QDate(1990, 1, 2)},
        {"birthday that is no date", "BEGIN:VCARD\nBDAY:circa 1800\nEND:VCARD\n", 1, "", "", {}},
        {"a card inside a card (2.1 AGENT) is not a contact",
         "BEGIN:VCARD\nORG:A\nAGENT:\nBEGIN:VCARD\nORG:B\nEND:VCARD\nEND:VCARD\n",
         1,
         "A",
         "",
         {}},
        {"quoted parameter value holding ':' and ';'",
         "BEGIN:VCARD\nORG;X-X=\"a:b;c\":A\nEND:VCARD\n",
         1,
         "A",
         "",
         {}},
        {"escaped ';' in the company",
         "BEGIN:VCARD\nORG:A\\; B;Service\nEND:VCARD\n",
         1,
         "A; B",
         "",
         {}},
        {"no END: the card is kept with what was read", "BEGIN:VCARD\nORG:A\n", 1, "A", "", {}},
        {"nothing", "", 0, "", "", {}},
        {"lines without ':'", "BEGIN:VCARD\ngarbage\n:\nORG:A\nEND:VCARD", 1, "A", "", {}},
    };
    // In the row with fn but no N, the FN value is expected in LastName. An escaped "\;" stays in
    // the company, and only the part before the first unescaped ';' is kept.
    for (const auto &c : cases) {
        const QList<VCard::Card> cards = VCard::Parse(c.data);
        // ASSERT stops the loop at the first count mismatch, because the checks below index the
        // first card.
        ASSERT_EQ(cards.size(), c.cards) << c.what;
        if (cards.isEmpty())
            continue;
        EXPECT_EQ(cards.first().contact.CompanyName, c.company) << c.what;
        EXPECT_EQ(cards.first().contact.LastName, c.last) << c.what;
        EXPECT_EQ(cards.first().contact.Birthday, c.bday) << c.what;
    }
}

// A file that ends inside a card, or a card that begins before the one before ended, keeps what
// was read of it, marked: a file cut short loses no contact in silence.
TEST(VCard, ACardCutShortIsKeptAndMarked)
{
    // The input ends inside a quoted-printable value on a soft break. What was decoded, "début",
    // is kept, and the card is marked Incomplete.
    QList<VCard::Card> cards =
        VCard::Parse("BEGIN:VCARD\nN:Martin;Paul\nORG:A\nNOTE;QUOTED-PRINTABLE:d=C3=A9but=\n");
    ASSERT_EQ(cards.size(), 1);
    EXPECT_TRUE(cards[0].contact.Incomplete);
    EXPECT_EQ(cards[0].contact.LastName, "Martin");
    EXPECT_EQ(cards[0].contact.Note, "début");

    // A BEGIN while a card is still open closes that card as Incomplete. The second card, which
    // has its END, is not marked.
    cards = VCard::Parse("BEGIN:VCARD\nORG:A\nBEGIN:VCARD\nORG:B\nEND:VCARD\n");
    ASSERT_EQ(cards.size(), 2);
    EXPECT_TRUE(cards[0].contact.Incomplete);
    EXPECT_EQ(cards[0].contact.CompanyName, "A");
    EXPECT_FALSE(cards[1].contact.Incomplete);
    EXPECT_EQ(cards[1].contact.CompanyName, "B");

    // An agent's card (2.1) is still no contact.
    cards = VCard::Parse("BEGIN:VCARD\nORG:A\nAGENT:\nBEGIN:VCARD\nORG:B\nEND:VCARD\nEND:VCARD\n");
    ASSERT_EQ(cards.size(), 1);
    EXPECT_FALSE(cards[0].contact.Incomplete);

    // A card holding only BEGIN and VERSION is still returned, with empty fields and marked
    // Incomplete.
    cards = VCard::Parse("BEGIN:VCARD\nVERSION:2.1\n");
    ASSERT_EQ(cards.size(), 1);
    EXPECT_TRUE(cards[0].contact.Incomplete);
    EXPECT_TRUE(cards[0].contact.LastName.isEmpty());
}

// Files of Windows programs: UTF-16 (with or without its mark) and UTF-32 are read as text.
TEST(VCard, Utf16AndUtf32FilesAreText)
{
    // The emoji lies outside the Basic Multilingual Plane, so it needs a surrogate pair in UTF-16.
    // The CHARSET parameter must be ignored in the UTF-16 and UTF-32 rows.
    const QString carte = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Nüßlebaum;Sören\r\n"
                                         "ORG;CHARSET=Windows-1252:Société 😀\r\nEND:VCARD\r\n");
    const struct
    {
        const char *quoi;
        QByteArray octets;
    } cas[] = {
        {"UTF-16 LE with its mark",
         "\xFF\xFE" + QStringEncoder(QStringEncoder::Utf16LE).encode(carte)},
        {"UTF-16 BE with its mark",
         "\xFE\xFF" + QStringEncoder(QStringEncoder::Utf16BE).encode(carte)},
        {"UTF-16 LE without a mark", QStringEncoder(QStringEncoder::Utf16LE).encode(carte)},
        {"UTF-16 BE without a mark", QStringEncoder(QStringEncoder::Utf16BE).encode(carte)},
        {"UTF-32 LE with its mark",
         QByteArray("\xFF\xFE\0\0", 4) + QStringEncoder(QStringEncoder::Utf32LE).encode(carte)},
        {"UTF-32 BE with its mark",
         QByteArray("\0\0\xFE\xFF", 4) + QStringEncoder(QStringEncoder::Utf32BE).encode(carte)},
        // A charset named in a UTF-8 file is the value's: only UTF-16 and 32 files ignore it.
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF" + QString(carte).remove(QStringLiteral(";CHARSET=Windows-1252")).toUtf8()},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        const Contact k = Un(c.octets);
        EXPECT_EQ(k.LastName, QStringLiteral("Nüßlebaum"));
        EXPECT_EQ(k.FirstName, QStringLiteral("Sören"));
        EXPECT_EQ(k.CompanyName, QStringLiteral("Société 😀"));
    }
    // SansTexte is what the corpus test uses to excuse a file that yields no card. It must be true
    // for a lone UTF-8 mark or a mark followed by blanks, and false as soon as any letter appears.
    EXPECT_TRUE(VCard::SansTexte("\xEF\xBB\xBF"));
    EXPECT_TRUE(VCard::SansTexte("\xFF\xFE \0\r\0\n\0"));
    EXPECT_FALSE(VCard::SansTexte("x"));
}

// Names written by old Windows programs in their code page, without a CHARSET: read in the code
// page another value of the file names, else in the one they read most like.
TEST(VCard, CodePagesWithoutACharsetAreRecognised)
{
    const struct
    {
        const char *codePage;
        QString nom, prenom;
    } cas[] = {
        {"windows-1252", QStringLiteral("Nüßlebaum"), QStringLiteral("Sören Täve")},
        {"windows-1252", QStringLiteral("Société Générale"), QStringLiteral("Élodie")},
        {"windows-1250", QStringLiteral("Łódź"), QStringLiteral("Małgorzata")},
        {"windows-1251", QStringLiteral("Кличко"), QStringLiteral("Віталій")},
        {"windows-1251", QStringLiteral("Петров"), QStringLiteral("Иван")},
        {"windows-1253", QStringLiteral("Παπαθανασίου"), QStringLiteral("Ευάγγελος")},
        {"windows-1255", QStringLiteral("קישון"), QStringLiteral("אפרים")},
        {"windows-1255", QStringLiteral("שלום"), QStringLiteral("דוד")},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(testing::Message() << c.codePage << " " << c.nom.toStdString());
        // Encoders are looked up by name, so the ASSERT fails the row if this Qt build lacks the
        // code page.
        QStringEncoder enc(c.codePage);
        ASSERT_TRUE(enc.isValid());
        const QByteArray n = enc.encode(c.nom), p = enc.encode(c.prenom);
        // FN repeats the name in the same code page, so the reader sees the same non-ASCII bytes
        // more than once.
        const QByteArray fn = enc.encode(c.prenom + u' ' + c.nom);
        const Contact k = Un("BEGIN:VCARD\r\nVERSION:2.1\r\nFN:" + fn + "\r\nN:" + n + ";" + p
                             + "\r\nEND:VCARD\r\n");
        EXPECT_EQ(k.LastName, c.nom);
        EXPECT_EQ(k.FirstName, c.prenom);
        // A charset another value names wins over the guess.
        const Contact h = Un("BEGIN:VCARD\r\nN:" + n + ";" + p + "\r\nLABEL;CHARSET=" + c.codePage
                             + ";QUOTED-PRINTABLE:x\r\nEND:VCARD\r\n");
        EXPECT_EQ(h.LastName, c.nom);
    }
}

TEST(VCard, MutatedInputsNeverCrash)
{
    // A quick fuzz: real-world cards cut, spliced and sprinkled with the bytes that matter to
    // the reader. It must always end, whatever it reads.
    const QByteArray graines[] = {
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Lef=E8vre;"
        "Ren=E9\r\n"
        "ORG;QUOTED-PRINTABLE:A=\r\n B\r\nEND:VCARD\r\n",
        "BEGIN:VCARD\nVERSION:4.0\nADR;TYPE=\"a,b\":;;r\\nr;v;;1;p\nTEL;VALUE=uri:tel:1\nBDAY:"
        "19800305\n"
        "CATEGORIES:Zz_Quellora,X\\,Y\nEND:VCARD\n",
        // Names in a code page without a charset, and a card cut short.
        "BEGIN:VCARD\r\nN:\xCA\xEB\xE8\xF7\xEA\xEE;\xC2\xB3\xF2\xE0\xEB\xB3\xE9\r\nFN:"
        "\xE0\xF4\xF8\xE9\xED\r\n"
        "AGENT:\r\nBEGIN:VCARD\r\nORG:\xD3\xF3\r\n",
        // UTF-16 LE with its mark.
        "\xFF\xFE"
            + QStringEncoder(QStringEncoder::Utf16LE)
                  .encode(QStringLiteral("BEGIN:VCARD\r\nN:é;x\r\nEND:VCARD")),
    };
    constexpr int nbGraines = int(std::size(graines));
    // These are the bytes the reader treats specially: line breaks and fold blanks, separators,
    // '=' for quoted-printable, the quote, the escape, the group dot, a UTF-8 two-byte sequence
    // and NUL.
    const char speciaux[] = {'\r', '\n', ' ',  '\t', ':',    ';',    ',',
                             '=',  '"',  '\\', '.',  '\xC3', '\xA9', '\0'};
    QRandomGenerator rng(20261212);
    // Whatever it reads, what it gives back is text: every value valid UTF-16, whatever code
    // page or broken quoted-printable it met.
    const auto texteValide = [](const QString &t) { return QStringView(t).isValidUtf16(); };
    const auto contactValide = [&](const Contact &c) {
        bool ok = texteValide(c.CompanyName) && texteValide(c.JobTitle) && texteValide(c.FirstName)
                  && texteValide(c.LastName) && texteValide(c.Note) && texteValide(c.BirthdayText);
        for (const ContactAddress &a : c.Addresses)
            ok = ok && texteValide(a.StreetAddress) && texteValide(a.State) && texteValide(a.Zip)
                 && texteValide(a.City) && texteValide(a.Country);
        for (const ContactPhone &t : c.PhoneNumbers)
            ok = ok && texteValide(t.Label) && texteValide(t.Value);
        for (const QString &e : c.EmailAddresses)
            ok = ok && texteValide(e);
        return ok;
    };
    int total = 0, entieres = 0, coupees = 0;
    for (int i = 0; i < 3000; ++i) {
        QByteArray d = graines[rng.bounded(nbGraines)];
        // bounded(1, 12) excludes its upper end, so each input gets 1 to 11 mutations.
        const int n = rng.bounded(1, 12);
        for (int k = 0; k < n; ++k) {
            // pos may equal the size, so an insertion can append at the end.
            const int pos = rng.bounded(int(d.size()) + 1);
            switch (rng.bounded(4)) {
            case 0:
                d.insert(pos, speciaux[rng.bounded(int(sizeof speciaux))]);
                break;
            case 1:
                // Deletes 1 to 7 bytes; QByteArray::remove stops at the end of the array.
                d.remove(pos, rng.bounded(1, 8));
                break;
            case 2:
                // Splices in up to 29 bytes taken from an offset below 40 in a random seed. An
                // offset past the seed's end yields an empty piece.
                d.insert(pos,
                         graines[rng.bounded(nbGraines)].mid(rng.bounded(40), rng.bounded(30)));
                break;
            default:
                // An overwrite needs an existing byte, so pos equal to the size is skipped.
                if (pos < d.size())
                    d[pos] = char(rng.bounded(256));
                break;
            }
        }
        const QList<VCard::Card> cartes = VCard::Parse(d);
        for (const VCard::Card &c : cartes) {
            // ASSERT ends the test at the first contact holding invalid UTF-16 and prints the
            // input's index and bytes.
            ASSERT_TRUE(contactValide(c.contact)) << "input " << i << ": " << d.toHex().constData();
            for (const QString &g : c.categories)
                ASSERT_TRUE(texteValide(g)) << "input " << i;
            // The cards are tallied by whether they are cut short, for the checks below.
            ++(c.contact.Incomplete ? coupees : entieres);
        }
        total += int(cartes.size());
    }
    // The mutations must still reach the reader's cards, both whole ones and ones cut short:
    // a fuzz whose inputs all fail at the first line would prove nothing.
    EXPECT_GT(entieres, 0) << total;
    EXPECT_GT(coupees, 0) << total;
}

TEST(VCardFolder, SubFoldersAndCategoriesAreGroups)
{
    // QTemporaryDir deletes the folder and its files when it goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir d(dir.path());
    ASSERT_TRUE(d.mkdir("Zz_Quellora"));
    ASSERT_TRUE(d.mkdir("Amis"));
    // The upper-case extension on a.VCF must still be read. notes.txt holds a valid card but must
    // be ignored, so its company appears in no group.
    Ecrire(d.filePath("Zz_Quellora/b.vcf"), "BEGIN:VCARD\nORG:B\nEND:VCARD\n");
    Ecrire(d.filePath("Zz_Quellora/a.VCF"),
           "BEGIN:VCARD\nORG:A1\nEND:VCARD\nBEGIN:VCARD\nORG:A2\nCATEGORIES:Amis\nEND:VCARD\n");
    Ecrire(d.filePath("Zz_Quellora/notes.txt"), "BEGIN:VCARD\nORG:pas une carte\nEND:VCARD\n");
    Ecrire(d.filePath("tous.vcf"),
           "BEGIN:VCARD\nORG:C\nCATEGORIES:Zz_Quellora,Fournisseurs\nEND:VCARD\n"
           "BEGIN:VCARD\nORG:D\nEND:VCARD\n");

    const QList<ContactGroup> g = VCardFolderAddressBook(dir.path()).Groups();
    QStringList noms;
    for (const ContactGroup &x : g)
        noms << x.Name;
    // The two subfolder names come first, in name order, and then the category that has no folder.
    // Amis is an empty folder and is filled only through A2's category.
    EXPECT_EQ(noms, (QStringList{"Amis", "Zz_Quellora", "Fournisseurs"}));
    const auto societes = [](const ContactGroup &x) {
        QStringList s;
        for (const Contact &c : x.Contacts)
            s << c.CompanyName;
        return s;
    };
    EXPECT_EQ(societes(g[0]), QStringList{"A2"});
    // A folder group lists its own files' cards first, in file-name order (A1 and A2 from a.VCF,
    // then B). C then joins from the root file through its category. D, which has no folder or
    // category, is in no group, and A2 appears in two groups.
    EXPECT_EQ(societes(g[1]), (QStringList{"A1", "A2", "B", "C"}));
    EXPECT_EQ(societes(g[2]), QStringList{"C"});

    // A missing folder or an empty path yields no groups rather than an error.
    EXPECT_TRUE(VCardFolderAddressBook(dir.filePath("absent")).Groups().isEmpty());
    EXPECT_TRUE(VCardFolderAddressBook(QString()).Groups().isEmpty());
}

// Every file of exports and test suites written by others is read without a crash, and the hard
// ones as their cards say: UTF-16, names in Windows code pages without a charset, a file cut
// short, blanks after BEGIN and END, groups, birthdays without a year or that are no date.
TEST(VCardCorpus, EveryFileIsReadAndTheHardOnesAsTheySay)
{
    bool externe = false;
    // Each pair is a full path to open and the name that matches the table below. externe reports
    // whether an outside corpus was found besides the copied files.
    const QList<std::pair<QString, QString>> fichiers = testsupport::CorpusVCard(&externe);
    ASSERT_GE(fichiers.size(), 51) << "tests/data/vcards is missing";
    if (!externe)
        std::puts("QUELLORA_VCARD_CORPUS absent: only the copied vCard files are read");

    using Champ = std::function<QString(const Contact &)>;
    const Champ nom = [](const Contact &c) { return c.LastName; };
    const Champ prenom = [](const Contact &c) { return c.FirstName; };
    const Champ societe = [](const Contact &c) { return c.CompanyName; };
    // value(0) returns a default address when there is none, so the lambda yields an empty string
    // instead of indexing past the list.
    const Champ ville = [](const Contact &c) { return c.Addresses.value(0).City; };
    const Champ rue = [](const Contact &c) { return c.Addresses.value(0).StreetAddress; };
    const Champ email = [](const Contact &c) { return c.EmailAddresses.value(0); };
    const Champ coupe = [](const Contact &c) {
        return c.Incomplete ? QStringLiteral("coupé") : QString();
    };
    const Champ naissance = [](const Contact &c) {
        // The ISO date and the raw text are joined by '|'. "1972-01-31|19720131" means both are
        // present, while "|19723101" and "|--0203" mean no date was made but the text was kept.
        return c.Birthday.toString(Qt::ISODate) + u'|' + c.BirthdayText;
    };
    // Each row names a file, its expected card count, the index of the card to inspect, the field,
    // and the expected value.
    const struct
    {
        const char *fichier;
        int cartes, carte;
        Champ champ;
        QString attendu;
    } attendus[] = {
        {"folkerkinzel-vcards/MultiAnsiFilterTests_v3Utf16Bom.vcf", 2, 0, nom, "Kinzel"},
        {"folkerkinzel-vcards/MultiAnsiFilterTests_v3Utf16Bom.vcf", 2, 1, societe,
         "KMS Außenstelle"},
        {"folkerkinzel-vcards/MultiAnsiFilterTests_v3Utf16Bom.vcf", 2, 1, email, "blablö@blub.com"},
        {"folkerkinzel-vcards/MultiAnsiFilterTests_German.vcf", 1, 0, nom, "Nüßlebaum"},
        {"folkerkinzel-vcards/MultiAnsiFilterTests_German.vcf", 1, 0, ville, "Mößlitz"},
        {"folkerkinzel-vcards/MultiAnsiFilterTests_Murks.vcf", 1, 0, prenom, "Sören"},
        {"folkerkinzel-vcards/MultiAnsiFilterTests_Greek.vcf", 1, 0, nom, "Παπαθανασίου"},
        {"folkerkinzel-vcards/MultiAnsiFilterTests_Greek.vcf", 1, 0, ville, "Αθήνα"},
        {"folkerkinzel-vcards/MultiAnsiFilterTests_Ukrainian.vcf", 1, 0, nom, "Кличко"},
        {"folkerkinzel-vcards/MultiAnsiFilterTests_Ukrainian.vcf", 1, 0, prenom, "Віталій"},
        {"folkerkinzel-vcards/MultiAnsiFilterTests_Ukrainian.vcf", 1, 0, ville, "Київ"},
        {"folkerkinzel-vcards/MultiAnsiFilterTests_utf-8.vcf", 1, 0, nom, "Konfuzius"},
        {"folkerkinzel-vcards/AnsiIssueNoEncoding.vcf", 1, 0, rue, "Lämmerweg 12"},
        {"folkerkinzel-vcards/Cropped_2_1.vcf", 1, 0, coupe, "coupé"},
        {"folkerkinzel-vcards/Cropped_2_1.vcf", 1, 0, nom, "Mustermann"},
        {"folkerkinzel-vcards/Cropped_2_1.vcf", 1, 0, societe, "Firma"},
        {"folkerkinzel-vcards/Empty.vcf", 0, 0, nom, ""},
        {"folkerkinzel-vcards/v4.vcf", 2, 1, naissance, "|19723101"},
        {"folkerkinzel-vcards/v2_1.vcf", 1, 0, naissance, "1972-01-31|19720131"},
        {"ez-vcard/rfc6350-example.vcf", 1, 0, naissance, "|--0203"},
        {"ez-vcard/gmail-list.vcf", 3, 2, nom, "White"},
        {"ical4j-vcard/vcard-group.vcf", 1, 0, ville, "München"},
        {"ical4j-vcard/invalid/vcard-dirk-whitespaceafterbegin.vcf", 1, 0, nom, "dirk"},
        {"ical4j-vcard/vcard-rfc2426.vcf", 2, 1, societe, "Netscape Communications Corp."},
    };

    QSet<QString> vus;
    for (const auto &[chemin, nomFichier] : fichiers) {
        SCOPED_TRACE(chemin.toStdString());
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        const QList<VCard::Card> cartes = VCard::Parse(data);
        // Only a file that SansTexte finds to have no text may yield zero cards.
        if (cartes.isEmpty()) {
            EXPECT_TRUE(VCard::SansTexte(data)) << "no card read";
        }
        for (const VCard::Card &c : cartes) {
            // No name comes out garbled: every byte was read in some charset.
            for (const QString &t :
                 {c.contact.LastName, c.contact.FirstName, c.contact.CompanyName})
                EXPECT_FALSE(t.contains(QChar::ReplacementCharacter)) << t.toStdString();
        }
        for (const auto &a : attendus) {
            if (nomFichier != QLatin1String(a.fichier))
                continue;
            vus.insert(nomFichier);
            SCOPED_TRACE(testing::Message() << "card " << a.carte);
            // The count is asserted before any card is indexed. Empty.vcf expects 0 cards, so the
            // guard below skips its field check.
            ASSERT_EQ(cartes.size(), a.cartes);
            if (a.carte < cartes.size()) {
                EXPECT_EQ(a.champ(cartes.at(a.carte).contact), a.attendu);
            }
        }
    }
    // The table names 16 distinct files. A file missing from the corpus would leave its rows unrun
    // without any failure, so this count catches it.
    EXPECT_EQ(vus.size(), 16) << "an expected file is missing";
}

} // namespace tst_vcard

#include "printers.h"
#include "store/fiche.h"

#include <gtest/gtest.h>

#include <QString>

#include <thread>
#include <vector>

namespace tst_fiche {

namespace {

using T = Fiche::Texte;

// Every text of f, in the order of the record.
QStringList Textes(const Fiche &f)
{
    QStringList l;
    for (int k = 0; k < Fiche::kNbTextes; ++k)
        l.append(f.texte(T(k)).toString());
    return l;
}

// A record's texts read back as they were set, whatever their lengths: the text ends are kept in
// 16 bits up to 65,535 UTF-16 units in all, in 32 bits from 65,536 on.
TEST(RecordTexts, ReadBackAsSet)
{
    struct Case
    {
        const char *what;
        qsizetype longueurRapport; // the reports text's length; the other texts hold 30 units
    } const cases[] = {
        {"short texts", 10},
        {"just below 16-bit ends", 65535 - 23 * 30},
        {"just at 32-bit ends", 65536 - 23 * 30},
        {"large texts", 200000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList attendu;
        Fiche f;
        for (int k = 0; k < Fiche::kNbTextes; ++k) {
            const QString t =
                T(k) == T::CP_Rapport
                    ? QString(c.longueurRapport, u'r')
                    : QStringLiteral("é\t😀%1-").arg(k).leftJustified(30, QChar(u'a' + k));
            attendu.append(t);
            f.setTexte(T(k), t);
        }
        EXPECT_EQ(Textes(f), attendu);
        // Made at once, the same.
        std::array<QStringView, Fiche::kNbTextes> vues;
        for (int k = 0; k < Fiche::kNbTextes; ++k)
            vues[std::size_t(k)] = attendu.at(k);
        Fiche g;
        g.setTextes(vues);
        EXPECT_EQ(Textes(g), attendu);
        // A text emptied, the others kept.
        g.setCP_Type(QString());
        attendu[int(T::CP_Type)].clear();
        EXPECT_EQ(Textes(g), attendu);
    }
}

// Copies share the texts until one is changed; a change leaves the other copy, and the views
// read from it, as they were.
TEST(RecordTexts, CopiesShareUntilChanged)
{
    Fiche a;
    a.setCP_NomFich(QStringLiteral("Acme"));
    a.setCP_Note(QStringLiteral("note"));
    Fiche b = a;
    EXPECT_EQ(b.blocTextes(), a.blocTextes());
    const QStringView nomA = a.CP_NomFich();
    b.setCP_NomFich(QStringLiteral("Bravo"));
    EXPECT_NE(b.blocTextes(), a.blocTextes());
    EXPECT_EQ(nomA, u"Acme");
    EXPECT_EQ(a.CP_NomFich(), u"Acme");
    EXPECT_EQ(b.CP_NomFich(), u"Bravo");
    EXPECT_EQ(b.CP_Note(), u"note");
    Fiche c(std::move(b));
    EXPECT_EQ(c.CP_NomFich(), u"Bravo");
    a = c;
    EXPECT_EQ(a.CP_NomFich(), u"Bravo");
    a = a;
    EXPECT_EQ(a.CP_NomFich(), u"Bravo");
}

// A setter may be given a view into the record's own texts: it reads it before it lets the old
// texts go (AddressSanitizer watches this).
TEST(RecordTexts, SetterTakesAViewOfItsOwnRecord)
{
    Fiche f;
    f.setCP_Rapport(QStringLiteral("rapport"));
    f.setCP_Note(QStringLiteral("\tA\tB"));
    f.setCP_Note(f.CP_Rapport());
    EXPECT_EQ(f.CP_Note(), u"rapport");
    f.setCP_Rapport(f.CP_Rapport().sliced(3));
    EXPECT_EQ(f.CP_Rapport(), u"port");
    EXPECT_EQ(f.CP_Note(), u"rapport");
}

// A text replaced inside the record's own block: only when no copy shares the block and the new
// text is no longer; the texts after it move down, with 16-bit and 32-bit text ends alike.
TEST(RecordTexts, ReplacedInPlaceOnlyWhenItFits)
{
    for (const qsizetype longueurRapport : {qsizetype(10), qsizetype(70000)}) {
        SCOPED_TRACE(longueurRapport);
        Fiche f;
        f.setCP_NomFich(QStringLiteral("Acme"));
        f.setCPPersDateId(QStringLiteral("\t0000\t0000"));
        f.setCP_Note(QStringLiteral("note"));
        f.setCP_Rapport(QString(longueurRapport, u'r'));
        f.setNomFichDisque(QStringLiteral("Fichier Acme.txt"));
        QStringList attendu = Textes(f);
        const void *bloc = f.blocTextes();

        // Longer: refused, nothing changed.
        EXPECT_FALSE(f.remplacerSurPlace(T::CPPersDateId, u"\t123456\t7890"));
        EXPECT_EQ(Textes(f), attendu);
        // Shorter, then as long, then empty: written where it lies.
        for (const QString &v : {QStringLiteral("\t7\t12"), QStringLiteral("\t8\t13"), QString()}) {
            EXPECT_TRUE(f.remplacerSurPlace(T::CPPersDateId, v));
            attendu[int(T::CPPersDateId)] = v;
            EXPECT_EQ(Textes(f), attendu);
            EXPECT_EQ(f.blocTextes(), bloc);
        }
        // A view into a text after it.
        EXPECT_TRUE(f.remplacerSurPlace(T::CP_NomFich, f.NomFichDisque().first(3)));
        attendu[int(T::CP_NomFich)] = QStringLiteral("Fic");
        EXPECT_EQ(Textes(f), attendu);

        // Shared with a copy: refused, both copies unchanged.
        const Fiche copie = f;
        EXPECT_FALSE(f.remplacerSurPlace(T::CP_Note, u"n"));
        EXPECT_EQ(Textes(f), attendu);
        EXPECT_EQ(Textes(copie), attendu);
    }
    Fiche vide;
    EXPECT_FALSE(vide.remplacerSurPlace(T::CP_Note, u""));
}

// The record name is read from the file name where it is that name without its last four
// characters; every other pair is kept as it is, and each text can still be changed alone.
TEST(RecordTexts, RecordNameAndFileName)
{
    struct Case
    {
        const char16_t *nom, *fichier;
    } const cases[] = {
        {u"Acme", u"Acme.txt"},
        {u"Acme", u"Acme.TXT"},
        {u"Acme", u"acme.txt"},
        {u"Acme", u"Acme.tx"},
        {u"", u".txt"},
        {u"Acme", u""},
        {u"", u""},
        {u"A.txt", u"A.txt.txt"},
        {u"Acme", u"Acme.txtx"},
        {u"Acm", u"Acme.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.fichier).toStdString());
        Fiche f;
        std::array<QStringView, Fiche::kNbTextes> vues{};
        vues[std::size_t(T::CP_NomFich)] = c.nom;
        vues[std::size_t(T::CP_Type)] = u"Client";
        vues[std::size_t(T::NomFichDisque)] = c.fichier;
        f.setTextes(vues);
        EXPECT_EQ(f.CP_NomFich(), QStringView(c.nom));
        EXPECT_EQ(f.NomFichDisque(), QStringView(c.fichier));
        EXPECT_EQ(f.CP_Type(), u"Client");
        Fiche g = f;
        g.setCP_NomFich(QStringLiteral("Bravo"));
        EXPECT_EQ(g.CP_NomFich(), u"Bravo");
        EXPECT_EQ(g.NomFichDisque(), QStringView(c.fichier));
        g = f;
        g.setNomFichDisque(QStringLiteral("Bravo.txt"));
        EXPECT_EQ(g.CP_NomFich(), QStringView(c.nom));
        EXPECT_EQ(g.NomFichDisque(), u"Bravo.txt");
        // Written in place: the name is refused while it lies in the file name.
        g = f;
        f = Fiche();
        const bool dansFichier = g.CP_NomFich().size() + 4 == g.NomFichDisque().size()
                                 && !g.CP_NomFich().isEmpty()
                                 && g.NomFichDisque().startsWith(g.CP_NomFich());
        EXPECT_EQ(g.remplacerSurPlace(T::CP_NomFich, u""), !dansFichier);
        EXPECT_EQ(g.NomFichDisque(), QStringView(c.fichier));
        EXPECT_EQ(g.remplacerSurPlace(T::NomFichDisque, u""), !dansFichier);
        EXPECT_EQ(g.CP_Type(), u"Client");
    }
}

// A record without any text holds no block; emptied, it lets its block go.
TEST(RecordTexts, NoTextNoBlock)
{
    Fiche f;
    EXPECT_EQ(f.blocTextes(), nullptr);
    EXPECT_TRUE(f.CP_NomFich().isEmpty());
    f.setCP_Marque(QStringLiteral("M"));
    EXPECT_NE(f.blocTextes(), nullptr);
    f.setCP_Marque(QString());
    EXPECT_EQ(f.blocTextes(), nullptr);
}

// Copies read on other threads while the original is changed and let go of (ThreadSanitizer
// watches the count).
TEST(RecordTexts, CopiesReadOnOtherThreads)
{
    Fiche f;
    f.setCP_NomFich(QStringLiteral("Acme"));
    std::vector<std::thread> fils;
    for (int i = 0; i < 4; ++i) {
        fils.emplace_back([copie = f]() mutable {
            for (int k = 0; k < 1000; ++k) {
                Fiche autre = copie;
                ASSERT_EQ(autre.CP_NomFich(), u"Acme");
            }
        });
    }
    for (int k = 0; k < 1000; ++k)
        f.setCP_NomFich(k % 2 ? QStringLiteral("Acme") : QStringLiteral("Bravo"));
    for (std::thread &t : fils)
        t.join();
    EXPECT_EQ(f.CP_NomFich(), u"Acme");
}

} // namespace

} // namespace tst_fiche

#include "printers.h"
#include "store/communs.h"
#include "store/fiche.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <thread>
#include <vector>

namespace tst_communs {

namespace {

using T = Fiche::Texte;

// Values made for one test only, so that no other test (nor an earlier run of the same test in
// this process) has met them.
QString Unique(const char *quoi, int k = 0)
{
    static int compteur = 0;
    return QStringLiteral("\t%1 %2 %3").arg(QString::fromLatin1(quoi)).arg(k).arg(++compteur);
}

// Several threads adding and sharing the same values at once get one number and one text per
// value; every thread reads each text back whole (ThreadSanitizer watches the table).
TEST(SharedValues, OneTextPerValueAcrossThreads)
{
    constexpr int kThreads = 8, kValeurs = 3000;
    QStringList valeurs;
    for (int k = 0; k < kValeurs; ++k)
        valeurs.append(Unique("threads", k));
    std::vector<std::vector<quint32>> nos(kThreads, std::vector<quint32>(kValeurs));
    std::vector<std::thread> fils;
    for (int t = 0; t < kThreads; ++t) {
        fils.emplace_back([&, t] {
            // Each thread in its own order, half of them through Partager (met twice).
            for (int i = 0; i < kValeurs; ++i) {
                const int k = (i * 7 + t * 997) % kValeurs;
                std::optional<quint32> no;
                if (t % 2 == 0) {
                    no = Communs::Ajouter(valeurs.at(k));
                } else {
                    no = Communs::Partager(valeurs.at(k));
                    if (!no)
                        no = Communs::Partager(valeurs.at(k));
                    if (!no)
                        no = Communs::Ajouter(valeurs.at(k));
                }
                ASSERT_TRUE(no);
                nos[std::size_t(t)][std::size_t(k)] = *no;
                ASSERT_EQ(Communs::Texte(*no), valeurs.at(k));
            }
        });
    }
    for (std::thread &f : fils)
        f.join();
    for (int k = 0; k < kValeurs; ++k) {
        const quint32 no = nos[0][std::size_t(k)];
        for (int t = 1; t < kThreads; ++t)
            ASSERT_EQ(nos[std::size_t(t)][std::size_t(k)], no) << k;
        EXPECT_EQ(Communs::Chercher(valeurs.at(k)), no);
        EXPECT_EQ(Communs::Texte(no), valeurs.at(k));
    }
}

// A view of a value stays where it is while the table grows by many more values (AddressSanitizer
// would see a moved text).
TEST(SharedValues, ViewsSurviveGrowth)
{
    const QString valeur = Unique("growth");
    const quint32 no = *Communs::Ajouter(valeur);
    const QStringView vue = Communs::Texte(no);
    for (int k = 0; k < 5000; ++k)
        ASSERT_TRUE(Communs::Ajouter(Unique("more", k)));
    EXPECT_EQ(Communs::Texte(no).data(), vue.data());
    EXPECT_EQ(vue, valeur);
    EXPECT_EQ(Communs::Ajouter(valeur), no);
}

// Edge values: the empty value is never shared; a value longer than kLongueurMax is never shared
// (it can still be added and read whole); values that differ by letter case only, or by one
// trailing character, are distinct values.
TEST(SharedValues, EdgeValues)
{
    EXPECT_EQ(Communs::Partager(QString()), std::nullopt);
    EXPECT_EQ(Communs::Partager(QString()), std::nullopt);

    const QString longue = QString(Communs::kLongueurMax + 1, u'x') + Unique("long");
    EXPECT_EQ(Communs::Partager(longue), std::nullopt);
    EXPECT_EQ(Communs::Partager(longue), std::nullopt);
    const std::optional<quint32> noLong = Communs::Ajouter(longue);
    ASSERT_TRUE(noLong);
    EXPECT_EQ(Communs::Texte(*noLong), longue);

    const QString base = Unique("Saint-Étienne");
    const QStringList variantes = {base, base.toUpper(), base.toLower(), base + u' ',
                                   base + QChar(0x301)};
    QList<quint32> nos;
    for (const QString &v : variantes) {
        const std::optional<quint32> no = Communs::Ajouter(v);
        ASSERT_TRUE(no);
        EXPECT_FALSE(nos.contains(*no)) << v.toStdString();
        nos.append(*no);
        EXPECT_EQ(Communs::Texte(*no), v);
    }
}

// Records holding the same town: once the value has been met kRencontres times, that record and
// the next ones read it from the table (the same text for all); each record reads back exactly
// its own values, letter case included, and a setter moves one record to another value without
// touching the others.
TEST(SharedValues, RecordsShareRepeatedValues)
{
    constexpr int kParValeur = Communs::kRencontres + 1;
    const QString lyon = Unique("Lyon"), lyonMaj = lyon.toUpper(), paris = Unique("Paris");
    // Records 2j hold lyon, 2j + 1 LYON.
    QList<Fiche> fiches;
    for (int k = 0; k < 2 * kParValeur; ++k) {
        Fiche f;
        f.setCP_NomFich(QStringLiteral("Fiche %1").arg(k));
        f.setCPEtsVille(k % 2 ? lyonMaj : lyon);
        f.setCP_Note(QStringLiteral("note %1").arg(k));
        fiches.append(f);
    }
    for (int k = 0; k < fiches.size(); ++k)
        EXPECT_EQ(fiches.at(k).CPEtsVille(), k % 2 ? lyonMaj : lyon) << k;
    const auto vue = [&](int valeur, int j) { return fiches.at(2 * j + valeur).CPEtsVille(); };
    for (int valeur : {0, 1}) {
        const QStringView partagee = Communs::Texte(*Communs::Chercher(valeur ? lyonMaj : lyon));
        for (int j = 0; j < kParValeur; ++j)
            EXPECT_EQ(vue(valeur, j).data() == partagee.data(), j >= Communs::kRencontres - 1)
                << valeur << j;
    }
    EXPECT_NE(vue(0, kParValeur - 1).data(), vue(1, kParValeur - 1).data());

    // Moved to a value met for the first time, then back, then to an empty value.
    const QStringView avant = vue(0, kParValeur - 1);
    Fiche &f = fiches[2 * (kParValeur - 2)];
    f.setCPEtsVille(paris);
    EXPECT_EQ(f.CPEtsVille(), paris);
    EXPECT_EQ(f.CP_NomFich(), QStringLiteral("Fiche %1").arg(2 * (kParValeur - 2)));
    EXPECT_EQ(f.CP_Note(), QStringLiteral("note %1").arg(2 * (kParValeur - 2)));
    f.setCPEtsVille(lyon);
    EXPECT_EQ(f.CPEtsVille(), lyon);
    EXPECT_EQ(f.CPEtsVille().data(), avant.data());
    f.setCPEtsVille(QString());
    EXPECT_TRUE(f.CPEtsVille().isEmpty());
    EXPECT_EQ(vue(0, kParValeur - 1), lyon);
    EXPECT_EQ(avant, lyon);
    // Every shared field alike, read back as set, other texts unchanged.
    for (const T t : {T::CP_Type, T::CP_Rang, T::CP_Marque, T::CPEtsRuZip, T::CPEtsVille,
                      T::CPEtsPays, T::CPPersFnct}) {
        const QString v = Unique("champ", int(t));
        QList<Fiche> l(kParValeur);
        for (Fiche &g : l) {
            g.setCP_Rapport(QStringLiteral("rapport"));
            g.setTexte(t, v);
        }
        Fiche &c = l.last();
        EXPECT_EQ(c.texte(t), v);
        EXPECT_EQ(c.texte(t).data(), Communs::Texte(*Communs::Chercher(v)).data());
        EXPECT_EQ(c.CP_Rapport(), u"rapport");
        // A text written in place is refused for a shared value, the record unchanged.
        EXPECT_FALSE(c.remplacerSurPlace(t, u"x"));
        EXPECT_EQ(c.texte(t), v);
    }
    // Postcodes are not among the shared fields: always stored as text.
    const QString cp = Unique("69001");
    QList<Fiche> l(kParValeur);
    for (Fiche &g : l)
        g.setCPEtsCodePost(cp);
    EXPECT_EQ(l.last().CPEtsCodePost(), cp);
    EXPECT_EQ(Communs::Chercher(cp), std::nullopt);
}

// A value held by one record only costs the table nothing, however many times that record is
// changed: only values met in two makings of a record's texts are kept.
TEST(SharedValues, OneRecordsValuesStayOutOfTheTable)
{
    const QString ville = Unique("Tombouctou");
    Fiche f;
    f.setCPEtsVille(ville);
    for (int k = 0; k < 5; ++k)
        f.setCP_Note(QStringLiteral("note %1").arg(k));
    Fiche copie = f;
    copie.setCP_Rapport(QStringLiteral("rapport"));
    EXPECT_EQ(f.CPEtsVille(), ville);
    EXPECT_EQ(copie.CPEtsVille(), ville);
    EXPECT_EQ(Communs::Chercher(ville), std::nullopt);
}

// Records made and read on several threads at once, with values shared between them (the load's
// parsers do this; ThreadSanitizer watches it).
TEST(SharedValues, RecordsMadeOnSeveralThreads)
{
    constexpr int kThreads = 6, kFiches = 2000;
    QStringList villes;
    for (int k = 0; k < 40; ++k)
        villes.append(Unique("ville", k));
    std::vector<QList<Fiche>> faites(kThreads);
    std::vector<std::thread> fils;
    for (int t = 0; t < kThreads; ++t) {
        fils.emplace_back([&, t] {
            for (int i = 0; i < kFiches; ++i) {
                std::array<QStringView, Fiche::kNbTextes> vues{};
                const QString nom = QStringLiteral("F%1-%2").arg(t).arg(i);
                vues[std::size_t(T::CP_NomFich)] = nom;
                vues[std::size_t(T::CPEtsVille)] = villes.at((i + t) % villes.size());
                vues[std::size_t(T::CP_Type)] = u"Client";
                Fiche f;
                f.setTextes(vues);
                faites[std::size_t(t)].append(f);
            }
        });
    }
    for (std::thread &f : fils)
        f.join();
    // Read on other threads than those that made them.
    fils.clear();
    for (int t = 0; t < kThreads; ++t) {
        fils.emplace_back([&, t] {
            const QList<Fiche> &l = faites[std::size_t((t + 1) % kThreads)];
            const int auteur = (t + 1) % kThreads;
            for (int i = 0; i < l.size(); ++i) {
                ASSERT_EQ(l.at(i).CPEtsVille(), villes.at((i + auteur) % villes.size()));
                ASSERT_EQ(l.at(i).CP_Type(), u"Client");
                ASSERT_EQ(l.at(i).CP_NomFich(), QStringLiteral("F%1-%2").arg(auteur).arg(i));
            }
        });
    }
    for (std::thread &f : fils)
        f.join();
    for (const QString &v : villes)
        EXPECT_TRUE(Communs::Chercher(v));
}

} // namespace

} // namespace tst_communs

// Every cleaning of a value the core makes, over texts chosen where a cleaning can go wrong: the
// cleaned value is cleaned already (cleaning it again changes nothing), and it holds nothing
// that could split a record file. The record window's and the import's cleanings are checked
// the same way in their own tests.
#include "common/app.h"
#include "common/textclean.h"
#include "store/chiaffcodec.h"
#include "store/evntsrows.h"
#include "store/fichestore.h"
#include "store/marques.h"
#include "store/rapports.h"

#include "printers.h"
#include "textesdifficiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace tst_nettoyages {

namespace {

struct Nettoyage
{
    const char *quoi;
    std::function<QString(const QString &)> nettoyer;
    bool uneLigne; // no CR or LF left
    bool sansTab;  // no TAB left
    bool egaux;    // no run of 14 "=" left
    bool tirets;   // no run of 50 "-" left
};

QString Purge(const QString &t, int max, const char *enlever, const char *reduire, bool bouts)
{
    return Fncts::PurgeTexte(t, max, QString::fromUtf8(enlever), QString::fromUtf8(reduire), bouts,
                             true);
}

} // namespace

TEST(Nettoyages, CleaningACleanedValueChangesNothing)
{
    const App &app = theApp();
    const Nettoyage nettoyages[] = {
        // The typed values' calls of PurgeTexte, as the program makes them.
        {"field, cell, designation", [](const QString &t) { return Purge(t, 60, "\t", " ", true); },
         true, true, false, false},
        {"record name", [](const QString &t) { return Purge(t, 60, "\t\\/", " ", true); }, true,
         true, false, false},
        {"access id", [](const QString &t) { return Purge(t, 60, "\t:", " ", true); }, true, true,
         false, false},
        {"web sites", [](const QString &t) { return Purge(t, 200, "\t", " ", true); }, true, true,
         false, false},
        {"phone without blanks", [](const QString &t) { return Purge(t, 60, "\t ", "", false); },
         true, true, false, false},
        {"type code", [](const QString &t) { return Purge(t, 3, "\t ", "", false); }, true, true,
         false, false},
        {"events cell", [](const QString &t) { return Store::NettoieTexteEvnt(t); }, true, true,
         false, false},
        {"several characters collapsed",
         [](const QString &t) {
             return Fncts::PurgeTexte(t, 60, QStringLiteral("\t"), QStringLiteral("- "), true,
                                      true);
         },
         true, true, false, false},
        {"separators, both kinds", [&app](const QString &t) { return app.PurgeSep(t, true, true); },
         false, false, true, true},
        {"separators, equals", [&app](const QString &t) { return app.PurgeSep(t, true, false); },
         false, false, true, false},
        {"separators, dashes", [&app](const QString &t) { return app.PurgeSep(t, false, true); },
         false, false, false, true},
        {"record name (NettoyerNomFiche)",
         [](const QString &t) { return Store::NettoyerNomFiche(t); }, true, true, true, true},
        {"brand name", [&app](const QString &t) { return Store::NettoieNomMarque(t, app); }, true,
         true, true, false},
        {"turnover designation", [](const QString &t) { return Store::NettoieDesignation(t); },
         true, true, true, true},
        {"visit report", [](const QString &t) { return Store::TexteRapportValide(t); }, false,
         false, true, true},
    };
    for (const Nettoyage &n : nettoyages) {
        for (const QString &texte : testsupport::TextesDifficiles()) {
            SCOPED_TRACE(testing::Message() << n.quoi << ": \"" << texte.toStdString() << '"');
            const QString une = n.nettoyer(texte);
            EXPECT_EQ(n.nettoyer(une), une);
            if (n.uneLigne) {
                EXPECT_FALSE(une.contains(u'\r') || une.contains(u'\n'));
                EXPECT_FALSE(une.contains(QChar(u'\0')));
            }
            if (n.sansTab) {
                EXPECT_FALSE(une.contains(u'\t'));
            }
            if (n.egaux) {
                EXPECT_FALSE(une.contains(QString(14, u'=')));
            }
            if (n.tirets) {
                EXPECT_FALSE(une.contains(QString(50, u'-')));
            }
        }
    }
}

// The blanks on both sides of a removed character meet before the runs are collapsed, so a value
// typed with a TAB between blanks is stored as a value typed without it.
TEST(Nettoyages, RemovedCharactersNeverLeaveBlanksBehind)
{
    const struct
    {
        QString texte, nom;
    } cas[] = {
        {QStringLiteral("Acme \t Lyon"), QStringLiteral("Acme Lyon")},
        {QStringLiteral("\t 12 rue"), QStringLiteral("12 rue")},
        {QStringLiteral("Acme \\ Lyon /"), QStringLiteral("Acme Lyon")},
        {QString(59, u'x') + QStringLiteral(" yy"), QString(59, u'x')},
        {QString(58, u'x') + QStringLiteral(" \t y"), QString(58, u'x') + QStringLiteral(" y")},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.texte.toStdString());
        EXPECT_EQ(Store::NettoyerNomFiche(c.texte), c.nom);
    }
    EXPECT_EQ(Store::NettoieDesignation(QStringLiteral(" Vente \t  pièces ")),
              QStringLiteral("Vente pièces"));
}

} // namespace tst_nettoyages

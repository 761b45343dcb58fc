#include "printers.h"
#include "store/marques.h"
#include "testfiles.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace Store;

namespace {

const QString kSep = QStringLiteral(" \t ");
const QString kBase = QStringLiteral("⊂  ⊃");

TEST(BrandListText, NamesPathsAndTheBaseBrand)
{
    struct Case
    {
        const char *what;
        QString text;
        QStringList noms;
        QStringList chemins;
    } const cases[] = {
        {"empty text", "", {kBase}, {""}},
        {"only line ends", "\r\r\r", {kBase}, {""}},
        {"base line first, a path on the last",
         "⊂  ⊃ Marque de base" + kSep + "\rAlpha" + kSep + "\rBeta" + kSep + "/srv/www/.htaccess\r",
         {kBase, "Alpha", "Beta"}, {"", "", "/srv/www/.htaccess"}},
        {"no base line", "Alpha" + kSep + "\rBeta\r", {kBase, "Alpha", "Beta"}, {"", "", ""}},
        {"a line without a name is dropped with its path", "Alpha\r\r" + kSep + "/x/.htaccess\rBeta\r",
         {kBase, "Alpha", "Beta"}, {"", "", ""}},
        {"the base stays where the file has it", "Alpha\r⊂  ⊃ anything" + kSep + "/p\r",
         {"Alpha", kBase}, {"", "/p"}},
        {"blanks at characters 2 and 3 mark the base", "A  B\r", {kBase}, {""}},
        {"characters are code points", "😀  x\r", {kBase}, {""}},
        {"a blank at character 2 only", "A B\r", {kBase, "A B"}, {"", ""}},
        {"third field ignored", "Alpha" + kSep + "/p" + kSep + "junk\r", {kBase, "Alpha"}, {"", "/p"}},
        {"names are kept as they stand", " Alpha \rAlpha\r", {kBase, " Alpha ", "Alpha"}, {"", "", ""}},
    };
    for (const Case &c : cases) {
        const ListeMarques l = LireTexteMarques(c.text);
        EXPECT_EQ(l.noms, c.noms) << c.what;
        EXPECT_EQ(l.chemins, c.chemins) << c.what;
    }
}

class BrandFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        testsupport::resetFakeUi();
    }
    QString Db() const { return m_dir.path() + "/"; }
    void WriteList(const QString &text)
    {
        QDir(m_dir.path()).mkpath("@@_Parametres");
        writeBytes(m_dir.path() + "/@@_Parametres/ListeMarques.txt", text.toUtf8());
    }
    QTemporaryDir m_dir;
};

TEST_F(BrandFile, MissingFolderOrFileGivesTheBaseBrandAlone)
{
    BaseDonnees bd;
    LireMarques(bd, Db());
    EXPECT_EQ(bd.TabMarques, QStringList{kBase});
    EXPECT_EQ(bd.TabMarqFich, QStringList{QString()});

    QDir(m_dir.path()).mkpath("@@_Parametres");
    BaseDonnees bd2;
    LireMarques(bd2, Db());
    EXPECT_EQ(bd2.TabMarques, QStringList{kBase});
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// A brand list file that is there but cannot be read, or is not UTF-8, is told to the caller and
// marked never to be replaced; a missing one is no fault.
TEST_F(BrandFile, UnreadableOrInvalidFileIsToldAndMarked)
{
    const QString dossier = m_dir.path() + "/@@_Parametres/";
    const QString fichier = dossier + "ListeMarques.txt";
    const struct
    {
        const char *what;
        std::function<void()> prepare;
        bool ok;
        QStringList noms;
    } cases[] = {
        {"missing", [] {}, true, {kBase}},
        {"valid", [&] { writeBytes(fichier, "Alpha\r\n"); }, true, {kBase, "Alpha"}},
        {"not UTF-8", [&] { writeBytes(fichier, "Alpha\r\nCaf\xe9\r\n"); }, false,
         {kBase, "Alpha", QStringLiteral("Caf\uFFFD")}},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(fichier)); }, false, {kBase}},
        {"a dangling link", [&] { ASSERT_TRUE(QFile::link(dossier + "absent.txt", fichier)); }, false, {kBase}},
    };
    for (const auto &c : cases) {
        QDir(dossier).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dossier));
        c.prepare();
        BaseDonnees bd;
        bd.MarquesIllisibles = c.ok; // every read sets it
        EXPECT_EQ(LireMarques(bd, Db()), c.ok) << c.what;
        EXPECT_EQ(bd.MarquesIllisibles, !c.ok) << c.what;
        EXPECT_EQ(bd.TabMarques, c.noms) << c.what;
        EXPECT_EQ(bd.TabMarqFich.size(), bd.TabMarques.size()) << c.what;
    }
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

TEST_F(BrandFile, AccessFilesAreAbsolutePaths)
{
    QDir(m_dir.path()).mkpath("www/alpha");
    const QString existing = m_dir.path() + "/www/alpha/.htaccess";
    writeBytes(existing, {});
    const QString toBeMade = m_dir.path() + "/www/.htaccess"; // its folder exists
    WriteList("⊂  ⊃ Marque de base" + kSep + "\r\n" + "Alpha" + kSep + existing + "\r\n" + "Beta"
              + kSep + toBeMade + "\r\n" + "Gamma" + kSep + m_dir.path() + "/nowhere/.htaccess\r\n"
              + "Delta" + kSep + "relative/.htaccess\r\n");
    BaseDonnees bd;
    LireMarques(bd, Db());
    EXPECT_EQ(bd.TabMarques, (QStringList{kBase, "Alpha", "Beta", "Gamma", "Delta"}));
    EXPECT_EQ(bd.TabMarqFich, (QStringList{"", existing, toBeMade, "", ""}));
}

TEST_F(BrandFile, FilledListsAreReportedAndReplacedWhole)
{
    WriteList("Alpha\r\nBeta\r\n");
    BaseDonnees bd;
    bd.TabMarques = QStringList{"Old"};
    LireMarques(bd, Db());
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().messages[0],
              QStringLiteral("Please contact the authors.\nLireMarques\nThey should be empty :\n"
                             "UBound(TabMarques) = 0\n UBound(TabMarqFich) = -1"));
    EXPECT_EQ(bd.TabMarques, (QStringList{kBase, "Alpha", "Beta"}));
    EXPECT_EQ(bd.TabMarqFich.size(), bd.TabMarques.size());
}

} // namespace

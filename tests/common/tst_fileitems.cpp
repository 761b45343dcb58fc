/*
 * Tests the Fncts path and file-item helpers against a small tree that the fixture builds in a
 * temporary folder: Docs/Base holding an empty Acme.txt, a link toBase to that folder, a link
 * toToBase to that link, a dangling link, and a link Docs/relLink with a relative target. Google
 * Test makes a fresh fixture for each TEST_F, so every test starts from the same untouched tree.
 * Most tests run a table of cases and label each failure with the case's name. Tests without the
 * fixture work on plain strings or make their own temporary folder.
 */
#include "common/fileitems.h"
#include "printers.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tst_fileitems {

namespace {

class FileItems : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before any case runs, so no case ever uses an empty d.
        ASSERT_TRUE(tmp.isValid());
        // The temporary folder's real path, so that expected texts match whatever links lead to it.
        d = QDir(tmp.path()).canonicalPath() + u'/';
        ASSERT_TRUE(QDir(d).mkpath("Docs/Base"));
        // An empty file is enough, since the cases look only at whether the item exists and what
        // kind it is.
        writeBytes(d + "Docs/Base/Acme.txt", {});
        ASSERT_TRUE(QFile::link(d + "Docs/Base", d + "toBase"));
        // A chain of two links: PasNil_Existe_Alias refuses it, and GetTargetItem_f takes only one
        // step along it.
        ASSERT_TRUE(QFile::link(d + "toBase", d + "toToBase"));
        // The target is never created, so this link dangles.
        ASSERT_TRUE(QFile::link(d + "nowhere", d + "dangling"));
        // The target resolves against the link's own folder Docs, giving Docs/Base/Acme.txt, as
        // the relative-link case in GetFitemAbsPathFindsTheItemOrNothing expects.
        ASSERT_TRUE(QFile::link("Base/Acme.txt", d + "Docs/relLink")); // a relative target
    }

    QTemporaryDir tmp;
    // Ends with a slash, so the cases append relative names to it directly.
    QString d;
};

} // namespace

TEST_F(FileItems, PathTextsRoundTrip)
{
    // Built inside the test body, not as a static table, because it reads d, which is only set
    // once SetUp has run.
    const struct
    {
        const char *what;
        QString item;
        QString text;
    } cases[] = {
        {"folder", d + "Docs/Base", d + "Docs/Base/"},
        {"folder given with its slash", d + "Docs/Base/", d + "Docs/Base/"},
        {"file", d + "Docs/Base/Acme.txt", d + "Docs/Base/Acme.txt"},
        {"root", "/", "/"},
        {"unclean path", d + "Docs//Base/../Base/./Acme.txt", d + "Docs/Base/Acme.txt"},
    };
    for (const auto &c : cases) {
        // Folder texts end with a slash. No case passes through a link, so feeding the text back
        // gives the same text whether links are kept or followed.
        const QString text = Fncts::AbsPath_f(c.item, true);
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(Fncts::GetFitemAbsPath(text, false), c.text) << c.what;
        EXPECT_EQ(Fncts::GetFitemAbsPath(text, true), c.text) << c.what;
    }
    // With false, a folder's text is left without its final slash.
    EXPECT_EQ(Fncts::AbsPath_f(d + "Docs/Base", false), d + "Docs/Base");
    EXPECT_EQ(Fncts::AbsPath_f("", true), "");
}

TEST_F(FileItems, GetFitemAbsPathFindsTheItemOrNothing)
{
    // An empty expected text means a refusal: a missing folder on the way, a file used as a
    // folder, relative text, or an empty or dot-dot name. A missing last item is still accepted
    // when its parent folder exists.
    const struct
    {
        const char *what;
        QString text;
        bool trueItem;
        QString expected;
    } cases[] = {
        {"folder without its final slash", d + "Docs/Base", false, d + "Docs/Base/"},
        {"missing file in an existing folder", d + "Docs/Base/New.txt", false,
         d + "Docs/Base/New.txt"},
        {"missing folder named as a folder", d + "Docs/New/", false, d + "Docs/New/"},
        {"missing folder on the way", d + "Nope/Acme.txt", false, ""},
        {"a file on the way", d + "Docs/Base/Acme.txt/x", false, ""},
        {"empty text", "", false, ""},
        {"relative text", "Docs/Base/", false, ""},
        {"empty name between slashes", d + "Docs//Base/", false, ""},
        {"two final slashes", d + "Docs/Base//", false, ""},
        {"dot-dot name", d + "Docs/../Docs/Base/", false, ""},
        {"link followed", d + "toBase/", false, d + "Docs/Base/"},
        {"link kept as true item", d + "toBase/", true, d + "toBase/"},
        {"relative link target made absolute", d + "Docs/relLink", false, d + "Docs/Base/Acme.txt"},
        {"link on the way is walked through", d + "toBase/Acme.txt", true, d + "toBase/Acme.txt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Fncts::GetFitemAbsPath(c.text, c.trueItem), c.expected) << c.what;
}

// With checkAlias false, dangling links and link chains are not checked, so they pass as long as
// the link itself exists.
TEST_F(FileItems, PasNilExisteAliasRefusesMissingItemsAndLinkChains)
{
    const struct
    {
        const char *what;
        QString item;
        bool checkAlias;
        bool expected;
    } cases[] = {
        {"nothing", "", true, false},
        {"missing", d + "missing", false, false},
        {"file", d + "Docs/Base/Acme.txt", true, true},
        {"folder", d + "Docs/Base/", true, true},
        {"link to a folder", d + "toBase", true, true},
        {"link to a folder, with a slash", d + "toBase/", true, true},
        {"link to a link", d + "toToBase", true, false},
        {"link to a link, with a slash", d + "toToBase/", true, false},
        {"link to a link, unchecked", d + "toToBase/", false, true},
        {"dangling link", d + "dangling", true, false},
        {"dangling link, unchecked", d + "dangling", false, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Fncts::PasNil_Existe_Alias(c.item, c.checkAlias), c.expected) << c.what;
}

TEST_F(FileItems, TargetsAndCopies)
{
    // Only one link is read, so toToBase gives toBase, not Docs/Base. The result carries no final
    // slash.
    EXPECT_EQ(Fncts::GetTargetItem_f(d + "toToBase/"), d + "toBase") << "one step only";
    EXPECT_EQ(Fncts::GetTargetItem_f(d + "Docs/Base/Acme.txt"), d + "Docs/Base/Acme.txt");
    EXPECT_EQ(Fncts::GetTargetItem_f(""), "");
    // MemeItem only cleans the text: it drops "." names but keeps the final slash and any links.
    EXPECT_EQ(Fncts::MemeItem(d + "toBase/"), d + "toBase/") << "links not followed";
    EXPECT_EQ(Fncts::MemeItem(d + "Docs/./Base"), d + "Docs/Base");
    EXPECT_EQ(Fncts::MemeItem(""), "");
}

TEST(FileItemNames, ExtensionIsTheTextAfterTheLastDot)
{
    const struct
    {
        QString name;
        QString ext;
    } cases[] = {
        {"Acme.txt", ".txt"}, {"Acme.SA.txt", ".txt"}, {"Notes", ""},        {".htaccess", ""},
        {"x.", "."},          {"..txt", ".txt"},       {"Acme.TXT", ".TXT"},
    };
    // The extension starts at the last dot of the last name. A name whose only dot comes first has
    // none, a name ending in a dot gives ".", and letter case is kept.
    for (const auto &c : cases) {
        EXPECT_EQ(Fncts::Extension_f("/base/" + c.name), c.ext) << qPrintable(c.name);
    }
    // The final slash of a folder is skipped, so the last name is dir.d.
    EXPECT_EQ(Fncts::Extension_f("/base/dir.d/"), ".d");
}

TEST_F(FileItems, FoldersAndPackages)
{
    EXPECT_TRUE(Fncts::DossPasPack_f(d + "Docs"));
    EXPECT_TRUE(Fncts::DossPasPack_f(d + "toBase"));
    EXPECT_FALSE(Fncts::DossPasPack_f(d + "Docs/Base/Acme.txt"));
    EXPECT_FALSE(Fncts::DossPasPack_f(""));
    EXPECT_FALSE(Fncts::IsPackage_f(d + "Docs"));
}

TEST_F(FileItems, RevealOpensTheParentFolder)
{
    EXPECT_EQ(Fncts::RevealFolder(d + "Docs/Base/Acme.txt"), d + "Docs/Base/");
    EXPECT_EQ(Fncts::RevealFolder(d + "Docs/Base/"), d + "Docs/");
    // The root has no parent, so it gives itself.
    EXPECT_EQ(Fncts::RevealFolder("/"), "/");
    EXPECT_EQ(Fncts::RevealFolder(""), "");

    QStringList opened;
    // The hook records URLs instead of opening them.
    Fncts::SetShowUrlHook([&opened](const QString &url) { opened << url; });
    Fncts::RevealEltFinder(d + "Docs/Base/Acme.txt");
    // An empty path opens nothing, so exactly one URL is recorded.
    Fncts::RevealEltFinder("");
    // The lambda holds a reference to the local list, so the hook is cleared before the list goes
    // out of scope.
    Fncts::SetShowUrlHook({});
    EXPECT_EQ(opened, QStringList{"file://" + d + "Docs/Base/"});
}

TEST(PathHelpers, JoinCompareAndCheckNames)
{
    EXPECT_EQ(Fncts::ChildPath("/db/", "a.txt"), "/db/a.txt");
    EXPECT_EQ(Fncts::ChildPath("/db", "a.txt"), "/db/a.txt");
    EXPECT_EQ(Fncts::ChildPath("/", "a.txt"), "/a.txt");
    EXPECT_EQ(Fncts::WithFolderSlash("/db"), "/db/");
    EXPECT_EQ(Fncts::WithFolderSlash(""), "");
    EXPECT_EQ(Fncts::WithoutFolderSlash("/db//"), "/db");
    EXPECT_EQ(Fncts::WithoutFolderSlash("/"), "/");
    EXPECT_TRUE(Fncts::SamePath("/db/", "/db"));
    EXPECT_TRUE(Fncts::SamePath("/db/x/../", "/db"));
    // Path comparison counts letter case.
    EXPECT_FALSE(Fncts::SamePath("/DB/", "/db/"));

    const struct
    {
        QString name;
        bool plain;
    } names[] = {
        {"Acme.txt", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"..a", true},
        {QString("a") + QChar(u'\0'), false},
    };
    // Empty, ".", "..", a slash and a NUL are refused, but "..a" is a plain name.
    for (const auto &c : names)
        EXPECT_EQ(Fncts::IsPlainFileName(c.name), c.plain) << qPrintable(c.name);
}

// Two spellings of a name, both found, are one entry when the folder lists one alone: a file
// system that ignores letter case finds it under both, one that counts it lists each.
TEST(PathHelpers, SameEntryByCaseFromTheFoldersListing)
{
    const struct
    {
        const char *what;
        QStringList listing;
        QString a, b;
        bool same;
    } cases[] = {
        {"one entry, listed as a", {"Acme.txt", "Autre.txt"}, "Acme.txt", "ACME.txt", true},
        {"one entry, listed as b", {"ACME.txt"}, "Acme.txt", "ACME.txt", true},
        {"one entry under a third spelling", {"acme.txt"}, "Acme.txt", "ACME.txt", true},
        {"letters beyond ASCII", {"Éric.txt"}, "Éric.txt", "ÉRIC.txt", true},
        {"two entries", {"Acme.txt", "ACME.txt"}, "Acme.txt", "ACME.txt", false},
        {"three entries", {"Acme.txt", "acme.txt", "ACME.txt"}, "Acme.txt", "ACME.txt", false},
        {"not listed", {"Autre.txt"}, "Acme.txt", "ACME.txt", false},
        {"the same name", {"Acme.txt"}, "Acme.txt", "Acme.txt", false},
        {"another name", {"Acme.txt"}, "Acme.txt", "Bcme.txt", false},
    };
    // The listing form takes the folder's names as given and touches no disk.
    for (const auto &c : cases)
        EXPECT_EQ(Fncts::SameEntryByCase(c.listing, c.a, c.b), c.same) << c.what;

    // Over a real folder where letter case counts: two files are two entries.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Each temporary QFile creates the file and closes it at the end of its statement.
    QFile(tmp.filePath("Acme.txt")).open(QIODevice::WriteOnly);
    QFile(tmp.filePath("ACME.txt")).open(QIODevice::WriteOnly);
    // Both spellings appear in the listing, so they are two entries.
    EXPECT_FALSE(Fncts::SameEntryByCase(tmp.path(), "Acme.txt", "ACME.txt"));
    ASSERT_TRUE(QFile::remove(tmp.filePath("ACME.txt")));
    // After the removal only one spelling is listed, so the names are one entry. The folder path
    // is accepted with a final slash.
    EXPECT_TRUE(Fncts::SameEntryByCase(tmp.path() + u'/', "Acme.txt", "ACME.txt"));
    // A folder that cannot be listed gives false.
    EXPECT_FALSE(Fncts::SameEntryByCase(tmp.filePath("missing"), "Acme.txt", "ACME.txt"));
}

TEST(FileTypesList, AnyThenText)
{
    // Exactly two types are expected, checked by name below: "any" and "text".
    ASSERT_EQ(FileTypes::pAllFileTypes().size(), 2);
    EXPECT_EQ(FileTypes::Any().Name, "any");
    EXPECT_EQ(FileTypes::QueText().Name, "text");
    EXPECT_EQ(FileTypes::QueText().Extensions, ".txt");
    // Plain text is told by content, not by name: an access file ".htaccess" has no extension.
    EXPECT_EQ(FileTypes::QueText().NameFilter(), "text (*.txt *)");
    EXPECT_EQ(FileTypes::Any().NameFilter(), "any (*)");
}

} // namespace tst_fileitems

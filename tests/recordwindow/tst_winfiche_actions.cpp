// The record window's actions as the user reaches them: the buttons clicked with their keys, the
// desktop's programs replaced by URL handlers of the test, the real clipboard of the process,
// and the file manager replaced by a FileManager1 service of the test on a private session bus.
#include "donnees.h"
#include "modalhelper.h"
#include "recordwindow/winfiche.h"
#include "sansbureau.h"
#include "testsupport.h"
#include "winfiche_fixture.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "session/session.h"
#include "ui/bureau.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

#include <signal.h>
#include <sys/prctl.h>

namespace tst_winfiche_actions {

namespace {

// Stands for the browser, the mail program and the file opener.
class Ouvreur : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to a handled scheme, in call order; tests clear it between cases and
    // compare it whole.
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices calls the handler by this slot's name, passed as the string "ouvrir" in
    // SetUp, so renaming the slot means changing that string too.
    void ouvrir(const QUrl &url) { urls.append(url); }
};

// Stands for the file manager.
class FauxFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Collects the URIs of every ShowItems call, in the order they arrive.
    QStringList montres;
public Q_SLOTS:
    // Under ExportScriptableSlots only Q_SCRIPTABLE slots are exported, so this is the one method
    // a caller on the bus can reach; the second argument is accepted and ignored.
    Q_SCRIPTABLE void ShowItems(const QStringList &uris, const QString &) { montres += uris; }
};

// The schemes SetUp routes to the test's handler and TearDown releases; NoDesktopProgramIsSaid
// releases them early to leave the URLs with no taker.
const char *const kSchemes[] = {"mailto", "http", "https", "file"};

// A session bus of the test's own, with no service that it could start: started before the
// program's first use of the session bus, stopped at the end.
struct BusPrive
{
    // Holds both the config file and the listening socket; as the first member it is destroyed
    // last, after the destructor body has stopped the daemon.
    QTemporaryDir dir;
    QProcess daemon;
    // The address the daemon prints; it stays empty when starting failed, and SetUpTestSuite and
    // FileManager read that as "no bus".
    QString adresse;

    // Returns false, with adresse left empty, when dbus-daemon is not on the path, the temporary
    // folder or config file cannot be made, the process does not start within 5 s, or no whole
    // line arrives with at most 5 s between reads.
    bool demarrer()
    {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (exe.isEmpty() || !dir.isValid())
            return false;
        const QString conf = dir.filePath(QStringLiteral("bus.conf"));
        QFile f(conf);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        // The config names no service folders, so the bus can start nothing; it listens on a
        // socket inside the temporary folder, and its one policy lets any connection own any name
        // and send anywhere.
        f.write(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:dir="
            + dir.path().toUtf8()
            + "</listen><policy context=\"default\"><allow send_destination=\"*\" "
              "eavesdrop=\"true\"/>"
              "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        f.close();
        // The bus goes with the test program, however the program ends.
        daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // --nofork keeps the daemon as this QProcess's child so it can be stopped;
        // --print-address=1 writes the bus address to standard output, which is read just below.
        daemon.start(exe, {QStringLiteral("--config-file=") + conf, QStringLiteral("--nofork"),
                           QStringLiteral("--print-address=1")});
        if (!daemon.waitForStarted(5000))
            return false;
        // Waits until a whole line is buffered: a partial address keeps the loop going, and any
        // wait that passes 5 s with nothing new gives up.
        while (!daemon.canReadLine())
            if (!daemon.waitForReadyRead(5000))
                return false;
        // trimmed drops the line end so the string can go straight into DBUS_SESSION_BUS_ADDRESS.
        adresse = QString::fromUtf8(daemon.readLine()).trimmed();
        return !adresse.isEmpty();
    }
    ~BusPrive()
    {
        // Stops the daemon politely first: terminate, up to 3 s, then kill and wait again, so the
        // test program does not leave the daemon running.
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            if (!daemon.waitForFinished(3000))
                daemon.kill();
            daemon.waitForFinished(3000);
        }
    }
};

// Lives between SetUpTestSuite and TearDownTestSuite and is null outside them, which FileManager
// checks.
BusPrive *g_bus = nullptr;

class WinFicheActionsTest : public wftest::WinFicheTest
{
protected:
    static void SetUpTestSuite()
    {
        // The variable is set before SetUp makes the session and the window, so the program's
        // first use of the session bus finds the private bus; when the bus cannot start, the
        // variable is removed so the program is not pointed at the desktop's own bus.
        g_bus = new BusPrive;
        if (g_bus->demarrer())
            qputenv("DBUS_SESSION_BUS_ADDRESS", g_bus->adresse.toUtf8());
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    static void TearDownTestSuite()
    {
        // Deleting stops the daemon through BusPrive's destructor.
        delete g_bus;
        g_bus = nullptr;
    }

    void SetUp() override
    {
        // The base SetUp runs first; the handlers, the session and the window are then made in
        // that order for every test.
        wftest::WinFicheTest::SetUp();
        // Each scheme the window may open goes to m_ouvreur, so clicks record URLs instead of
        // starting programs.
        for (const char *s : kSchemes)
            QDesktopServices::setUrlHandler(QLatin1String(s), &m_ouvreur, "ouvrir");
        m_session = std::make_unique<Session>(theApp());
        // The window is reached through Instance with fresh links; w only borrows it.
        w = &WinFiche::Instance(Liens());
    }

    void TearDown() override
    {
        // The handlers are released before the base TearDown so that none still points at this
        // fixture's m_ouvreur once the next test installs its own.
        for (const char *s : kSchemes)
            QDesktopServices::unsetUrlHandler(QLatin1String(s));
        wftest::WinFicheTest::TearDown();
    }

    static void Remplir(QTableWidget *l, const QList<QStringList> &lignes)
    {
        // The row count follows the lines given; a cell that a line does not name keeps whatever
        // item it held before.
        l->clearSelection();
        l->setRowCount(int(lignes.size()));
        for (int r = 0; r < lignes.size(); ++r)
            for (int c = 0; c < lignes[r].size(); ++c)
                l->setItem(r, c, new QTableWidgetItem(lignes[r][c]));
    }
    static void Choisir(QTableWidget *l, const QList<int> &rows)
    {
        // Replaces the selection with whole rows; an empty list leaves nothing selected, which the
        // beep cases rely on.
        l->clearSelection();
        for (int r : rows)
            l->selectionModel()->select(l->model()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static void Clic(QWidget *b, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // A real click at the widget's centre, so the button's handler sees the held keys as it
        // would a user's.
        QTest::mouseClick(b, Qt::LeftButton, mods);
    }

    // The desktop's programs are the test's handlers: no opener on the path, which the program
    // would start itself.
    SansBureau m_sansOuvreur;
    // Receives every URL for the schemes in kSchemes during the test.
    Ouvreur m_ouvreur;
    // Set in SetUp to the window's single instance.
    WinFiche *w = nullptr;
};

// The recipients of a "mailto:" link, decoded one by one.
QStringList Destinataires(const QUrl &u)
{
    QStringList d;
    const QByteArray e = u.toEncoded();
    for (const QByteArray &part : e.mid(int(qstrlen("mailto:"))).split(','))
        d.append(QUrl::fromPercentEncoding(part));
    return d;
}

} // namespace

TEST_F(WinFicheActionsTest, MailToTheSelectedPersonsOneRecipientPerAddress)
{
    // The establishment name carries a comma, quotes, angle brackets and a semicolon, each of
    // which could end or split a recipient.
    Remplir(w->ListboxEts, {{QStringLiteral("Acme, \"Paris\" <Sud>; & Cie ?")}});
    // Row 1 has no name, so its label is the establishment alone, and its cell holds two addresses
    // that must become two recipients; row 2 is not selected; row 3 is selected but has no
    // address.
    Remplir(w->ListboxPers, {{"", "Léa", "Roux", "", "", "lea@acme.fr"},
                             {"", "", "", "", "", "b@acme.fr, c@acme.fr"},
                             {"", "Non", "Choisi", "", "", "nc@acme.fr"},
                             {"", "Sans", "Adresse", "", "", ""}});
    Choisir(w->ListboxPers, {0, 1, 3});
    // Row 3, selected with no address, must not make the window beep.
    const int bips0 = Fncts::BeepCount();
    Clic(w->BevButtEnvEmail);
    // All the recipients go into one mailto URL, in a single openUrl call.
    ASSERT_EQ(m_ouvreur.urls.size(), 1);
    const QUrl u = m_ouvreur.urls.first();
    EXPECT_EQ(u.scheme(), QStringLiteral("mailto"));
    // The label lost what could split or add a recipient; "&" and "?" cannot add a header.
    EXPECT_EQ(Destinataires(u), (QStringList{"Acme Paris Sud & Cie ? - Léa Roux<lea@acme.fr>",
                                             "Acme Paris Sud & Cie ?<b@acme.fr>",
                                             "Acme Paris Sud & Cie ?<c@acme.fr>"}));
    // The whole label stayed in the path of the URL.
    EXPECT_FALSE(u.hasQuery());
    EXPECT_EQ(Fncts::BeepCount(), bips0);
}

TEST_F(WinFicheActionsTest, MailAsksAboutAnInvalidAddress)
{
    Remplir(w->ListboxEts, {{QStringLiteral("")}});
    Remplir(w->ListboxPers,
            {{"", "", "", "", "", "pas une adresse"}, {"", "", "", "", "", "ok@acme.fr"}});
    // Answer 1 sends what is left, the one valid address; answer 2 sends nothing.
    const struct
    {
        int reponse;
        QStringList attendu; // empty: nothing opened
    } cases[] = {{1, {"ok@acme.fr"}}, {2, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reponse);
        // Reset for each case so the one-dialog check counts only this click.
        testsupport::resetFakeUi();
        m_ouvreur.urls.clear();
        testsupport::fakeUi().answers = {c.reponse};
        Choisir(w->ListboxPers, {0, 1});
        const int bips0 = Fncts::BeepCount();
        Clic(w->BevButtEnvEmail);
        // One question about the invalid address, with one beep, whichever answer follows.
        ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
        EXPECT_EQ(testsupport::fakeUi().dialogs.first().message,
                  QStringLiteral("L'adresse email “pas une adresse” n'est pas valide."));
        EXPECT_EQ(Fncts::BeepCount() - bips0, 1);
        if (c.attendu.isEmpty()) {
            EXPECT_TRUE(m_ouvreur.urls.isEmpty());
        } else {
            ASSERT_EQ(m_ouvreur.urls.size(), 1);
            EXPECT_EQ(Destinataires(m_ouvreur.urls.first()), c.attendu);
        }
    }
}

TEST_F(WinFicheActionsTest, MailWithNothingToSendBeeps)
{
    Remplir(w->ListboxEts, {{QStringLiteral("Acme")}});
    Remplir(w->ListboxPers, {{"", "A", "B", "", "", ""}, {"", "C", "D", "", "", "c@d.fr"}});
    // Both an empty selection and a selection whose only row has no address beep once and open
    // nothing.
    for (const QList<int> &sel : {QList<int>{}, QList<int>{0}}) {
        const int bips0 = Fncts::BeepCount();
        Choisir(w->ListboxPers, sel);
        Clic(w->BevButtEnvEmail);
        EXPECT_EQ(Fncts::BeepCount() - bips0, 1);
    }
    EXPECT_TRUE(m_ouvreur.urls.isEmpty());
}

TEST_F(WinFicheActionsTest, WebSitesOpenInOrder)
{
    w->TextFieldSiteWeb->setText(
        QStringLiteral("exemple.fr , https://a.fr/b,HTTP://C.fr\tftp://d.fr"));
    Clic(w->BevButtSiteWeb);
    ASSERT_EQ(m_ouvreur.urls.size(), 4);
    EXPECT_EQ(m_ouvreur.urls[0], QUrl(QStringLiteral("http://exemple.fr")));
    EXPECT_EQ(m_ouvreur.urls[1], QUrl(QStringLiteral("https://a.fr/b")));
    EXPECT_EQ(m_ouvreur.urls[2], QUrl(QStringLiteral("http://c.fr")));
    // TolerantMode lets QUrl accept the doubled scheme that the window produces for that last
    // token.
    EXPECT_EQ(m_ouvreur.urls[3], QUrl(QStringLiteral("http://ftp://d.fr"), QUrl::TolerantMode));

    // An empty field is a quiet no-op: nothing is opened and, unlike the mail button, nothing
    // beeps.
    m_ouvreur.urls.clear();
    const int bips0 = Fncts::BeepCount();
    w->TextFieldSiteWeb->clear();
    Clic(w->BevButtSiteWeb);
    EXPECT_TRUE(m_ouvreur.urls.isEmpty());
    EXPECT_EQ(Fncts::BeepCount(), bips0);
}

TEST_F(WinFicheActionsTest, CopiesFollowTheKeysOfTheClick)
{
    Remplir(w->ListboxEts, {{"Acme", "1 rue A", "", "75001", "Paris", ""},
                            {"Dépôt", "", "", "", "", ""},
                            {"", "", "", "", "", ""}});
    Remplir(w->ListboxPers, {{"PDG", "", "Roux", "", "", "", ""},
                             {"", "Léa", "Blanc", "01", "06", "l@b.fr", "01/02/1990"}});
    // Address form puts one field per line, with postcode and town on one line; tabbed form puts
    // one line per row, every column tab-separated, empty ones included.
    const QString ets0 = QStringLiteral("Acme\n1 rue A\n\n75001 Paris\n\n");
    const QString ets1 = QStringLiteral("Dépôt\n\n");
    const QString pers0 = QStringLiteral("PDG\n Roux\n\n");
    const QString pers1 = QStringLiteral("Léa Blanc\n01\n06\nl@b.fr\n01/02/1990\n\n");
    const QString etsTab0 = QStringLiteral("Acme\t1 rue A\t\t75001\tParis\t\n");
    const QString etsTab2 = QStringLiteral("\t\t\t\t\t\n");
    const QString persTab1 = QStringLiteral("\tLéa\tBlanc\t01\t06\tl@b.fr\t01/02/1990\n");
    // Put on the clipboard before each case; finding it afterwards means nothing was copied.
    const QString garde = QStringLiteral("(inchangé)");

    const struct
    {
        const char *what;
        bool boutonPers;
        Qt::KeyboardModifiers mods;
        QList<int> ets, pers;
        QString attendu; // the clipboard afterwards
        int bips;
    } cases[] = {
        {"establishments, address", false, Qt::NoModifier, {0, 1}, {}, ets0 + ets1, 0},
        {"establishments, in the order shown", false, Qt::NoModifier, {1, 0}, {}, ets0 + ets1, 0},
        {"empty establishment alone", false, Qt::NoModifier, {2}, {}, garde, 1},
        {"nothing selected", false, Qt::NoModifier, {}, {0}, garde, 1},
        {"persons, address", true, Qt::NoModifier, {0}, {0, 1}, pers0 + pers1, 0},
        {"establishments, tabbed", false, Qt::AltModifier, {0, 2}, {}, etsTab0 + etsTab2, 0},
        {"both from the persons' button", true, Qt::ControlModifier, {1}, {0}, ets1 + pers0, 0},
        {"both, tabbed",
         false,
         Qt::ControlModifier | Qt::AltModifier,
         {0},
         {1},
         etsTab0 + persTab1,
         0},
        {"both, no person selected", true, Qt::ControlModifier, {0}, {}, ets0, 1},
        {"both, nothing selected", false, Qt::ControlModifier, {}, {}, garde, 2},
    };
    // Rows come out in the list's order, not the selection's. A row with every field empty is not
    // copied in address form (one beep) but is copied in tabbed form. Control copies
    // establishments then persons, from either button, and each list with nothing to give beeps
    // once, so "both, nothing selected" beeps twice.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The real clipboard of the process, read back below.
        QGuiApplication::clipboard()->setText(garde);
        Choisir(w->ListboxEts, c.ets);
        Choisir(w->ListboxPers, c.pers);
        const int bips0 = Fncts::BeepCount();
        // The button alone decides what is copied only without Control; with Control both lists
        // go.
        Clic(c.boutonPers ? w->BevButtCopiPers : w->BevButtCopiEts, c.mods);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.attendu);
        EXPECT_EQ(Fncts::BeepCount() - bips0, c.bips);
    }
}

TEST_F(WinFicheActionsTest, CopiesTheAccessLine)
{
    // Both fields go on one tabbed line after the label, joined by ":"; a ":" inside the code is
    // kept, and two empty fields still give ":".
    const struct
    {
        QString id, code, attendu;
    } cases[] = {
        {"jean", "s3cr:et", QStringLiteral("Id - Code d'accès :\tjean:s3cr:et\n")},
        {"", "", QStringLiteral("Id - Code d'accès :\t:\n")},
    };
    for (const auto &c : cases) {
        w->TextFieldIdAcces->setText(c.id);
        w->TextFieldCodeAcces->setText(c.code);
        testsupport::resetFakeUi();
        Clic(w->BevButtCopiIdCode);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.attendu);
        // Every copy plays the "Bip" sound once, even with empty fields.
        EXPECT_EQ(testsupport::fakeUi().sounds, QStringList{QStringLiteral("Bip")});
    }
}

// ---- the record file ------------------------------------------------------------------------

class WinFicheFichierTest : public WinFicheActionsTest
{
protected:
    void SetUp() override
    {
        // The base fixture runs first, so the window and session exist before the records are
        // stored.
        WinFicheActionsTest::SetUp();
        ASSERT_TRUE(m_dossier.isValid());
        // The temporary folder becomes the database folder, given with a trailing separator.
        theApp().DossBdD = m_dossier.path() + u'/';
        // Only the first record's file exists on disk; its content does not matter.
        QFile f(m_dossier.filePath(QStringLiteral("Acme.TXT")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        Fiche acme;
        acme.setCP_NomFich(QStringLiteral("Acme"));
        acme.setNomFichDisque(QStringLiteral("Acme.TXT"));
        Fiche nouvelle; // stored in the index, its first write failed
        nouvelle.setCP_NomFich(QStringLiteral("Neuve"));
        nouvelle.EcritureEchouee = true;
        Fiche perdue; // its file went away behind the program's back
        perdue.setCP_NomFich(QStringLiteral("Perdue"));
        perdue.setNomFichDisque(QStringLiteral("Perdue.txt"));
        // In index order, NoFiche 0, 1 and 2 are the record with a file, the one never written and
        // the one whose file is missing.
        testsupport::Donnees(*m_session).Fiches = {acme, nouvelle, perdue};
    }
    void TearDown() override
    {
        // Only when FileManager registered something; the name "faux" finds that same connection.
        if (m_faux) {
            QDBusConnection c(QStringLiteral("faux"));
            c.unregisterService(QLatin1String(Bureau::kServiceFileManager));
            c.unregisterObject(QLatin1String(Bureau::kCheminFileManager));
        }
        WinFicheActionsTest::TearDown();
    }

    // Absolute path of the one record file, the one the tests expect to be shown or opened.
    QString Acme() const { return m_dossier.filePath(QStringLiteral("Acme.TXT")); }

    // The test's file manager on the private bus; false when there is no bus.
    bool FileManager()
    {
        // Returns false, without registering anything, when SetUpTestSuite could not start the
        // bus.
        if (!g_bus || g_bus->adresse.isEmpty())
            return false;
        // A second connection, apart from the program's own, so the program reaches the fake file
        // manager over the bus as it would reach a real one.
        QDBusConnection c = QDBusConnection::connectToBus(g_bus->adresse, QStringLiteral("faux"));
        if (!c.isConnected())
            return false;
        m_faux = std::make_unique<FauxFileManager>();
        // The object is exported before the service name is claimed, so a caller that sees the
        // name already finds the object at the path; both steps must succeed.
        return c.registerObject(QLatin1String(Bureau::kCheminFileManager), m_faux.get(),
                                QDBusConnection::ExportScriptableSlots)
               && c.registerService(QLatin1String(Bureau::kServiceFileManager));
    }

    QTemporaryDir m_dossier;
    // Owned here so the registered object lives until TearDown unregisters it.
    std::unique_ptr<FauxFileManager> m_faux;
};

TEST_F(WinFicheFichierTest, ShownSelectedInTheFileManager)
{
    // Skipped rather than failed where the dbus-daemon program is missing.
    if (!FileManager())
        GTEST_SKIP() << "no private session bus (dbus-daemon missing)";
    w->NoFiche = 0;
    // The name being typed does not count: the file is the one the index names.
    Remplir(w->ListboxEts, {{QStringLiteral("Autre nom")}});
    Clic(w->BevButtRevelFich);
    // The call to the file manager goes over the bus asynchronously, so the event loop turns for
    // up to 5 s until it arrives.
    ASSERT_TRUE(uitest::spinUntil([this] { return !m_faux->montres.isEmpty(); }, 5000));
    // Exactly the URL of the file the index names for record 0.
    EXPECT_EQ(m_faux->montres, QStringList{QUrl::fromLocalFile(Acme()).toString()});
    // A short wait gives a wrongful fallback to the folder opener time to show up before the
    // check.
    QTest::qWait(50);
    EXPECT_TRUE(m_ouvreur.urls.isEmpty());
}

TEST_F(WinFicheFichierTest, WithoutAFileManagerItsFolderOpens)
{
    w->NoFiche = 0;
    Clic(w->BevButtRevelFich);
    // No file manager is registered on the private bus, so the window falls back to opening the
    // folder; the longer 8 s wait leaves time for the failed bus call first.
    ASSERT_TRUE(uitest::spinUntil([this] { return !m_ouvreur.urls.isEmpty(); }, 8000));
    EXPECT_EQ(m_ouvreur.urls, QList<QUrl>{QUrl::fromLocalFile(m_dossier.path())});
}

TEST_F(WinFicheFichierTest, AltOpensTheFile)
{
    w->NoFiche = 0;
    // Alt opens the file itself through the file-scheme handler, with no bus, so no waiting is
    // needed.
    Clic(w->BevButtRevelFich, Qt::AltModifier);
    EXPECT_EQ(m_ouvreur.urls, QList<QUrl>{QUrl::fromLocalFile(Acme())});
}

TEST_F(WinFicheFichierTest, NoFileToShowBeeps)
{
    const struct
    {
        const char *what;
        int noFiche;
        bool sansDossier;
    } cases[] = {
        {"new record", -1, false},
        {"first write failed", 1, false},
        {"no database folder", 0, true},
    };
    // Cases run in order, and the last one moves the database folder to a subfolder that does not
    // exist.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.sansDossier)
            theApp().DossBdD = m_dossier.path() + QStringLiteral("/absent/");
        w->NoFiche = c.noFiche;
        const int bips0 = Fncts::BeepCount();
        // Both the plain click and the Alt click beep, so each case adds two beeps.
        Clic(w->BevButtRevelFich);
        Clic(w->BevButtRevelFich, Qt::AltModifier);
        EXPECT_EQ(Fncts::BeepCount() - bips0, 2);
    }
    // After a short wait, nothing was opened and no message was shown in any case: each of these
    // is a quiet refusal.
    QTest::qWait(50);
    EXPECT_TRUE(m_ouvreur.urls.isEmpty());
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

TEST_F(WinFicheFichierTest, AStoredFileGoneIsReported)
{
    // Record 2 names a disk file that was never written.
    w->NoFiche = 2;
    Clic(w->BevButtRevelFich);
    // One message naming the missing file's disk name, and nothing opened.
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_TRUE(testsupport::fakeUi().messages.first().contains(QStringLiteral("Perdue.txt")));
    EXPECT_TRUE(m_ouvreur.urls.isEmpty());
}

// No program of the desktop takes what the buttons ask (no file manager on the bus, no opener
// anywhere): a message box says so and names the folder, the file or the address.
TEST_F(WinFicheFichierTest, NoDesktopProgramIsSaid)
{
    // With the test's handlers gone, no handler is left to take the URLs.
    for (const char *s : kSchemes)
        QDesktopServices::unsetUrlHandler(QLatin1String(s));
    SansBureau sansBureau;
    // The expected message is part 1 of the localised text, then the path or address, then part 2.
    const auto texte = [](const QString &t, const QString &nom) {
        return Fncts::FracTexte(t, 1) + nom + Fncts::FracTexte(t, 2);
    };
    const struct
    {
        const char *what;
        QWidget *bouton;
        Qt::KeyboardModifiers mods;
        QString attendu;
    } cases[] = {
        {"Afficher dans le gestionnaire de fichiers", w->BevButtRevelFich, Qt::NoModifier,
         texte(Localisation::Txt_PasDeGestFich(), QDir::toNativeSeparators(m_dossier.path()))},
        {"Ouvrir le fichier dans un éditeur de texte", w->BevButtRevelFich, Qt::AltModifier,
         texte(Localisation::Txt_PasDEditeur(), QDir::toNativeSeparators(Acme()))},
        {"web site", w->BevButtSiteWeb, Qt::NoModifier,
         texte(Localisation::Txt_PasDeNavigateur(), QStringLiteral("http://exemple.fr"))},
    };
    // Record 0 and one site serve all three cases.
    w->NoFiche = 0;
    w->TextFieldSiteWeb->setText(QStringLiteral("exemple.fr"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case so each expected list holds one message; each wait lasts up to 8
        // s, since the file manager attempt may go over the bus first.
        testsupport::fakeUi().messages.clear();
        Clic(c.bouton, c.mods);
        ASSERT_TRUE(
            uitest::spinUntil([] { return !testsupport::fakeUi().messages.isEmpty(); }, 8000));
        EXPECT_EQ(testsupport::fakeUi().messages, QStringList{c.attendu});
    }
    // One assembled message is checked against its full text, so any change to the localised
    // string shows here.
    EXPECT_EQ(texte(Localisation::Txt_PasDeNavigateur(), QStringLiteral("http://exemple.fr")),
              QStringLiteral("L'adresse “http://exemple.fr” n'a pas pu être ouverte : aucun "
                             "programme du bureau ne s'en charge."));
    EXPECT_TRUE(m_ouvreur.urls.isEmpty());
}

} // namespace tst_winfiche_actions

#include "tst_winfiche_actions.moc"

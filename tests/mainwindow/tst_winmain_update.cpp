// The update check against a local HTTPS server started by the test (Python's http.server
// wrapped in TLS with a self-signed certificate made by openssl): the version text fetched,
// stored and evaluated once commands are allowed, error pages and refused certificates.

#include "winmain_fixture.h"

#include "common/localisation.h"
#include "session/updatecheck_net.h"

#include <QProcess>
#include <QSslCertificate>
#include <QStandardPaths>

namespace tst_winmain_update {

using namespace wmtest;

namespace {

// Python script run through `python3 -c`, so `sys.argv[1]`, `[2]` and `[3]` are the served folder,
// the certificate and the key. Binding port 0 lets the system pick a free port. The port is
// printed with flush so the parent's waitForReadyRead sees it at once. log_message is silenced so
// request logs do not reach stderr.
const char kServeur[] = R"PY(
import http.server, ssl, sys, os
os.chdir(sys.argv[1])
class Calme(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *a): pass
srv = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Calme)
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(sys.argv[2], sys.argv[3])
srv.socket = ctx.wrap_socket(srv.socket, server_side=True)
print(srv.server_address[1], flush=True)
srv.serve_forever()
)PY";

// One server for the whole program: certificate, served folder and process.
class Serveur
{
public:
    // The server is built on the first call only, so one certificate and one server process serve
    // every test. They are torn down when the static is destroyed at program exit.
    static Serveur &Instance()
    {
        static Serveur s;
        return s;
    }
    // m_port stays 0 after any failure, and then Pourquoi holds the reason. A port line that is
    // not a number also gives 0 through toInt, but leaves the reason empty.
    bool Ok() const { return m_port > 0; }
    QString Pourquoi() const { return m_pourquoi; }
    QString Url(const QString &fichier) const
    {
        return QStringLiteral("https://127.0.0.1:%1/%2").arg(m_port).arg(fichier);
    }
    void Publier(const QString &fichier, const QByteArray &contenu)
    {
        // Writes into the www folder the server has chdir'd into, so the next request for that
        // name gets these bytes. Publishing the same name again replaces the content.
        EcrireFichier(m_dir.path() + QStringLiteral("/www/") + fichier, contenu);
    }
    // The self-signed certificate read back from cert.pem, for the client to accept.
    QList<QSslCertificate> Certificats() const { return m_certs; }

private:
    Serveur()
    {
        // Three steps in order: find the tools, make the certificate, start the server. Each
        // failure fills m_pourquoi and returns with m_port still 0.
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        QString python =
            QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        // A python3 in /usr/bin is preferred; otherwise the one found on PATH is used.
        if (python.isEmpty())
            python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (openssl.isEmpty() || python.isEmpty()) {
            m_pourquoi = QStringLiteral("openssl or python3 missing");
            return;
        }
        const QString cert = m_dir.path() + QStringLiteral("/cert.pem");
        const QString cle = m_dir.path() + QStringLiteral("/key.pem");
        QProcess gen;
        gen.start(openssl,
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   cle, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // Up to 60 s is allowed because RSA key generation can be slow.
        if (!gen.waitForFinished(60000) || gen.exitCode() != 0) {
            m_pourquoi = QStringLiteral("openssl req failed: ")
                         + QString::fromUtf8(gen.readAllStandardError());
            return;
        }
        m_certs = QSslCertificate::fromPath(cert);
        // The folder must exist before the script's os.chdir into it.
        QDir().mkpath(m_dir.path() + QStringLiteral("/www"));
        m_proc.setProgram(python);
        m_proc.setArguments({QStringLiteral("-c"), QString::fromLatin1(kServeur),
                             m_dir.path() + QStringLiteral("/www"), cert, cle});
        m_proc.start();
        // waitForReadyRead returns on the first stdout output, which is the port line. The script
        // prints it only after the socket is bound and wrapped in TLS.
        if (!m_proc.waitForStarted(10000) || !m_proc.waitForReadyRead(20000)) {
            m_pourquoi = QStringLiteral("server did not start: ")
                         + QString::fromUtf8(m_proc.readAllStandardError());
            return;
        }
        // For example, the line "43211\n" trimmed and converted gives port 43211.
        m_port = m_proc.readLine().trimmed().toInt();
    }
    ~Serveur()
    {
        // The process is killed and reaped before m_dir, which is declared earlier and destroyed
        // later, removes the files it serves.
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }

    QTemporaryDir m_dir;
    QProcess m_proc;
    QList<QSslCertificate> m_certs;
    int m_port = 0;
    QString m_pourquoi;
};

QByteArray TexteVersion(const QString &version)
{
    // The version sits on the third line after "v.". For example, "1.2.3" gives "v.1.2.3", which
    // is what the dialogs' explanation is checked against.
    return (QStringLiteral("Release Notes Quellora\nhttps://quellora.example/telecharger\nv.")
            + version + QStringLiteral("\n-- Corrections diverses\n"))
        .toUtf8();
}

class UpdateCheckTest : public WinMainTest
{
protected:
    void SetUp() override
    {
        WinMainTest::SetUp();
        // GTEST_SKIP in SetUp skips the test body and reports the reason.
        if (!Serveur::Instance().Ok())
            GTEST_SKIP() << Serveur::Instance().Pourquoi().toStdString();
        WinMain &w = Fenetre();
        // The client trusts the test's certificate. AnUntrustedCertificateIsAnError clears this
        // list again.
        w.Sess().MaJ().SocketVerMaJ->SetCertificatsAcceptes(Serveur::Instance().Certificats());
        Fncts::SetStartupDone(true); // commands allowed, as after start-up
        // Both a page and an error count as one answer, so Verifier and Evalue can wait for an
        // answer of either kind. The window is the context object, so the connections end with it.
        QObject::connect(w.Sess().MaJ().SocketVerMaJ, &VerMaJClient::pageReceived, &w,
                         [this] { ++m_reponses; });
        QObject::connect(w.Sess().MaJ().SocketVerMaJ, &VerMaJClient::error, &w,
                         [this] { ++m_reponses; });
    }

    void Verifier(const QString &fichier)
    {
        // Set before the check is launched. For example, after two earlier answers the wait is for
        // m_reponses to reach 3.
        m_attendues = m_reponses + 1;
        m_win->Sess().MaJ().UrlVerMaJ = Serveur::Instance().Url(fichier);
        m_win->LancerVerMaJ();
    }

    // The answer has come and has been evaluated.
    bool Evalue()
    {
        // First up to 15 s for the answer signal. Then up to 5 s for the stored version text to be
        // consumed and the timer stopped, which is when the answer has been evaluated.
        return QTest::qWaitFor([this] { return m_reponses >= m_attendues; }, 15000)
               && QTest::qWaitFor(
                   [this] {
                       return Fncts::TexteVerMaJ.isEmpty()
                              && !m_win->Sess().MaJ().TimerVerMaJ.isActive();
                   },
                   5000);
    }

    int m_reponses = 0;
    int m_attendues = 0;

    const QList<Fncts::DialogRequest> &Dialogues() const { return testsupport::fakeUi().dialogs; }
};

TEST_F(UpdateCheckTest, MenuCheckReportsAnUpToDateVersion)
{
    Serveur::Instance().Publier(QStringLiteral("a_jour_V.txt"),
                                TexteVersion(QStringLiteral(QUELLORA_VERSION)));
    // With AlertVerAjour true, even an up-to-date version is reported in a dialog.
    Fncts::AlertVerAjour = true;
    Verifier(QStringLiteral("a_jour_V.txt"));
    ASSERT_TRUE(Evalue());
    ASSERT_EQ(Dialogues().size(), 1);
    EXPECT_EQ(Dialogues().at(0).message, QStringLiteral("Cette version est à jour."));
    EXPECT_EQ(Dialogues().at(0).explanation, QStringLiteral("v." QUELLORA_VERSION));
    // After evaluation the timer is left with a 1 ms interval, unlike the 1000 ms it uses while
    // commands are held.
    EXPECT_EQ(m_win->Sess().MaJ().TimerVerMaJ.interval(), 1);
}

TEST_F(UpdateCheckTest, AutomaticCheckIsSilentWhenUpToDateAndAnnouncesANewVersion)
{
    Serveur::Instance().Publier(QStringLiteral("a_jour_V.txt"),
                                TexteVersion(QStringLiteral(QUELLORA_VERSION)));
    Serveur::Instance().Publier(QStringLiteral("nouv_V.txt"),
                                TexteVersion(QStringLiteral("99.0.0")));
    Fncts::AlertVerAjour = false;
    // With AlertVerAjour false, an up-to-date answer shows nothing.
    Verifier(QStringLiteral("a_jour_V.txt"));
    ASSERT_TRUE(Evalue());
    EXPECT_TRUE(Dialogues().isEmpty());

    Fncts::AlertVerAjour = false;
    // A snapshot of the beep count, so only the beep from this check is counted.
    const int bips = Fncts::BeepCount();
    Verifier(QStringLiteral("nouv_V.txt"));
    ASSERT_TRUE(Evalue());
    ASSERT_EQ(Dialogues().size(), 1);
    EXPECT_EQ(Dialogues().at(0).message,
              QStringLiteral("Une nouvelle mise à jour est disponible."));
    EXPECT_TRUE(Dialogues().at(0).explanation.startsWith(QStringLiteral("v.99.0.0")));
    EXPECT_EQ(Fncts::BeepCount() - bips, 1);
}

TEST_F(UpdateCheckTest, AMissingFileIsAPageThatCannotBeRead)
{
    Fncts::AlertVerAjour = true;
    // SimpleHTTPRequestHandler answers a missing file with 404. The test expects the "cannot
    // check" message with an empty explanation.
    Verifier(QStringLiteral("absent_V.txt"));
    ASSERT_TRUE(Evalue());
    ASSERT_EQ(Dialogues().size(), 1);
    EXPECT_EQ(Dialogues().at(0).message, Localisation::Txt_Ver_MaJ_impo());
    EXPECT_TRUE(Dialogues().at(0).explanation.isEmpty());
}

TEST_F(UpdateCheckTest, AnUntrustedCertificateIsAnError)
{
    Serveur::Instance().Publier(QStringLiteral("a_jour_V.txt"),
                                TexteVersion(QStringLiteral(QUELLORA_VERSION)));
    // An empty accepted list leaves the self-signed certificate untrusted. The test expects the
    // failure as an error whose explanation begins "Server Error ".
    m_win->Sess().MaJ().SocketVerMaJ->SetCertificatsAcceptes({});
    Fncts::AlertVerAjour = true;
    Verifier(QStringLiteral("a_jour_V.txt"));
    ASSERT_TRUE(Evalue());
    ASSERT_EQ(Dialogues().size(), 1);
    EXPECT_EQ(Dialogues().at(0).message, Localisation::Txt_Ver_MaJ_impo());
    EXPECT_TRUE(Dialogues().at(0).explanation.startsWith(QStringLiteral("Server Error ")));
}

TEST_F(UpdateCheckTest, TheAnswerWaitsWhileCommandsAreHeld)
{
    Serveur::Instance().Publier(QStringLiteral("a_jour_V.txt"),
                                TexteVersion(QStringLiteral(QUELLORA_VERSION)));
    Fncts::AlertVerAjour = true;
    // A running job holds commands, so the answer must be kept rather than shown.
    Fncts::SetJobRunning(true);
    Verifier(QStringLiteral("a_jour_V.txt"));
    // The answer arrives and is kept; the timer tries again every second.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return m_win->Sess().MaJ().TimerVerMaJ.interval() == 1000; }, 15000));
    EXPECT_FALSE(Fncts::TexteVerMaJ.isEmpty());
    EXPECT_TRUE(Dialogues().isEmpty());
    // Once the job is released, the next timer tick evaluates the kept text and shows the dialog.
    Fncts::SetJobRunning(false);
    ASSERT_TRUE(Evalue());
    EXPECT_EQ(Dialogues().size(), 1);
    EXPECT_EQ(m_win->Sess().MaJ().TimerVerMaJ.interval(), 1);
}

TEST(UpdateCheckAddress, TheBuildAddressIsAnHttpsAddress)
{
    // The default address built into the program must use HTTPS.
    const QString url = VerMaJClient::UrlParDefaut();
    EXPECT_TRUE(url.startsWith(QStringLiteral("https://"))) << url.toStdString();
}

} // namespace

} // namespace tst_winmain_update

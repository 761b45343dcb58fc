#pragma once
// The HTTPS client of the update check (SocketVerMaJ): one GET of the version text, and two
// answers delivered on the main thread, the page (whatever its HTTP status) or an error code.
//
// The address is set at build time (the CMake cache variable QUELLORA_UPDATE_URL). Certificate
// errors fail the request, except for certificates a test has declared as its own.

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

class VerMaJClient : public QObject
{
    Q_OBJECT
public:
    explicit VerMaJClient(QObject *parent = nullptr);

    // The address of the version file compiled into the program.
    static QString UrlParDefaut();

    // Starts one GET of url. A request still running is left to finish; each answer that
    // arrives is delivered.
    void Get(const QString &url);

    // Certificates accepted although they fail verification (a test server's self-signed
    // certificate); empty for the program.
    void SetCertificatsAcceptes(const QList<QSslCertificate> &certs) { m_acceptes = certs; }

Q_SIGNALS:
    // The page: the address it came from, its HTTP status (0 when none) and its content decoded
    // as UTF-8.
    void pageReceived(const QString &url, int status, const QString &content);
    // The request failed: the client's error code (QNetworkReply::NetworkError).
    void error(int code);

private:
    void Fini(QNetworkReply *reply);

    QNetworkAccessManager *m_nam;
    QList<QSslCertificate> m_acceptes;
};

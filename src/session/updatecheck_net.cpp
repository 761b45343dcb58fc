#include "session/updatecheck_net.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QStringDecoder>
#include <QUrl>

#ifndef QUELLORA_UPDATE_URL
#define QUELLORA_UPDATE_URL "https://www.quellora.fr/version/Quellora_V.txt"
#endif

VerMaJClient::VerMaJClient(QObject *parent)
    : QObject(parent),
      m_nam(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("SocketVerMaJ"));
}

QString VerMaJClient::UrlParDefaut()
{
    return QStringLiteral(QUELLORA_UPDATE_URL);
}

void VerMaJClient::Get(const QString &url)
{
    QNetworkRequest req{QUrl(url)};
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_nam->get(req);
    connect(reply, &QNetworkReply::sslErrors, this, [this, reply](const QList<QSslError> &errors) {
        if (m_acceptes.isEmpty())
            return;
        // Only errors about a certificate that was declared acceptable are passed over.
        for (const QSslError &e : errors)
            if (!m_acceptes.contains(e.certificate()))
                return;
        reply->ignoreSslErrors(errors);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { Fini(reply); });
}

void VerMaJClient::Fini(QNetworkReply *reply)
{
    reply->deleteLater();
    const QNetworkReply::NetworkError err = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP error page (404, 500...) is a page: its text is evaluated like any other and
    // found unreadable there. Only a failure without any page is an error code.
    if (err != QNetworkReply::NoError && !status.isValid()) {
        Q_EMIT error(int(err));
        return;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString content = utf8.decode(reply->readAll());
    Q_EMIT pageReceived(reply->url().toString(), status.toInt(), content);
}

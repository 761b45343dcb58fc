/*
 * Runs the daily update check. VerMaJAuDemarrage decides whether it is due and starts the request
 * through the client. The page, or the error code, is left in Fncts::TexteVerMaJ. A single-shot
 * timer then has Fncts::VrfVerMaJ evaluate it, and retries each second while that call reports
 * that it must wait.
 */
#include "session/verifmaj.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/updatecheck.h"
#include "session/updatecheck_net.h"

#ifndef QUELLORA_VERSION
#define QUELLORA_VERSION "0.0.0"
#endif

VerifMaJ::VerifMaJ(App &app, QObject *parent)
    : QObject(parent),
      m_app(app)
{
    UrlVerMaJ = VerMaJClient::UrlParDefaut();
    SocketVerMaJ = new VerMaJClient(this);
    TimerVerMaJ.setObjectName(QStringLiteral("TimerVerMaJ"));
    TimerVerMaJ.setSingleShot(true);
    // A 1 ms interval makes the evaluation run on a later turn of the event loop, after the
    // client's signal has returned.
    TimerVerMaJ.setInterval(1);
    connect(SocketVerMaJ, &VerMaJClient::pageReceived, this, &VerifMaJ::SocketVerMaJ_PageReceived);
    connect(SocketVerMaJ, &VerMaJClient::error, this, &VerifMaJ::SocketVerMaJ_Error);
    connect(&TimerVerMaJ, &QTimer::timeout, this, &VerifMaJ::TimerVerMaJ_Action);
}

bool VerifMaJ::VerMaJDue(bool autoCheck, const QDateTime &aujourdhui, const QDateTime &derLaunch)
{
    // Either date invalid means no automatic check, rather than a day difference computed from it.
    if (!autoCheck || !aujourdhui.isValid() || !derLaunch.isValid())
        return false;
    // Calendar days of the local dates: a later day than the previous launch, never a clock
    // set back.
    return aujourdhui.date().toJulianDay() - derLaunch.date().toJulianDay() > 0;
}

void VerifMaJ::VerMaJAuDemarrage()
{
    if (VerMaJDue(m_app.AutoCheckUpdt, m_app.DateDuJour, m_app.DateDerLaunch)) {
        // The flag is off for the automatic check. When none is due, it is set so that a later
        // check reports even an up-to-date version.
        Fncts::AlertVerAjour = false;
        LancerVerMaJ();
    } else {
        Fncts::AlertVerAjour = true;
    }
}

void VerifMaJ::LancerVerMaJ()
{
    SocketVerMaJ->Get(UrlVerMaJ);
}

void VerifMaJ::SocketVerMaJ_PageReceived(const QString &url, int, const QString &content)
{
    // The URL and the page content, joined by a CR, are what VrfVerMaJ reads. On failure only the
    // error code is left there.
    Fncts::TexteVerMaJ = url + QLatin1Char('\r') + content;
    TimerVerMaJ.start();
}

void VerifMaJ::SocketVerMaJ_Error(int code)
{
    Fncts::TexteVerMaJ = QString::number(code);
    TimerVerMaJ.start();
}

void VerifMaJ::TimerVerMaJ_Action()
{
    using namespace Localisation;
    const bool enAttente =
        Fncts::VrfVerMaJ(QStringLiteral(QUELLORA_VERSION), Txt_Ver_a_jour(), Txt_Ver_Nouv(),
                         Txt_Ver_MaJ_impo(), Btn_Ok(), Btn_Historic(), Btn_SiteWeb(), Btn_Fermer());
    if (enAttente) {
        // Commands are held (a job, a dialog): try again every second.
        TimerVerMaJ.setInterval(1000);
        TimerVerMaJ.start();
    } else {
        TimerVerMaJ.stop();
        // Back to 1 ms so that the next answer is evaluated at once.
        TimerVerMaJ.setInterval(1);
    }
}

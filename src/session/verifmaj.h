#pragma once
// The daily update check: whether it is due, the request of the version file and the evaluation
// of its answer (Fncts::VrfVerMaJ), retried every second while commands are held. QtCore and
// QtNetwork; main thread.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

class App;
class VerMaJClient;

class VerifMaJ : public QObject
{
    Q_OBJECT
public:
    explicit VerifMaJ(App &app, QObject *parent = nullptr);

    // Started when due (VerMaJDue), else the next check's answer is shown even when the version
    // is up to date (Fncts::AlertVerAjour).
    void VerMaJAuDemarrage();
    // Whether a check is due today: automatic checks on, and a later calendar day than the
    // previous launch (never a clock set back).
    static bool VerMaJDue(bool autoCheck, const QDateTime &aujourdhui, const QDateTime &derLaunch);

    // The address of the version file (the build's unless a test replaces it).
    QString UrlVerMaJ;
    VerMaJClient *SocketVerMaJ = nullptr;
    // Evaluates the answer once it has come; waits a second more while commands are held.
    QTimer TimerVerMaJ;
    void LancerVerMaJ();
    void SocketVerMaJ_PageReceived(const QString &url, int status, const QString &content);
    void SocketVerMaJ_Error(int code);
    void TimerVerMaJ_Action();

private:
    App &m_app;
};

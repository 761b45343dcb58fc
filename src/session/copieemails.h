#pragma once
// The e-mail addresses of the "@" button, collected for the clipboard from the records chosen:
// on the main thread for a few records, on a worker over a shared copy of the index for many,
// the questions always asked here. QtCore; main thread.

#include "session/backgroundtask.h"
#include "session/emailcopy.h"
#include "store/fiche.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class App;
class DonneesSession;
class RequestExecutor;

class CopieEmails
{
public:
    CopieEmails(App &app, const DonneesSession &donnees, RequestExecutor &exec);

    // The e-mail addresses of records nos (the "@" button), for the clipboard: every address
    // of a record, or only its first with premierSeul (EmailCopy::Collect), after a question for
    // each invalid one. copier gets the text to copy (with the copy's sound), or "" (with a beep
    // when nothing was found and no question was cancelled); nothing at all when the copy is
    // cancelled at a question or superseded by a later one. Below seuilEnFond records, all is
    // done before this returns, the index read across the questions (requests that would change
    // it wait until the last is answered). From seuilEnFond on, the walk runs on a worker over a
    // shared copy of the index as it is now, each question asked here between two of its steps
    // (with the requests held the same way while it is up), and copier is called once the walk
    // has ended: the same questions, text and sounds, the window free meanwhile.
    // The records are those nos answers (in list order), nb of them: nos reads only shared
    // copies (it may run on the worker).
    static constexpr int SeuilEmailsEnFond = 2000;
    using NosFiches = std::function<QList<int>()>;
    void CollecterEmails(qsizetype nb, NosFiches nos, bool premierSeul,
                         std::function<void(const QString &)> copier,
                         int seuilEnFond = SeuilEmailsEnFond);
    // A copy handed to a worker has not ended yet.
    bool CollecteEmailsEnCours() const { return m_emailsCopier != nullptr; }

private:
    App &m_app;
    const DonneesSession &m_donnees;
    RequestExecutor &m_exec;
    // The e-mail copy walked on a worker (CollecterEmails): what it reads, a shared copy of the
    // index at the click, and where the walk stands.
    struct EmailsLus
    {
        QList<Fiche> fiches;
        NosFiches faireNos; // until the worker has made nos
        QList<int> nos;
        bool premierSeul = false;
        EmailCopy::Marche marche;
    };
    struct EmailsPrets
    {
        std::optional<QList<int>> nos;
        EmailCopy::Marche marche;
        EmailCopy::Arret arret;
    };
    BackgroundTask<EmailsLus, EmailsPrets> m_emails;
    std::function<void(const QString &)> m_emailsCopier;
    void PoursuivreEmails(EmailsLus lus);
    // Tells or asks what a walk stopped at (a question holds the requests that would change the
    // index); answers false when the copy was cancelled.
    bool TraiterArretEmails(const QList<Fiche> &fiches, const EmailCopy::Arret &a,
                            EmailCopy::Marche &m);
    // The copy's end: the sound or the beep; the text to copy.
    QString FinEmails(const EmailCopy::Result &res);
};

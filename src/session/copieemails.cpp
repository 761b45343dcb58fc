// The e-mail copy of the "@" button (copieemails.h).
#include "session/copieemails.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "session/donneessession.h"
#include "session/threadrequests.h"
#include "system/disposal.h"

#include <utility>

CopieEmails::CopieEmails(App &app, const DonneesSession &donnees, RequestExecutor &exec)
    : m_app(app),
      m_donnees(donnees),
      m_exec(exec)
{}

void CopieEmails::CollecterEmails(qsizetype nb, NosFiches faireNos, bool premierSeul,
                                  std::function<void(const QString &)> copier, int seuilEnFond)
{
    // From seuilEnFond records on, the walk goes to a worker: with the default of 2000, 2000
    // records take this branch and 1999 stay here. The copier is kept until the walk ends, and the
    // walk starts with no nos and an empty Marche, since the worker makes nos itself.
    if (nb >= seuilEnFond) {
        m_emailsCopier = std::move(copier);
        PoursuivreEmails({m_donnees.Bd().Fiches, std::move(faireNos), {}, premierSeul, {}});
        return;
    }
    const QList<int> nos = faireNos ? faireNos() : QList<int>();
    // A copy still walking on a worker is superseded.
    m_emails.cancel();
    m_emailsCopier = nullptr;
    // Held until this returns, so the index stays as read across every question that Collect asks.
    RequestExecutor::WalkGuard walk(m_exec);
    EmailCopy::Callbacks cb;
    // Each question goes through TraiterArretEmails on a one-record list, hence index 0, and its
    // answer is handed back to Collect.
    cb.askInvalid = [this](const QString &item, const Fiche &f) {
        EmailCopy::Marche m;
        TraiterArretEmails({f}, {EmailCopy::Arret::Invalide, 0, item}, m);
        return m.lastAnswer;
    };
    cb.malformed = [this](const Fiche &f) {
        EmailCopy::Marche m;
        TraiterArretEmails({f}, {EmailCopy::Arret::Malforme, 0, {}}, m);
    };
    const EmailCopy::Result res = EmailCopy::Collect(m_donnees.Bd().Fiches, nos, premierSeul, cb);
    // A walk cancelled at a question calls copier with nothing.
    if (!res.cancelled() && copier)
        copier(FinEmails(res));
}

bool CopieEmails::TraiterArretEmails(const QList<Fiche> &fiches, const EmailCopy::Arret &a,
                                     EmailCopy::Marche &m)
{
    using EmailCopy::Arret;
    RequestExecutor::WalkGuard walk(m_exec);
    switch (a.kind) {
    case Arret::Fin:
        break;
    case Arret::HorsIndex:
        Fncts::ErrorReport(EmailCopy::RapportHorsIndex(a.no, fiches.size()));
        break;
    case Arret::Malforme: {
        const Fiche &f = fiches.at(a.no);
        Fncts::MsgBox(
            EmailCopy::MessageMalforme(f.CP_NomFich().toString(), f.CPPersEmail().toString()));
        break;
    }
    case Arret::Invalide:
        Fncts::Beep();
        EmailCopy::Repondre(
            m, Fncts::MyDialogBox(
                   EmailCopy::QuestionInvalide(a.item, fiches.at(a.no).CP_NomFich().toString()),
                   QString(), Localisation::Btn_Ok(), Localisation::Btn_Annuler(), QString(), 0));
        break;
    }
    // An answer of 2 to the invalid-address question is the only case that cancels; every other
    // stop lets the walk go on.
    return !(a.kind == Arret::Invalide && m.lastAnswer == 2);
}

void CopieEmails::PoursuivreEmails(EmailsLus lus)
{
    m_emails.start({
        .inputs = std::move(lus),
        .work =
            [](const EmailsLus &l, std::stop_token stop) {
                EmailsPrets p{std::nullopt, l.marche, {}};
                // Only on the first step: delivery clears faireNos once nos is made, so later
                // steps keep p.nos empty and walk l.nos.
                if (l.faireNos)
                    p.nos = l.faireNos();
                p.arret = EmailCopy::Avancer(l.fiches, p.nos ? *p.nos : l.nos, l.premierSeul,
                                             p.marche, [&stop] { return stop.stop_requested(); });
                return p;
            },
        // The copy is of the records as they were at the click.
        .unchanged = {},
        .deliver =
            [this](EmailsLus &&l, EmailsPrets &&p) {
                if (p.nos) {
                    l.nos = std::move(*p.nos);
                    // What it read (a shared copy of the list's rows) is let go of away from here.
                    Disposal::Later(std::exchange(l.faireNos, {}));
                }
                l.marche = std::move(p.marche);
                // Any stop but the end is told or asked here on the main thread, then the walk
                // resumes on a worker from the Marche it reached.
                if (p.arret.kind != EmailCopy::Arret::Fin) {
                    if (!TraiterArretEmails(l.fiches, p.arret, l.marche)) {
                        m_emailsCopier = nullptr;
                        Disposal::Later(std::move(l.fiches));
                        return;
                    }
                    // A copy started while the question was up has superseded this one.
                    if (m_emails.running() || !m_emailsCopier)
                        return;
                    PoursuivreEmails(std::move(l));
                    return;
                }
                EmailCopy::Result res;
                res.text = std::move(l.marche.texte);
                res.lastAnswer = l.marche.lastAnswer;
                // Cleared before the call, so CollecteEmailsEnCours is already false while copier
                // runs.
                const auto copier = std::exchange(m_emailsCopier, nullptr);
                Disposal::Later(std::move(l.fiches));
                if (copier)
                    copier(FinEmails(res));
            },
        .stale = {},
    });
}

QString CopieEmails::FinEmails(const EmailCopy::Result &res)
{
    // Text found plays the sound when Sfx is on; no text beeps only when lastAnswer is 0.
    if (!res.text.isEmpty()) {
        if (m_app.Sfx)
            Fncts::PlayT(QStringLiteral("Bip"), false);
    } else if (res.lastAnswer == 0) {
        Fncts::Beep();
    }
    return res.text;
}

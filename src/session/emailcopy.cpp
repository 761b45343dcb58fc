/*
 * Collects the e-mail texts of the listed records into clipboard text. Avancer walks the records
 * from where the Marche cursor stands and stops at each out-of-index number, malformed field or
 * invalid e-mail text. Collect calls it in a loop, sends each stop to the error report or a
 * callback, and passes the answer back through Repondre until the walk ends.
 */
#include "session/emailcopy.h"

#include "common/emails.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "store/fiche.h"

namespace EmailCopy {

QString QuestionInvalide(const QString &item, const QString &nomFich)
{
    // The e-mail text goes between the first two parts of the localised question, as FracTexte
    // cuts it.
    const QString t = Localisation::Txt_EmailPasValide();
    return Fncts::FracTexte(t, 1) + item + Fncts::FracTexte(t, 2) + QLatin1Char('\n')
           + Localisation::Txt_FicheTitr() + nomFich;
}

QString MessageMalforme(const QString &nomFich, const QString &liste)
{
    return QStringLiteral("Error ! Please contact the authors, BevButtCopiEmail\nFin_iNbre = 1\n")
           + Localisation::Txt_FicheTitr() + nomFich + QStringLiteral("\n'") + liste
           + QLatin1Char('\'');
}

QString RapportHorsIndex(int no, qsizetype nbFiches)
{
    // Names the last valid record number: with 10 records, FinFiches = 9.
    return QStringLiteral("BevButtCopiEmail\nNoFiche = %1\nFinFiches = %2")
        .arg(no)
        .arg(nbFiches - 1);
}

Arret Avancer(const QList<Fiche> &fiches, const QList<int> &records, bool firstOnly, Marche &m,
              const std::function<bool()> &stop)
{
    Arret a;
    for (; !m.fini && m.rang < records.size(); ++m.rang, m.item = 1) {
        // Stop is checked at rang 0, 1024, 2048 and so on. It returns before rang moves, so a
        // later call resumes at the same entry.
        if (stop && (m.rang & 1023) == 0 && stop())
            return a;
        const int no = records.at(m.rang);
        a.no = no;
        if (no < 0 || no >= fiches.size()) {
            if (m.item == 1) {
                // On the next call item is 0, so the same entry is skipped instead of reported
                // twice, and the loop step moves on with item back at 1.
                m.item = 0; // told once
                a.kind = Arret::HorsIndex;
                return a;
            }
            continue;
        }
        const Fiche &f = fiches.at(no);
        const QStringView liste = f.CPPersEmail();
        const int nb = Store::NbItems(liste);
        if (nb == 0) {
            // An empty field is skipped silently; text with no items is reported once.
            if (!liste.isEmpty() && m.item == 1) {
                m.item = 0;
                a.kind = Arret::Malforme;
                return a;
            }
            continue;
        }
        for (; m.item <= nb; ++m.item) {
            const QStringView item = Store::Item(liste, m.item);
            if (item.isEmpty())
                continue;
            const QString texte = item.toString();
            if (!Fncts::ValidEmails(texte)) {
                a.kind = Arret::Invalide;
                a.item = texte;
                // Resuming starts after this text. An answer of 2 sets fini and ends the walk.
                ++m.item; // the next question goes on after this text
                return a;
            }
            m.collecte += QStringLiteral(", ") + texte;
            // The outer step resets item, so only the first valid text of this record is kept.
            if (firstOnly)
                break;
        }
    }
    // After a cancel fini is already set, so texte stays empty.
    if (!m.fini) {
        m.fini = true;
        m.texte = Fncts::SepEmailsVirg(m.collecte, false);
        m.collecte.clear();
    }
    a = Arret();
    return a;
}

void Repondre(Marche &m, int reponse)
{
    m.lastAnswer = reponse;
    if (reponse == 2) {
        m.fini = true;
        m.texte.clear();
        m.collecte.clear();
    }
}

Result Collect(const QList<Fiche> &fiches, const QList<int> &records, bool firstOnly,
               const Callbacks &cb)
{
    Marche m;
    for (;;) {
        const Arret a = Avancer(fiches, records, firstOnly, m);
        if (a.kind == Arret::Fin)
            break;
        if (a.kind == Arret::HorsIndex)
            Fncts::ErrorReport(RapportHorsIndex(a.no, fiches.size()));
        else if (a.kind == Arret::Malforme && cb.malformed)
            cb.malformed(fiches.at(a.no));
        else if (a.kind == Arret::Invalide)
            Repondre(m, cb.askInvalid ? cb.askInvalid(a.item, fiches.at(a.no)) : 1);
    }
    Result res;
    res.lastAnswer = m.lastAnswer;
    res.text = m.texte;
    return res;
}

} // namespace EmailCopy

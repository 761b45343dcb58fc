#include "session/emailcopy.h"

#include "common/emails.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "store/fiche.h"

namespace EmailCopy {

QString QuestionInvalide(const QString &item, const QString &nomFich)
{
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

Result Collect(const QList<Fiche> &fiches, const QList<int> &records, bool firstOnly,
               const Callbacks &cb)
{
    Result res;
    QString collected;
    for (int no : records) {
        if (no < 0 || no >= fiches.size()) {
            Fncts::ErrorReport(QStringLiteral("BevButtCopiEmail\nNoFiche = %1\nFinFiches = %2")
                                   .arg(no).arg(fiches.size() - 1));
            continue;
        }
        const Fiche &f = fiches.at(no);
        const QString liste = f.CPPersEmail().toString();
        const int nb = Store::NbItems(liste);
        if (nb == 0) {
            if (!liste.isEmpty() && cb.malformed)
                cb.malformed(f);
            continue;
        }
        for (int k = 1; k <= nb; ++k) {
            const QString item = Store::Item(liste, k).toString();
            if (item.isEmpty())
                continue;
            if (!Fncts::ValidEmails(item)) {
                res.lastAnswer = cb.askInvalid ? cb.askInvalid(item, f) : 1;
                if (res.lastAnswer == 2)
                    break;
                continue;
            }
            collected += QStringLiteral(", ") + item;
            if (firstOnly)
                break;
        }
        if (res.lastAnswer == 2)
            break;
    }
    if (!res.cancelled())
        res.text = Fncts::SepEmailsVirg(collected, false);
    return res;
}

} // namespace EmailCopy

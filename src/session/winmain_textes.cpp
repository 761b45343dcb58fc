#include "session/winmain_textes.h"

#include "common/dbnames.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "session/copiesgardees.h"

namespace WinMainTextes {

QString NonSauveEvnts()
{
    return Localisation::Txt_NonSauveEvnts().arg(DbNames::FichEvnts);
}
QString NonSauvePrefs()
{
    return Localisation::Txt_NonSauvePrefs();
}
QString NonSauveFiche(const QString &nomFich)
{
    return Localisation::Txt_NonSauveFiche().arg(nomFich);
}
QString NonSauveChiAff(const QString &nomFich)
{
    return Localisation::Txt_NonSauveChiAff().arg(DbNames::DossChiAff, nomFich);
}
QString NonSauveMarques()
{
    return Localisation::Txt_NonSauveMarques().arg(DbNames::FichMarques);
}
QString FichesRenommees(const QStringList &notes)
{
    using Fncts::FracTexte;
    QStringList lignes;
    for (const QString &n : notes) {
        const QString tape = n.section(u'\t', 0, 0);
        const QString stocke = n.section(u'\t', 1);
        if (tape.isEmpty()) {
            const QString t = Localisation::Txt_FicheSansNomRenommee();
            lignes.append(FracTexte(t, 1) + stocke + FracTexte(t, 2));
        } else {
            const QString t = Localisation::Txt_FicheRenommee();
            lignes.append(FracTexte(t, 1) + tape + FracTexte(t, 2) + stocke + FracTexte(t, 3));
        }
    }
    const QString t = Localisation::Txt_FichesRenommees();
    return FracTexte(t, 1) + lignes.join(u'\n') + FracTexte(t, 2);
}
QString TexteCopiesGardees(const QString &dossier)
{
    QStringList lignes;
    for (const QString &f : CopiesGardees::Fichiers(dossier))
        lignes.append(QStringLiteral("• ") + f);
    return Localisation::Txt_CopiesGardees().arg(dossier, lignes.join(u'\n'));
}

QString NonSauveAcces(const QString &chemin)
{
    return Localisation::Txt_NonSauveAcces().arg(chemin);
}

QString QuitterMalgreMessage(const QStringList &items)
{
    QString t = Localisation::Txt_NonSauveListe();
    for (const QString &i : items)
        t += QStringLiteral("\n • ") + i;
    return t;
}

QString QuitterMalgreExplication()
{
    return Localisation::Txt_QuitterPerdra().arg(CopiesGardees::Base());
}

QString Btn_QuitterMalgre()
{
    return Localisation::Btn_QuitterMalgre();
}

QString ChangerDossierMalgreExplication()
{
    return Localisation::Txt_ChgDossPerdra();
}

QString Btn_ChangerDossierMalgre()
{
    return Localisation::Btn_ChgDossMalgre();
}

QString QuestionSupp(const QString &nomFich)
{
    using namespace Localisation;
    const QString t = Txt_SurEffFich();
    const QString s = Txt_ShiftAnnul();
    return Fncts::FracTexte(t, 1) + nomFich + Fncts::FracTexte(t, 2) + DbNames::DossFichsSupp
           + Fncts::FracTexte(t, 3) + QLatin1Char(' ') + Txt_CtrlCommeAlt()
           + QStringLiteral("\n \n") + Fncts::FracTexte(s, 1) + Btn_NePasSupp()
           + Fncts::FracTexte(s, 2);
}

QString SuppEnCours(int faits, int total)
{
    return Localisation::Txt_SuppEnCours().arg(faits).arg(total);
}

} // namespace WinMainTextes

#include "session/winmain_textes.h"

#include "common/dbnames.h"
#include "common/fncts.h"
#include "common/localisation.h"

namespace WinMainTextes {

QString NonSauveEvnts()
{
    return QStringLiteral("la liste des événements (") + DbNames::FichEvnts + u')';
}
QString NonSauvePrefs()
{
    return QStringLiteral("les préférences (Quellora Prefs.txt)");
}
QString NonSauveFiche(const QString &nomFich)
{
    return QStringLiteral("la fiche “%1”").arg(nomFich);
}
QString NonSauveChiAff(const QString &nomFich)
{
    return QStringLiteral("le chiffre d'affaires “%1/%2”").arg(DbNames::DossChiAff, nomFich);
}
QString NonSauveMarques()
{
    return QStringLiteral("la liste des marques (") + DbNames::FichMarques + u')';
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
QString NonSauveAcces(const QString &chemin)
{
    return QStringLiteral("le fichier d'accès “%1”").arg(chemin);
}

QString QuitterMalgreMessage(const QStringList &items)
{
    QString t = QStringLiteral("Ces données n'ont pas pu être enregistrées :");
    for (const QString &i : items)
        t += QStringLiteral("\n • ") + i;
    return t;
}

QString QuitterMalgreExplication()
{
    return QStringLiteral(
        "Si vous quittez maintenant, leurs dernières modifications seront perdues.");
}

QString Btn_QuitterMalgre()
{
    return QStringLiteral("Quitter quand même");
}

QString ChangerDossierMalgreExplication()
{
    return QStringLiteral(
        "Si vous changez de dossier de Base de données maintenant, leurs dernières "
        "modifications seront perdues.");
}

QString Btn_ChangerDossierMalgre()
{
    return QStringLiteral("Changer quand même");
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
    return QStringLiteral("Suppression des fiches… %1 / %2").arg(faits).arg(total);
}

// The accessible names of the main window's controls that show no words of their own: a table.
// clang-format off
QString Acc_ListboxFichCP() { return QStringLiteral("Liste des fiches"); }
QString Acc_LabelEtatListe() { return QStringLiteral("État de la liste"); }
QString Acc_ProgWheelListe() { return QStringLiteral("Travail en cours"); }
QString Acc_BevButtEvnt() { return QStringLiteral("Fenêtre Événements"); }
QString Acc_BevButtCopiEmail() { return QStringLiteral("Copier les emails"); }
QString Acc_BevButtChiAff() { return QStringLiteral("Fenêtre Chiffre d'affaires"); }
QString Acc_BevButtEditFichCP() { return QStringLiteral("Fenêtre Fiche"); }
QString Acc_BevButtDelFichCP() { return QStringLiteral("Supprimer les fiches"); }
QString Acc_BevButtAddFichCP() { return QStringLiteral("Nouvelle fiche"); }
// clang-format on

} // namespace WinMainTextes

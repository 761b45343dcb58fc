/*
 * Builds the main window's message texts from the catalogue's templates. Some are filled through
 * arg; others are cut into the numbered pieces Fncts::FracTexte gives, with the values placed
 * between them. DbNames supplies the names of the fixed database files and folders, and
 * CopiesGardees supplies the folder of the copies kept at quit. Only NomRefuse looks at the file
 * system.
 */
#include "session/winmain_textes.h"

#include "common/dbnames.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "session/copiesgardees.h"
#include "store/nomnumerote.h"

#include <QFile>

#include <sys/stat.h>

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
// An empty folder, or a name NomPortable leaves as it is, is never refused. Otherwise a failing
// lstat on "<name>.txt" means nothing in the folder bears the name. Because lstat does not follow
// links, a dangling link still counts as bearing it.
bool NomRefuse(const QString &dossBdD, const QString &nom)
{
    if (dossBdD.isEmpty() || Store::NomPortable(nom) == nom)
        return false;
    struct stat st
    {};
    const QString chemin = Fncts::ChildPath(dossBdD, nom + QStringLiteral(".txt"));
    return ::lstat(QFile::encodeName(chemin).constData(), &st) != 0;
}

QString FichesRenommees(const QStringList &notes, const QString &dossBdD)
{
    using Fncts::FracTexte;
    enum Raison { Vide, Prise, Refusee };
    QList<std::pair<Raison, QStringList>> vues;
    bool refus = false;
    // Each note is "typed TAB stored": section 1 onward keeps everything after the first TAB. For
    // example, "Dupont\tDupont 2" gives "Dupont" and "Dupont 2".
    for (const QString &n : notes) {
        const QString tape = n.section(u'\t', 0, 0);
        const QString stocke = n.section(u'\t', 1);
        // An empty typed name gets its own text. Otherwise NomRefuse separates a name the folder
        // refused from one that another record's file already holds.
        const Raison r = tape.isEmpty() ? Vide : NomRefuse(dossBdD, tape) ? Refusee : Prise;
        refus = refus || r == Refusee;
        vues.append({r, {tape, stocke}});
    }
    // The message says once for all why the names were not taken, unless a folder refused one:
    // then each line says its own reason.
    QStringList lignes;
    for (const auto &[r, noms] : std::as_const(vues)) {
        const QString &tape = noms.at(0);
        const QString &stocke = noms.at(1);
        if (r == Vide) {
            const QString t = Localisation::Txt_FicheSansNomRenommee();
            lignes.append(FracTexte(t, 1) + stocke + FracTexte(t, 2));
        } else if (r == Refusee) {
            lignes.append(Localisation::Txt_FicheNomRefuseRenommee().arg(tape, stocke));
        } else if (refus) {
            lignes.append(Localisation::Txt_FicheNomPrisRenommee().arg(tape, stocke));
        } else {
            const QString t = Localisation::Txt_FicheRenommee();
            lignes.append(FracTexte(t, 1) + tape + FracTexte(t, 2) + stocke + FracTexte(t, 3));
        }
    }
    // With a refusal, the joined lines fill the single placeholder of the reasons message.
    // Otherwise they sit between the two pieces of the plain message.
    if (refus)
        return Localisation::Txt_FichesRenommeesRaisons().arg(lignes.join(u'\n'));
    const QString t = Localisation::Txt_FichesRenommees();
    return FracTexte(t, 1) + lignes.join(u'\n') + FracTexte(t, 2);
}
QString TexteCopiesGardees(const QString &dossier)
{
    QStringList lignes;
    // One bullet line per file that CopiesGardees finds in the folder, placed after the folder's
    // path.
    for (const QString &f : CopiesGardees::Fichiers(dossier))
        lignes.append(QStringLiteral("• ") + f);
    return Localisation::Txt_CopiesGardees().arg(dossier, lignes.join(u'\n'));
}

QString TexteCopiesIntrouvables(const QString &dossier)
{
    return Localisation::Txt_CopiesIntrouvables().arg(dossier);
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

QString QuitterMalgreExplication(bool copies)
{
    if (!copies)
        return Localisation::Txt_QuitterNonEnregistre();
    // Only when copies are promised does the explanation name their folder.
    return Localisation::Txt_QuitterPerdra().arg(CopiesGardees::Base());
}

QString Btn_QuitterMalgre()
{
    return Localisation::Btn_QuitterMalgre();
}

QString CopiesNonGardeesMessage(const QStringList &nonGardees)
{
    QString t = Localisation::Txt_CopiesNonGardees().arg(CopiesGardees::Base());
    for (const QString &n : nonGardees)
        t += u'\n' + n;
    return t;
}

QString CopiesNonGardeesExplication()
{
    return Localisation::Txt_QuitterSansCopie();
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
    // The deletion text's three pieces frame the record's file and the deletion folder, followed
    // by the Ctrl note. After a blank line, the two pieces of the Shift text frame the button's
    // name.
    return Fncts::FracTexte(t, 1) + nomFich + Fncts::FracTexte(t, 2) + DbNames::DossFichsSupp
           + Fncts::FracTexte(t, 3) + QLatin1Char(' ') + Txt_CtrlCommeAlt()
           + QStringLiteral("\n \n") + Fncts::FracTexte(s, 1) + Btn_NePasSupp()
           + Fncts::FracTexte(s, 2);
}

QString SuppEnCours(int faits, int total)
{
    // Chained arg calls fill the lowest-numbered placeholder first: faits, then total. For
    // example, 3 and 10 put 3 before 10.
    return Localisation::Txt_SuppEnCours().arg(faits).arg(total);
}

} // namespace WinMainTextes

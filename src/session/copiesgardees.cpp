#include "session/copiesgardees.h"

#include "common/app.h"
#include "common/dbnames.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/safewriter.h"
#include "store/chiafffich.h"
#include "store/evenements.h"
#include "store/fiche.h"
#include "store/fichefile.h"
#include "store/fichestore.h"
#include "store/marques.h"
#include "store/nomnumerote.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <QStandardPaths>

namespace CopiesGardees {

namespace {

// The name a record's copy bears: its file's name, or for a record never written the one its
// file would have, "Nouvelle Fiche" when its first line names nothing.
QString nomCopieFiche(const Fiche &f)
{
    if (!f.NomFichDisque().isEmpty())
        return f.NomFichEcriture();
    QString nom = Store::NomEnregistrement(f);
    if (Store::NomFicheRefuse(nom))
        nom = Localisation::Txt_NouvFiche();
    return nom + QStringLiteral(".txt");
}

// Makes the file dossier/nom, or, when that name is taken or refused, the first free numbered
// name made from it (and then from its portable form); the relative name written, or "".
QString creer(const SafeWriter &w, const QString &dossier, const QString &nom,
              const QByteArray &octets, QString *raison)
{
    const QString base =
        nom.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) ? nom.chopped(4) : nom;
    const QString ext = nom.right(nom.size() - base.size());
    QStringList essais{nom};
    for (const QString &b : {base, Store::NomPortable(base)})
        for (int n = 1; n <= 9; ++n)
            essais.append(Store::NomNumerote(b, n) + ext);
    essais.removeDuplicates(); // a name with nothing to drop is its own portable form
    for (const QString &essai : std::as_const(essais)) {
        if (!Fncts::IsPlainFileName(essai))
            continue;
        switch (w.CreateNew(Fncts::ChildPath(dossier, essai), octets, raison)) {
        case SafeWriter::Creation::Created:
            return essai;
        case SafeWriter::Creation::Taken:
        case SafeWriter::Creation::Failed:
            break;
        }
    }
    return {};
}

} // namespace

QList<Copie> NonEcrits(const BaseDonnees &bd)
{
    QList<Copie> copies;
    for (const Fiche &f : bd.Fiches) {
        if (f.EcritureEchouee && !f.LectureEchouee)
            copies.append({nomCopieFiche(f), OctetsTxt(Store::CreerTxtFiche(f, bd.TabDateNaiss))});
        const QString ca = Store::NomFichChiAffFiche(f);
        if (f.ChiAffEcritureEchouee && !ca.isEmpty() && !f.ChiAffLectureEchouee)
            copies.append(
                {QString(DbNames::DossChiAff) + u'/' + ca, OctetsTxt(f.CP_ChiAff().toString())});
    }
    const QString parametres = QString(DbNames::DossParametres) + u'/';
    if (bd.MarquesEcritureEchouee)
        copies.append({parametres + DbNames::FichMarques,
                       OctetsTxt(Store::TexteListeMarques(bd.TabMarques, bd.TabMarqFich,
                                                          Localisation::Txt_MarqueBase()))});
    if (const std::optional<QString> evnts = Store::TexteEvntsNonEcrit(bd))
        copies.append({parametres + DbNames::FichEvnts, OctetsTxt(*evnts)});
    return copies;
}

QString Garder(const QList<Copie> &copies, const QString &base, const QDateTime &maintenant)
{
    if (copies.isEmpty() || base.isEmpty())
        return {};
    // A folder of its own, made here: no earlier copy is ever mixed in or replaced.
    const QString horodate = maintenant.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString dossier;
    const bool baseLa = QDir().mkpath(base);
    for (int n = 0; baseLa && n < Store::kNumeroMax && dossier.isEmpty(); ++n) {
        const QString nom = n == 0 ? horodate : Store::NomNumerote(horodate, n);
        const QString chemin = QDir(base).filePath(nom);
        if (!QFileInfo::exists(chemin) && QDir().mkdir(chemin))
            dossier = chemin + u'/';
    }
    if (dossier.isEmpty()) {
        Fncts::Console(TexteFichNonEcrit(base, QString()));
        return {};
    }
    const SafeWriter w;
    int gardees = 0;
    for (const Copie &c : copies) {
        const QString sousDossier = c.chemin.section(u'/', 0, -2);
        const QString ici = sousDossier.isEmpty() ? dossier : dossier + sousDossier + u'/';
        QString raison;
        if (!sousDossier.isEmpty())
            QDir().mkpath(ici);
        if (creer(w, ici, c.chemin.section(u'/', -1), c.octets, &raison).isEmpty())
            Fncts::Console(TexteFichNonEcrit(ici + c.chemin.section(u'/', -1), raison));
        else
            ++gardees;
    }
    if (gardees == 0) {
        QDir(dossier).removeRecursively();
        return {};
    }
    return dossier;
}

QString Base()
{
    const QString donnees = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return donnees.isEmpty() ? QString() : QDir(donnees).filePath(Localisation::Txt_DossCopies());
}

QStringList Fichiers(const QString &dossier)
{
    QStringList noms;
    QDirIterator it(dossier, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir d(dossier);
    while (it.hasNext())
        noms.append(d.relativeFilePath(it.next()));
    noms.sort();
    return noms;
}

} // namespace CopiesGardees

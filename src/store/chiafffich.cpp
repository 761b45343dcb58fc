#include "chiafffich.h"

#include "common/app.h"
#include "common/dbnames.h"
#include "common/fileitems.h"
#include "store/chiaffcodec.h"
#include "store/fiche.h"

namespace Store {

QString NomFichChiAffFiche(const Fiche &f)
{
    // The record's own name, as the load reads its turnover file: a name cleaned here could
    // differ from it ("Acme  Lyon" from a file edited by hand) and write the table elsewhere.
    return NomFichChiAff(f.CP_NomFich);
}

EcritureChiAff EcrireFichChiAff(const App &app, Fiche &f, bool showMessages, bool playSound,
                                const SafeWriter *writer)
{
    EcritureChiAff e;
    e.NomFich = NomFichChiAffFiche(f);
    if (e.NomFich.isEmpty() || f.ChiAffLectureEchouee || f.ChiAffAutreFiche) {
        f.ChiAffEcritureEchouee = false;
        return e;
    }
    // An unusable database folder leaves the path empty: the writer then reports the folder the
    // file belongs in, by its full path.
    QString dossier = app.VrifCreerSsDoss(DbNames::DossChiAff, false);
    if (dossier.isEmpty() && !app.DossBdD.isEmpty())
        dossier = Fncts::WithFolderSlash(Fncts::ChildPath(app.DossBdD, DbNames::DossChiAff));
    const SauvResult r = writer
                             ? app.SauvTxt(*writer, f.CP_ChiAff, dossier, e.NomFich, QString(), showMessages, playSound)
                             : app.SauvTxt(f.CP_ChiAff, dossier, e.NomFich, QString(), showMessages, playSound);
    f.ChiAffEcritureEchouee = r == SauvResult::NotWritten;
    e.Resultat = f.ChiAffEcritureEchouee ? EcritChiAff::NonEcrit : EcritChiAff::Ecrit;
    return e;
}

} // namespace Store

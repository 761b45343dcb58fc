#include "chiafffich.h"

#include "common/app.h"
#include "common/dbnames.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/safewriter.h"
#include "store/chiaffcodec.h"
#include "store/fiche.h"

#include <QFile>

#include <sys/stat.h>

namespace Store {

QString TexteChiAffNonLu(const QString &path)
{
    return Localisation::Txt_ChiAffNonLu().arg(path);
}

QString NomFichChiAffFiche(const Fiche &f)
{
    // The record's own name, as the load reads its turnover file: a name cleaned here could
    // differ from it ("Acme  Lyon" from a file edited by hand) and write the table elsewhere.
    return NomFichChiAff(f.CP_NomFich().toString());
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
    const QString dossier = app.VrifCreerSsDoss(DbNames::DossChiAff, false);
    if (dossier.isEmpty()) {
        // The message speaks of the database folder: it names that folder when it cannot be
        // reached, and the turnover folder when only that one cannot be had, so that the user
        // finds what stands in the way.
        app.SsDossInaccessible(DbNames::DossChiAff, showMessages);
        f.ChiAffEcritureEchouee = true;
        e.Resultat = EcritChiAff::NonEcrit;
        return e;
    }
    SauvResult r = SauvResult::NotWritten;
    if (f.ChiAffLu) {
        r = writer ? app.SauvTxt(*writer, f.CP_ChiAff().toString(), dossier, e.NomFich, QString(),
                                 showMessages, playSound)
                   : app.SauvTxt(f.CP_ChiAff().toString(), dossier, e.NomFich, QString(),
                                 showMessages, playSound);
    } else {
        // No table was read or written under this name for this record: a file found there (a
        // table the load could not tie to the record, one put there since) holds figures the
        // user never saw, and is never replaced. The new file is made only where no file is,
        // in one step the system refuses when one was made meanwhile.
        const QString chemin = Fncts::ChildPath(dossier, e.NomFich);
        struct stat st
        {};
        if (::lstat(QFile::encodeName(chemin).constData(), &st) == 0) {
            Fncts::Beep();
            if (showMessages)
                Fncts::MyDialogBox(TexteChiAffNonLu(chemin), QString(), Localisation::Btn_Ok(),
                                   QString(), QString(), 1);
            r = SauvResult::NotWritten;
        } else {
            r = app.SauvTxtNouveau(writer ? *writer : SafeWriter(), f.CP_ChiAff().toString(),
                                   dossier, e.NomFich, showMessages, playSound);
        }
    }
    if (r != SauvResult::NotWritten)
        f.ChiAffLu = true;
    f.ChiAffEcritureEchouee = r == SauvResult::NotWritten;
    e.Resultat = f.ChiAffEcritureEchouee ? EcritChiAff::NonEcrit : EcritChiAff::Ecrit;
    return e;
}

} // namespace Store

// Writing one record's file when the record window lets the record go: a new file that never
// replaces another, or the record's own file rewritten and then renamed with its turnover file.
#include "session/donneessession.h"

#include "common/app.h"
#include "common/dbnames.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/textclean.h"
#include "session/avissession.h"
#include "store/fichefile.h"
#include "store/fichestore.h"
#include "store/nomnumerote.h"

#include <QFile>

#include <sys/stat.h>

namespace {

bool memeFichier(const QString &a, const QString &b)
{
    struct stat sa
    {};
    struct stat sb
    {};
    return ::lstat(QFile::encodeName(a).constData(), &sa) == 0
           && ::lstat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}

// Whether the names a and b of the folder are one file: the same inode, or the one entry a file
// system that ignores letter case finds under both spellings, though it gives each an inode of
// its own (exFAT through FUSE).
bool memeEntree(const QString &dossier, const QString &a, const QString &b)
{
    return memeFichier(Fncts::ChildPath(dossier, a), Fncts::ChildPath(dossier, b))
           || Fncts::SameEntryByCase(dossier, a, b);
}

bool existe(const QString &chemin)
{
    struct stat st
    {};
    return ::lstat(QFile::encodeName(chemin).constData(), &st) == 0;
}

} // namespace

QString DonneesSession::TexteFichierNomPris(const QString &chemin)
{
    // A turnover file's name taken (FichierNomPris): its own words.
    if (chemin.contains(u'/' + DbNames::DossChiAff + u'/'))
        return TexteChiAffPris(chemin);
    return Localisation::Txt_FichNomPris().arg(chemin);
}

QString DonneesSession::TexteCreationRefusee(const QString &chemin, const QString &nom,
                                             const QString &raison)
{
    // A name with a character that USB sticks and Windows shares refuse: most likely the folder
    // refused the name, not the file; the user is told how to store the record all the same.
    if (Store::NomPortable(nom) != nom) {
        QString t = Localisation::Txt_NomFichRefuseDossier().arg(chemin);
        if (!raison.isEmpty())
            t += u'\n' + raison;
        return t;
    }
    return TexteFichNonEcrit(chemin, raison);
}

QString DonneesSession::TexteFichierIllisible(const QString &chemin)
{
    return Localisation::Txt_FichLuEnPartie().arg(chemin);
}

QString DonneesSession::FichierNomPris(int no, const QString &nom) const
{
    if (Store::NomFicheRefuse(nom))
        return {};
    const Fiche *f = no >= 0 && no < m_bd.Fiches.size() ? &m_bd.Fiches.at(no) : nullptr;
    if (f && f->CP_NomFich() == nom && !f->NomFichDisque().isEmpty())
        return {}; // keeps its file and its name
    const QString nomFich = nom + QStringLiteral(".txt");
    const QString chemin = Fncts::ChildPath(m_app.DossBdD, nomFich);
    // Its own file under another letter case, on a file system that ignores it.
    const auto sonFichier = [&] {
        return f && !f->NomFichDisque().isEmpty()
               && memeEntree(m_app.DossBdD, nomFich, f->NomFichDisque().toString());
    };
    if (existe(chemin) && !sonFichier())
        return chemin;
    // A record with a turnover file takes it along: the new name of that file must be free too
    // (or be the same file), since another record's table is never replaced.
    if (f && !f->NomFichDisque().isEmpty() && !f->ChiAffAutreFiche) {
        const QString dossCA = Fncts::ChildPath(m_app.DossBdD, DbNames::DossChiAff);
        const QString sienne = DbNames::NomFichChiAff(f->CP_NomFich().toString());
        const QString nouvelle = DbNames::NomFichChiAff(nom);
        if (existe(Fncts::ChildPath(dossCA, sienne)) && existe(Fncts::ChildPath(dossCA, nouvelle))
            && !memeEntree(dossCA, sienne, nouvelle))
            return Fncts::ChildPath(dossCA, nouvelle);
    }
    return {};
}

QString DonneesSession::NomLibre(int no, const QString &base) const
{
    return Store::NomNumeroteLibre(base, [&](const QString &nom) {
        return Store::NoFicheDuNom(m_bd, nom) >= 0 || !FichierNomPris(no, nom).isEmpty();
    });
}

DonneesSession::Ecriture DonneesSession::EcrireFiche(int no, const QString &nom, bool showMessages,
                                                     const SafeWriter *writer)
{
    if (no < 0 || no >= m_bd.Fiches.size() || Store::NomFicheRefuse(nom)) {
        Fncts::ErrorReport(QStringLiteral("EcrireFiche\nNoFiche = %1\nFinFiches = %2\nNom = “%3”")
                               .arg(no)
                               .arg(m_bd.FinFiches())
                               .arg(nom));
        return Ecriture::NonEcrite;
    }
    Fiche &f = m_bd.Fiches[no];
    if (f.LectureEchouee) {
        // Its file holds what could not be read: replacing it would lose that.
        Fncts::Beep();
        if (showMessages)
            Fncts::MyDialogBox(
                TexteFichierIllisible(Fncts::ChildPath(m_app.DossBdD, f.NomFichEcriture())),
                QString(), Localisation::Btn_Ok(), QString(), QString(), 1);
        return Ecriture::Refusee;
    }

    const QString texte = Store::CreerTxtFiche(m_bd, no);
    const auto ecrite = [&f] {
        f.EcritureEchouee = false;
        f.CP_DateModif = DateHeure::Maintenant();
    };
    const auto echec = [&f] {
        f.EcritureEchouee = true;
        return Ecriture::NonEcrite;
    };
    const SafeWriter defaut;
    const SafeWriter &w = writer ? *writer : defaut;

    if (f.NomFichDisque().isEmpty()) {
        // Never written: its file is made under its name, directly, never replacing another.
        const QString dossier = m_app.DossBdD;
        if (!Fncts::PasNil_Existe_Alias(dossier, true) || !Fncts::DossPasPack_f(dossier)) {
            DossBdDInutilisable(dossier, showMessages);
            return echec();
        }
        const QString nomFich = nom + QStringLiteral(".txt");
        const QString chemin = Fncts::ChildPath(dossier, nomFich);
        QString why;
        const SafeWriter::Creation c = w.CreateNew(chemin, OctetsTxt(texte), &why);
        if (c != SafeWriter::Creation::Created) {
            Fncts::BeepNbT(3);
            if (showMessages)
                Fncts::MyDialogBox(c == SafeWriter::Creation::Taken
                                       ? TexteFichierNomPris(chemin)
                                       : TexteCreationRefusee(chemin, nom, why),
                                   QString(), Localisation::Btn_Ok(), QString(), QString(), 1);
            return echec();
        }
        if (m_app.Sfx)
            Fncts::PlayT(QStringLiteral("Msg"), true);
        f.setNomFichDisque(nomFich);
        f.setCP_NomFich(nom);
        ecrite();
        Q_EMIT m_avis.ficheRenommee(no);
        return Ecriture::EcriteRenommee;
    }

    // Written in place, then renamed when the record name changed (letter case counting),
    // with its turnover file.
    const QString ancien = f.NomFichDisque().toString();
    QString nouveau;
    bool rattrape = false; // the index takes the name its file already bears
    if (f.CP_NomFich() != nom) {
        nouveau = nom + QStringLiteral(".txt");
        if (nouveau == ancien) {
            // The file already bears the name: only the index was behind.
            nouveau.clear();
            f.setCP_NomFich(nom);
            rattrape = true;
        }
    }
    if (m_app.SauvTxt(w, texte, m_app.DossBdD, ancien, QString(), showMessages, true)
        == SauvResult::NotWritten)
        return echec();
    ecrite();
    if (nouveau.isEmpty()) {
        if (rattrape)
            Q_EMIT m_avis.ficheRenommee(no); // the record's name changed all the same
        return Ecriture::Ecrite;
    }
    // A turnover file that belongs to another record stays where it is.
    const QString ca =
        f.ChiAffAutreFiche ? QString() : DbNames::NomFichChiAff(f.CP_NomFich().toString());
    if (!m_app.RenomFiche(w, m_app.DossBdD, ancien, nouveau, ca, DbNames::NomFichChiAff(nom),
                          showMessages))
        return Ecriture::Ecrite;
    f.setNomFichDisque(nouveau);
    f.setCP_NomFich(nom);
    Q_EMIT m_avis.ficheRenommee(no);
    return Ecriture::EcriteRenommee;
}

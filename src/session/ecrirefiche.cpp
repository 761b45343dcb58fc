// Writing one record's file when the record window lets the record go: a new file that never
// replaces another, or the record's own file rewritten and then renamed.
#include "session/session.h"

#include "common/app.h"
#include "common/dbnames.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/textclean.h"
#include "store/fichefile.h"
#include "store/fichestore.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool memeFichier(const QString &a, const QString &b)
{
    struct stat sa {};
    struct stat sb {};
    return ::lstat(QFile::encodeName(a).constData(), &sa) == 0
           && ::lstat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}

bool existe(const QString &chemin)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(chemin).constData(), &st) == 0;
}

// Makes the file folder/name holding data, only when no file bears that name: the bytes are
// written whole and synced under a hidden name the load never takes (it does not end in
// ".txt"), then linked under the name, which the system refuses, atomically, when the name is
// taken, even by a file made a moment before. *pris tells that case from the others.
bool creerSansRemplacer(const SafeWriter &writer, const QString &folder, const QString &name,
                        const QByteArray &data, QString *why, bool *pris)
{
    *pris = false;
    const QString chemin = Fncts::ChildPath(folder, name);
    const QString cache = Fncts::ChildPath(
        folder, QStringLiteral(".~quellora-%1.tmp").arg(QCoreApplication::applicationPid()));
    if (!writer.WriteWhole(cache, data, why))
        return false;
    const QByteArray c = QFile::encodeName(cache);
    const QByteArray p = QFile::encodeName(chemin);
    int rc = ::link(c.constData(), p.constData());
    int err = rc == 0 ? 0 : errno;
    if (rc != 0 && err != EEXIST) {
        // A file system without hard links: the rename that refuses to replace.
        rc = ::renameat2(AT_FDCWD, c.constData(), AT_FDCWD, p.constData(), RENAME_NOREPLACE);
        err = rc == 0 ? 0 : errno;
        if (rc != 0 && (err == EINVAL || err == ENOSYS)) {
            // Nor that: Qt's rename, which refuses an existing name too.
            QFile cacheFile(cache);
            rc = cacheFile.rename(chemin) ? 0 : -1;
            err = rc == 0 ? 0 : (existe(chemin) ? EEXIST : EIO);
        }
        if (rc == 0) {
            writer.SyncFolder(folder);
            return true;
        }
    }
    ::unlink(c.constData());
    writer.SyncFolder(folder);
    if (rc != 0) {
        *pris = err == EEXIST;
        *why = qt_error_string(err);
        return false;
    }
    return true;
}

} // namespace

QString Session::TexteFichierNomPris(const QString &chemin)
{
    return QStringLiteral("Le fichier “") + chemin
           + QStringLiteral("” existe déjà dans le dossier de la base de données sans être une fiche "
                            "de la liste : il ne sera pas remplacé. Donnez un autre nom "
                            "d'établissement principal (1ère ligne) à cette fiche.");
}

QString Session::TexteFichierIllisible(const QString &chemin)
{
    return QStringLiteral("Le fichier “") + chemin
           + QStringLiteral("” n'a pas pu être lu entièrement au chargement : il n'est pas remplacé, et "
                            "les modifications de cette fiche ne sont pas enregistrées.");
}

QString Session::FichierNomPris(int no, const QString &nom) const
{
    if (Store::NomFicheRefuse(nom))
        return {};
    const Fiche *f = no >= 0 && no < m_bd.Fiches.size() ? &m_bd.Fiches.at(no) : nullptr;
    if (f && f->CP_NomFich == nom && !f->NomFichDisque.isEmpty())
        return {}; // keeps its file and its name
    const QString chemin = Fncts::ChildPath(m_app.DossBdD, nom + QStringLiteral(".txt"));
    if (!existe(chemin))
        return {};
    // Its own file under another letter case, on a file system that ignores it.
    if (f && !f->NomFichDisque.isEmpty()
        && memeFichier(chemin, Fncts::ChildPath(m_app.DossBdD, f->NomFichDisque)))
        return {};
    return chemin;
}

Session::Ecriture Session::EcrireFiche(int no, const QString &nom, bool showMessages,
                                       const SafeWriter *writer)
{
    if (no < 0 || no >= m_bd.Fiches.size() || Store::NomFicheRefuse(nom)) {
        Fncts::ErrorReport(QStringLiteral("EcrireFiche\nNoFiche = %1\nFinFiches = %2\nNom = “%3”")
                               .arg(no).arg(m_bd.FinFiches()).arg(nom));
        return Ecriture::NonEcrite;
    }
    Fiche &f = m_bd.Fiches[no];
    if (f.LectureEchouee) {
        // Its file holds what could not be read: replacing it would lose that.
        Fncts::Beep();
        if (showMessages)
            Fncts::MyDialogBox(TexteFichierIllisible(Fncts::ChildPath(m_app.DossBdD, f.NomFichEcriture())),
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

    if (f.NomFichDisque.isEmpty()) {
        // Never written: its file is made under its name, directly.
        const QString dossier = m_app.DossBdD;
        if (!Fncts::PasNil_Existe_Alias(dossier, true) || !Fncts::DossPasPack_f(dossier)) {
            Fncts::Beep();
            if (showMessages)
                Fncts::MyDialogBox(Localisation::Txt_DossBdDerr(), dossier, Localisation::Btn_Ok(),
                                   QString(), QString(), 1);
            return echec();
        }
        const QString nomFich = nom + QStringLiteral(".txt");
        const QString chemin = Fncts::ChildPath(dossier, nomFich);
        QString corps = Fncts::NormLineEnds(texte, kCrLf);
        if (!corps.endsWith(kCrLf))
            corps += kCrLf;
        QString why;
        bool pris = false;
        if (!creerSansRemplacer(w, dossier, nomFich, corps.toUtf8(), &why, &pris)) {
            Fncts::BeepNbT(3);
            if (showMessages)
                Fncts::MyDialogBox(pris ? TexteFichierNomPris(chemin) : TexteFichNonEcrit(chemin, why),
                                   QString(), Localisation::Btn_Ok(), QString(), QString(), 1);
            return echec();
        }
        if (m_app.Sfx)
            Fncts::PlayT(QStringLiteral("Msg"), true);
        f.NomFichDisque = nomFich;
        f.CP_NomFich = nom;
        ecrite();
        return Ecriture::EcriteRenommee;
    }

    // Written in place, then renamed when the record name changed (letter case counting).
    const QString ancien = f.NomFichDisque;
    QString nouveau;
    if (f.CP_NomFich != nom) {
        nouveau = nom + QStringLiteral(".txt");
        if (nouveau == ancien) {
            // The file already bears the name: only the index was behind.
            nouveau.clear();
            f.CP_NomFich = nom;
        }
    }
    switch (m_app.SauvTxt(w, texte, m_app.DossBdD, ancien, nouveau, showMessages, true)) {
    case SauvResult::NotWritten:
        return echec();
    case SauvResult::Written:
        ecrite();
        return Ecriture::Ecrite;
    case SauvResult::WrittenRenamed:
        break;
    }
    // A turnover file that belongs to another record stays where it is.
    if (!f.ChiAffAutreFiche)
        m_app.RenomFichCA(DbNames::NomFichChiAff(f.CP_NomFich), DbNames::NomFichChiAff(nom));
    f.NomFichDisque = nouveau;
    f.CP_NomFich = nom;
    ecrite();
    return Ecriture::EcriteRenommee;
}

// The application object's access to the database folder's files: the one writer of every text
// file of the database, its sub-folders and the renaming of turnover files.

#include "app.h"
#include "dbnames.h"
#include "fileitems.h"
#include "fncts.h"
#include "localisation.h"
#include "textclean.h"
#include "writesteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A name a file of the database may take: inside its folder, and never the name of a record or
// turnover file without a record name.
bool isWritableName(const QString &name)
{
    return Fncts::IsPlainFileName(name) && name.compare(u".txt", Qt::CaseInsensitive) != 0
           && name.compare(DbNames::NomFichChiAff(QString()), Qt::CaseInsensitive) != 0;
}

// A name refused by isWritableName is a caller's fault, never the user's: reported as such.
void reportRefusedName(const QString &path, const QString &why)
{
    Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, SauvTxt") + kCrLf
                  + QStringLiteral("Problem while writing file or deleting old file!") + kCrLf
                  + path + kCrLf + why);
}

} // namespace

QString TexteChiAffPris(const QString &path)
{
    return Localisation::Txt_ChiAffPris().arg(path);
}

QByteArray OctetsTxt(const QString &text)
{
    QString body = Fncts::NormLineEnds(text, kCrLf);
    if (!body.endsWith(kCrLf))
        body += kCrLf;
    return body.toUtf8();
}

QString TexteFichNonEcrit(const QString &path, const QString &reason)
{
    const QString t = Localisation::Txt_PbEcrFich();
    QString msg = Fncts::FracTexte(t, 1) + path + Fncts::FracTexte(t, 2);
    if (!reason.isEmpty())
        msg += u'\n' + reason;
    return msg;
}

QString DossBdDInutilisable(const QString &folder, bool showMessages)
{
    QString message = Localisation::Txt_DossBdDerr();
    if (folder.isEmpty()) {
        const QString t = Localisation::Txt_DossBdDNonChoisi();
        message = Fncts::FracTexte(t, 1) + Localisation::Menu_Edit() + Fncts::FracTexte(t, 2)
                  + Localisation::Menu_Preferences() + Fncts::FracTexte(t, 3)
                  + Localisation::Btn_ChoisirDoss() + Fncts::FracTexte(t, 4);
    }
    Fncts::Beep();
    if (showMessages)
        Fncts::MyDialogBox(message, folder, Localisation::Btn_Ok(), QString(), QString(), 1);
    return message;
}

SauvResult App::SauvTxt(const QString &text, const QString &folder, const QString &name,
                        const QString &newName, bool showMessages, bool playSound,
                        QString *reason) const
{
    return SauvTxt(SafeWriter(), text, folder, name, newName, showMessages, playSound, reason);
}

SauvResult App::SauvTxt(const SafeWriter &writer, const QString &text, const QString &folder,
                        const QString &name, const QString &newName, bool showMessages,
                        bool playSound, QString *reason) const
{
    return EcrireTxt(writer, text, folder, name, newName, false, showMessages, playSound, reason);
}

SauvResult App::SauvTxtNouveau(const SafeWriter &writer, const QString &text, const QString &folder,
                               const QString &name, bool showMessages, bool playSound,
                               QString *reason) const
{
    return EcrireTxt(writer, text, folder, name, QString(), true, showMessages, playSound, reason);
}

SauvResult App::EcrireTxt(const SafeWriter &writer, const QString &text, const QString &folder,
                          const QString &name, const QString &newName, bool nouveau,
                          bool showMessages, bool playSound, QString *reason) const
{
    auto notWritten = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return SauvResult::NotWritten;
    };

    if (!Fncts::PasNil_Existe_Alias(folder, true) || !Fncts::DossPasPack_f(folder))
        return notWritten(DossBdDInutilisable(folder, showMessages));

    const QString path = Fncts::ChildPath(folder, name);
    if (!isWritableName(name) || (!newName.isEmpty() && !isWritableName(newName))) {
        // A caller's fault: no name may lead out of the folder or lose the record's name.
        const QString why = newName.isEmpty()
                                ? Localisation::Txt_NomFichRefuse().arg(name)
                                : Localisation::Txt_NomsFichRefuses().arg(name, newName);
        Fncts::BeepNbT(3);
        if (showMessages)
            reportRefusedName(path, why);
        return notWritten(why);
    }

    const QByteArray body = OctetsTxt(text);
    QString why;
    bool ecrit = false;
    if (!nouveau) {
        ecrit = writer.WriteWhole(path, body, &why);
    } else {
        switch (writer.CreateNew(path, body, &why)) {
        case SafeWriter::Creation::Created:
            ecrit = true;
            break;
        case SafeWriter::Creation::Taken:
            why = qt_error_string(EEXIST);
            break;
        case SafeWriter::Creation::Failed:
            break;
        }
    }
    if (!ecrit) {
        // A full disk, a read-only folder or a refused permission: the user's situation, told
        // with the system's reason, not a fault of the program.
        Fncts::BeepNbT(3);
        if (showMessages)
            Fncts::MyDialogBox(TexteFichNonEcrit(path, why), QString(), Localisation::Btn_Ok(),
                               QString(), QString(), 1);
        return notWritten(why);
    }

    if (Sfx && playSound)
        Fncts::PlayT(QStringLiteral("Msg"), true);

    if (newName.isEmpty() || newName == name)
        return SauvResult::Written;

    return RenomFiche(writer, folder, name, newName, QString(), QString(), showMessages)
               ? SauvResult::WrittenRenamed
               : SauvResult::Written;
}

QString App::VrifCreerSsDoss(const QString &name, bool noCheck) const
{
    if (DossBdD.isEmpty() || !Fncts::IsPlainFileName(name))
        return {};
    if (!noCheck && !Fncts::PasNil_Existe_Alias(DossBdD, true))
        return {};

    const QString path = Fncts::ChildPath(DossBdD, name);
    const QFileInfo fi(path);
    if (fi.exists() || fi.isSymLink())
        return fi.isDir() ? Fncts::WithFolderSlash(path) : QString();

    QDir().mkdir(path);
    return QFileInfo(path).isDir() ? Fncts::WithFolderSlash(path) : QString();
}

void App::SsDossInaccessible(const QString &name, bool showMessages) const
{
    if (DossBdD.isEmpty() || !Fncts::PasNil_Existe_Alias(DossBdD, true)) {
        DossBdDInutilisable(DossBdD, showMessages);
        return;
    }
    Fncts::Beep();
    if (showMessages)
        Fncts::MyDialogBox(Localisation::Txt_DossBdDerr(),
                           Fncts::WithFolderSlash(Fncts::ChildPath(DossBdD, name)),
                           Localisation::Btn_Ok(), QString(), QString(), 1);
}

namespace {

// A folder opened for the *at calls (once Ouvrir has been called); closed when it goes.
struct DossierOuvert
{
    int fd = -1;
    DossierOuvert() = default;
    void Ouvrir(const QString &chemin)
    {
        fd = ::open(QFile::encodeName(Fncts::WithoutFolderSlash(chemin)).constData(),
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~DossierOuvert()
    {
        if (fd >= 0)
            ::close(fd);
    }
    DossierOuvert(const DossierOuvert &) = delete;
    DossierOuvert &operator=(const DossierOuvert &) = delete;
};

// Whether the folder lists an entry of exactly that name (bytes compared): tells two names of
// one file from one name that a file system ignoring letter case finds under both spellings.
bool listeLeNom(int dirFd, const QByteArray &nom)
{
    const int d = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = d >= 0 ? ::fdopendir(d) : nullptr;
    if (!dir) {
        if (d >= 0)
            ::close(d);
        return false;
    }
    bool vu = false;
    while (const dirent *e = ::readdir(dir))
        if (nom == e->d_name) {
            vu = true;
            break;
        }
    ::closedir(dir);
    return vu;
}

} // namespace

bool App::RenomFiche(const SafeWriter &writer, const QString &folder, const QString &name,
                     const QString &newName, const QString &caName, const QString &caNewName,
                     bool showMessages) const
{
    if (newName.isEmpty() || newName == name)
        return false;
    const auto refuse = [&](const QString &message) {
        Fncts::Beep();
        if (showMessages)
            Fncts::MyDialogBox(message, QString(), Localisation::Btn_Ok(), QString(), QString(), 1);
        return false;
    };
    const auto renommageRefuse = [&](const QString &de, const QString &vers) {
        const QString t = Localisation::Txt_PbRenomFich();
        return refuse(Fncts::FracTexte(t, 1) + de + Fncts::FracTexte(t, 2) + vers
                      + Fncts::FracTexte(t, 3));
    };
    if (!isWritableName(name) || !isWritableName(newName))
        return renommageRefuse(name, newName);

    // 1. The turnover file, when the record has one, gets its new name beside the old one.
    const QString dossCA = Fncts::ChildPath(folder, DbNames::DossChiAff);
    DossierOuvert ca;
    const QByteArray ancienCA = QFile::encodeName(caName), nouveauCA = QFile::encodeName(caNewName);
    enum class Etape { Aucune, Lie, DejaLie, MemeEntree } etape = Etape::Aucune;
    if (!caName.isEmpty() && caName != caNewName && isWritableName(caName)
        && isWritableName(caNewName)) {
        ca.Ouvrir(dossCA);
        struct stat st
        {};
        if (ca.fd >= 0 && ::fstatat(ca.fd, ancienCA.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            const int err = writer.SecondName(ca.fd, ancienCA, ca.fd, nouveauCA);
            if (err == EEXIST) {
                struct stat sn
                {};
                const bool memeInode =
                    ::fstatat(ca.fd, nouveauCA.constData(), &sn, AT_SYMLINK_NOFOLLOW) == 0
                    && sn.st_dev == st.st_dev && sn.st_ino == st.st_ino;
                // The same entry under another letter case, on a file system that ignores it
                // and gives each spelling an inode of its own (exFAT through FUSE).
                const bool memeEntree =
                    !memeInode && Fncts::SameEntryByCase(dossCA, caName, caNewName);
                if (!memeInode && !memeEntree)
                    return refuse(TexteChiAffPris(Fncts::ChildPath(dossCA, caNewName)));
                // The same file: a second name made before (a stop came before the end), or the
                // same entry on a file system that ignores letter case ("acme" and "Acme").
                etape = memeInode && st.st_nlink > 1 && listeLeNom(ca.fd, nouveauCA)
                            ? Etape::DejaLie
                            : Etape::MemeEntree;
            } else if (err != 0) {
                return renommageRefuse(Fncts::ChildPath(dossCA, caName), caNewName);
            } else {
                etape = Etape::Lie;
            }
            if (etape != Etape::MemeEntree) {
                writer.SyncFolder(dossCA);
                WriteSteps::Reached("table-linked");
            }
        }
    }

    // 2. The record file. QFile::rename never replaces an existing file; a name that differs
    // only in letter case is a different file here, or the same file on a file system that
    // ignores letter case, and both work. QFile::rename tells that same file by its inode: where
    // each spelling has an inode of its own (exFAT through FUSE) it refuses, and the one entry the
    // folder lists is renamed in place, which replaces nothing.
    const QString chemin = Fncts::ChildPath(folder, name),
                  cible = Fncts::ChildPath(folder, newName);
    QFile file(chemin);
    const bool renomme =
        file.rename(cible)
        || (Fncts::SameEntryByCase(folder, name, newName)
            && ::rename(QFile::encodeName(chemin).constData(), QFile::encodeName(cible).constData())
                   == 0);
    if (!renomme) {
        // The record keeps its name: so does its turnover file.
        if (etape == Etape::Lie) {
            ::unlinkat(ca.fd, nouveauCA.constData(), 0);
            writer.SyncFolder(dossCA);
        }
        return renommageRefuse(name, newName);
    }
    writer.SyncFolder(folder);
    WriteSteps::Reached("record-renamed");

    // 3. The turnover file's old name goes; on a file system that ignores letter case the one
    // entry takes the new spelling.
    if (etape != Etape::Aucune) {
        const int rc = etape == Etape::MemeEntree
                           ? ::renameat(ca.fd, ancienCA.constData(), ca.fd, nouveauCA.constData())
                           : ::unlinkat(ca.fd, ancienCA.constData(), 0);
        // A failure leaves a second name the next load removes: the record has its table.
        if (rc == 0) {
            writer.SyncFolder(dossCA);
            WriteSteps::Reached("old-table-removed");
        }
    }
    return true;
}

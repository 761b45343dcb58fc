// The application object's access to the database folder's files: the one writer of every text
// file of the database, its sub-folders and the renaming of turnover files.

#include "app.h"
#include "dbnames.h"
#include "fileitems.h"
#include "fncts.h"
#include "localisation.h"
#include "textclean.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A name a file of the database may take: inside its folder, and never the name of a record or
// turnover file without a record name.
bool isWritableName(const QString &name)
{
    return Fncts::IsPlainFileName(name) && name.compare(u".txt", Qt::CaseInsensitive) != 0
           && name.compare(DbNames::NomFichChiAff(QString()), Qt::CaseInsensitive) != 0;
}

void reportRenameRefused(const QString &name, const QString &newName)
{
    const QString t = Localisation::Txt_PbRenomFich();
    Fncts::MyDialogBox(Fncts::FracTexte(t, 1) + name + Fncts::FracTexte(t, 2) + newName
                           + Fncts::FracTexte(t, 3),
                       QString(), Localisation::Btn_Ok(), QString(), QString(), 1);
}

// A name refused by isWritableName is a caller's fault, never the user's: reported as such.
void reportRefusedName(const QString &path, const QString &why)
{
    Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, SauvTxt") + kCrLf
                  + QStringLiteral("Problem while writing file or deleting old file!") + kCrLf + path
                  + kCrLf + why);
}

} // namespace

QString TexteFichNonEcrit(const QString &path, const QString &reason)
{
    const QString t = Localisation::Txt_PbEcrFich();
    QString msg = Fncts::FracTexte(t, 1) + path + Fncts::FracTexte(t, 2);
    if (!reason.isEmpty())
        msg += u'\n' + reason;
    return msg;
}

SauvResult App::SauvTxt(const QString &text, const QString &folder, const QString &name,
                        const QString &newName, bool showMessages, bool playSound, QString *reason) const
{
    return SauvTxt(SafeWriter(), text, folder, name, newName, showMessages, playSound, reason);
}

SauvResult App::SauvTxt(const SafeWriter &writer, const QString &text, const QString &folder,
                        const QString &name, const QString &newName, bool showMessages,
                        bool playSound, QString *reason) const
{
    auto notWritten = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return SauvResult::NotWritten;
    };

    if (!Fncts::PasNil_Existe_Alias(folder, true) || !Fncts::DossPasPack_f(folder)) {
        Fncts::Beep();
        if (showMessages)
            Fncts::MyDialogBox(Localisation::Txt_DossBdDerr(), folder, Localisation::Btn_Ok(),
                               QString(), QString(), 1);
        return notWritten(Localisation::Txt_DossBdDerr());
    }

    const QString path = Fncts::ChildPath(folder, name);
    if (!isWritableName(name) || (!newName.isEmpty() && !isWritableName(newName))) {
        // A caller's fault: no name may lead out of the folder or lose the record's name.
        const QString why = QStringLiteral("Refused file name: “%1” / “%2”").arg(name, newName);
        Fncts::BeepNbT(3);
        if (showMessages)
            reportRefusedName(path, why);
        return notWritten(why);
    }

    QString body = Fncts::NormLineEnds(text, kCrLf);
    if (!body.endsWith(kCrLf))
        body += kCrLf;

    QString why;
    if (!writer.WriteWhole(path, body.toUtf8(), &why)) {
        // A full disk, a read-only folder or a refused permission: the user's situation, told
        // with the system's reason, not a fault of the program.
        Fncts::BeepNbT(3);
        if (showMessages)
            Fncts::MyDialogBox(TexteFichNonEcrit(path, why), QString(), Localisation::Btn_Ok(), QString(),
                               QString(), 1);
        return notWritten(why);
    }

    if (Sfx && playSound)
        Fncts::PlayT(QStringLiteral("Msg"), true);

    if (newName.isEmpty() || newName == name)
        return SauvResult::Written;

    // QFile::rename never replaces an existing file; a name that differs only in letter case is
    // a different file here, or the same file on a case-insensitive file system, and both work.
    QFile file(path);
    if (file.rename(Fncts::ChildPath(folder, newName))) {
        // The rename changed the folder's names again: made durable as the replace was.
        writer.SyncFolder(folder);
        return SauvResult::WrittenRenamed;
    }
    Fncts::Beep();
    if (showMessages)
        reportRenameRefused(name, newName);
    return SauvResult::Written;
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

void App::RenomFichCA(const QString &oldName, const QString &newName) const
{
    if (!Fncts::PasNil_Existe_Alias(DossBdD, true))
        return;
    const QString folder = Fncts::ChildPath(DossBdD, DbNames::DossChiAff);
    if (!QFileInfo(folder).isDir())
        return;
    if (!Fncts::IsPlainFileName(oldName))
        return;
    const QString oldPath = Fncts::ChildPath(folder, oldName);
    const QFileInfo fi(oldPath);
    if (!fi.exists() && !fi.isSymLink())
        return; // the record has no turnover file
    if (oldName == newName)
        return;

    QFile file(oldPath);
    if (isWritableName(newName) && file.rename(Fncts::ChildPath(folder, newName))) {
        SafeWriter().SyncFolder(folder);
        return;
    }
    Fncts::Beep();
    reportRenameRefused(oldName, newName);
}

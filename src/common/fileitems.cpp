/*
 * Resolves the absolute paths this program stores, names children of a folder and checks that a
 * name stays inside it. It also tells whether two names that differ only in letter case are one
 * folder entry, follows symbolic links one step, and builds file-dialog filters. Relative paths
 * are resolved against the process's current folder. The one piece of state is the address opener:
 * SetShowUrlHook stores it, and ShowURL calls it only on the main thread.
 */
#include "fileitems.h"

#include "fncts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace Fncts {

namespace {

// Absolute and clean, without a final "/" (except the root); empty stays empty.
QString absClean(const QString &path)
{
    // Empty must stay empty: resolving it against the current folder would turn "no item" into a
    // real path.
    if (path.isEmpty())
        return {};
    // cleanPath also drops a final "/": with current folder "/home", "a/../b/" gives "/home/b".
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path
                                                      : QDir::current().absoluteFilePath(path));
}

ShowUrlHook g_showUrl;

} // namespace

QString WithoutFolderSlash(const QString &path)
{
    QString p = path;
    // The size test keeps the root: "/" stays "/", "//" gives "/" and "a//" gives "a".
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p;
}

QString WithFolderSlash(const QString &path)
{
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

QString ChildPath(const QString &folder, const QString &name)
{
    // An empty folder leaves WithFolderSlash with nothing to add, so the result is the bare name.
    return WithFolderSlash(WithoutFolderSlash(folder)) + name;
}

bool IsPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/')
           && !name.contains(QChar(u'\0'));
}

bool SamePath(const QString &a, const QString &b)
{
    return absClean(a) == absClean(b);
}

namespace {

bool differentCaseOnly(const QString &a, const QString &b)
{
    return a != b && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

bool SameEntryByCase(const QStringList &listing, const QString &a, const QString &b)
{
    if (!differentCaseOnly(a, b))
        return false;
    qsizetype n = 0;
    // One match means a single entry answers to both spellings; two mean "acme" and "Acme" are
    // separate files.
    for (const QString &nom : listing)
        n += nom.compare(a, Qt::CaseInsensitive) == 0;
    return n == 1;
}

bool SameEntryByCase(const QString &folder, const QString &a, const QString &b)
{
    if (!differentCaseOnly(a, b))
        return false;
    DIR *dir = ::opendir(QFile::encodeName(WithoutFolderSlash(folder)).constData());
    if (!dir)
        return false;
    // A folder may hold 200,000 records: only the names that match either spelling are kept.
    QStringList listing;
    // Names matching a with case ignored also match b, since the two differ only in letter case.
    while (const dirent *e = ::readdir(dir)) {
        const QString nom = QFile::decodeName(e->d_name);
        if (nom.compare(a, Qt::CaseInsensitive) == 0)
            listing.append(nom);
    }
    ::closedir(dir);
    return SameEntryByCase(listing, a, b);
}

QString AbsPath_f(const QString &item, bool folderSlash)
{
    const QString p = absClean(item);
    if (p.isEmpty())
        return {};
    // QFileInfo::isDir follows links, so a link to a folder also gets the final "/".
    if (folderSlash && QFileInfo(p).isDir())
        return WithFolderSlash(p);
    return p;
}

QString GetFitemAbsPath(const QString &pathText, bool trueItem)
{
    if (!pathText.startsWith(u'/'))
        return {};
    if (pathText == u"/")
        return QStringLiteral("/");

    // One final "/" marks a folder; the text names the same item with or without it.
    const bool folderText = pathText.endsWith(u'/');
    // "/db/x/" gives body "/db/x", names "db" and "x" and parent "/db/"; "//" yields an empty name
    // and is refused.
    const QString body = folderText ? pathText.left(pathText.size() - 1) : pathText;
    const QStringList names = body.mid(1).split(u'/');
    for (const QString &n : names) {
        if (!IsPlainFileName(n))
            return {};
    }

    QString parent = QStringLiteral("/");
    for (qsizetype i = 0; i + 1 < names.size(); ++i)
        parent += names.at(i) + u'/';
    if (!QFileInfo(parent).isDir())
        return {};

    QString item = parent + names.last();
    const QFileInfo fi(item);
    // With the parent already checked, only the last name is followed, and only one step.
    if (!trueItem && fi.isSymLink())
        item = QDir::cleanPath(fi.symLinkTarget());

    const QFileInfo res(item);
    // A missing item keeps the folder mark its text carried, so a folder still to be made stays
    // one.
    if (res.isDir() || (folderText && !res.exists() && !res.isSymLink()))
        return WithFolderSlash(item);
    return item;
}

QString GetTargetItem_f(const QString &item)
{
    const QString p = absClean(item);
    if (p.isEmpty())
        return {};
    const QFileInfo fi(p);
    if (fi.isSymLink())
        return QDir::cleanPath(fi.symLinkTarget());
    return p;
}

bool PasNil_Existe_Alias(const QString &item, bool checkAlias)
{
    // Without its final "/", so that a link to a folder is seen as the link, not as the folder.
    const QString p = absClean(item);
    if (p.isEmpty())
        return false;
    const QFileInfo fi(p);
    const bool isLink = fi.isSymLink();
    // exists() follows the link, so a link whose target is gone still counts through isLink.
    if (!isLink && !fi.exists())
        return false;
    if (checkAlias && isLink) {
        const QFileInfo target(GetTargetItem_f(p));
        // A chain of links is refused: the target found one step along must be the item itself.
        return !target.isSymLink() && target.exists();
    }
    return true;
}

QString MemeItem(const QString &item)
{
    const QString p = absClean(item);
    // The final "/" of the input is the only folder mark kept; nothing is checked on disk.
    return item.endsWith(u'/') ? WithFolderSlash(p) : p;
}

QString Extension_f(const QString &item)
{
    const QString name = QFileInfo(WithoutFolderSlash(item)).fileName();
    const QStringList fields = name.split(u'.');
    // "a.tar.gz" gives ".gz"; ".htaccess" splits into "" and "htaccess" and gives empty.
    if (fields.size() == 1)
        return {};
    if (fields.size() == 2 && fields.first().isEmpty())
        return {};
    return u'.' + fields.last();
}

bool IsPackage_f(const QString &)
{
    return false;
}

bool DossPasPack_f(const QString &item)
{
    return !item.isEmpty() && QFileInfo(item).isDir() && !IsPackage_f(item);
}

QString RevealFolder(const QString &item)
{
    const QString p = absClean(item);
    if (p.isEmpty())
        return {};
    // The root has no parent: its own path is used, and only when it is a folder.
    if (p == u"/")
        return QFileInfo(p).isDir() ? p : QString();
    // QFileInfo::path is the parent, so "/db/x" gives "/db/".
    return WithFolderSlash(QFileInfo(p).path());
}

void RevealEltFinder(const QString &item)
{
    const QString folder = RevealFolder(item);
    if (!folder.isEmpty())
        ShowURL(QUrl::fromLocalFile(folder).toString());
}

void SetShowUrlHook(ShowUrlHook hook)
{
    g_showUrl = std::move(hook);
}

void ShowURL(const QString &url)
{
    // The desktop's programs are started by the main thread, whichever thread asks.
    if (!IsMainThread()) {
        // Returns at once: the main thread opens the address later.
        AskMainThread(OpenUrlAsk{url});
        return;
    }
    if (g_showUrl)
        g_showUrl(url);
}

} // namespace Fncts

namespace FileTypes {

QString FileType::NameFilter() const
{
    QString patterns = Extensions.isEmpty() ? QStringLiteral("*") : u'*' + Extensions;
    // Plain text is told by content, so "text" also takes every name: "text (*.txt *)".
    if (!Extensions.isEmpty() && MacType == QLatin1String("TEXT"))
        patterns += QStringLiteral(" *");
    return Name + QStringLiteral(" (") + patterns + u')';
}

const QList<FileType> &pAllFileTypes()
{
    // The order fixes the indexes that Any and QueText read.
    static const QList<FileType> types{
        {QStringLiteral("any"), QString(), QStringLiteral("????")},
        {QStringLiteral("text"), QStringLiteral(".txt"), QStringLiteral("TEXT")},
    };
    return types;
}

const FileType &Any()
{
    return pAllFileTypes().at(0);
}

const FileType &QueText()
{
    return pAllFileTypes().at(1);
}

} // namespace FileTypes

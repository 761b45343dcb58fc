/*
 * Evaluates the update-check answer waiting in TexteVerMaJ. VrfVerMaJ splits off the address
 * before the first CR, readVersionText takes the page's first three lines and the notes after
 * them, and VrfVerMaJ then shows one dialog by case and opens a page on request. At the end it
 * clears TexteVerMaJ and sets AlertVerAjour back to true.
 */
#include "updatecheck.h"

#include "fileitems.h"
#include "fncts.h"
#include "textclean.h"

namespace Fncts {

namespace {

const QChar CR(u'\r');

struct VersionText
{
    QString heading;  // line 1
    QString download; // line 2
    QString version;  // line 3
    QString notes;    // what follows line 3, ready to show
    bool recognised() const
    {
        return heading.startsWith(u"Release Notes") && download.startsWith(u"https://")
               && version.startsWith(u"v.");
    }
};

VersionText readVersionText(QString text)
{
    // Everything from "Older versions" on is dropped, so the notes cover only the newest release.
    const qsizetype older = text.indexOf(u"Older versions");
    if (older >= 0)
        text.truncate(older);

    VersionText v;
    QString *lines[3] = {&v.heading, &v.download, &v.version};
    qsizetype from = 0;
    // A line with no CR after it takes the rest, and from then points past the end. For "A\rB":
    // heading "A", download "B", version and notes empty.
    for (QString *line : lines) {
        if (from > text.size())
            break;
        const qsizetype cr = text.indexOf(CR, from);
        *line = text.mid(from, cr < 0 ? -1 : cr - from);
        from = cr < 0 ? text.size() + 1 : cr + 1;
    }
    if (from <= text.size())
        v.notes = text.mid(from);

    while (v.notes.endsWith(CR))
        v.notes.chop(1);
    // Each " -- " starts a new bulleted line, and the first "-- " left, such as one opening the
    // notes, becomes a bullet.
    v.notes.replace(QStringLiteral(" -- "), QStringLiteral("\r\u2022 "));
    const qsizetype dash = v.notes.indexOf(u"-- ");
    if (dash >= 0)
        v.notes.replace(dash, 3, QStringLiteral("\u2022 "));
    return v;
}

} // namespace

QString AdrNotesVersion(const QString &versionTextAddress)
{
    return versionTextAddress.left(qMax<qsizetype>(0, versionTextAddress.size() - 6))
           + QStringLiteral("_AffV.html");
}

bool VrfVerMaJ(const QString &currentVersion, const QString &msgUpToDate,
               const QString &msgNewVersion, const QString &msgCannotCheck, const QString &btnOk,
               const QString &btnHistory, const QString &btnWebSite, const QString &btnClose)
{
    if (!DrapMenu())
        return true;
    // No command may start while the answer is evaluated and its dialog is up.
    const ModalGuard guard;

    // Line ends of any kind become CR, so the splitting on CR below holds.
    TexteVerMaJ = NormLineEnds(TexteVerMaJ, QString(CR));
    const qsizetype firstCr = TexteVerMaJ.indexOf(CR);
    if (firstCr < 0) {
        // Only an error code: the page could not be fetched.
        if (AlertVerAjour) {
            Beep();
            MyDialogBox(msgCannotCheck, QStringLiteral("Server Error ") + TexteVerMaJ, btnOk,
                        QString(), QString(), 1);
        }
    } else {
        const QString address = TexteVerMaJ.left(firstCr);
        const VersionText v = readVersionText(TexteVerMaJ.mid(firstCr + 1));
        if (!v.recognised()) {
            if (AlertVerAjour) {
                Beep();
                MyDialogBox(msgCannotCheck, QString(), btnOk, QString(), QString(), 1);
            }
        } else if (v.version != QStringLiteral("v.") + currentVersion) {
            if (!AlertVerAjour)
                Beep(); // the automatic check announces itself
            // The buttons are numbered 1, 2, 3: the web site opens the download, the history opens
            // the release notes, and closing does nothing.
            const int button = MyDialogBox(msgNewVersion, v.version + CR + v.notes, btnWebSite,
                                           btnClose, btnHistory, 0);
            if (button == 1)
                ShowURL(v.download);
            else if (button == 3)
                ShowURL(AdrNotesVersion(address));
        } else if (AlertVerAjour) {
            if (MyDialogBox(msgUpToDate, v.version, btnOk, btnHistory, QString(), 0) == 2)
                ShowURL(AdrNotesVersion(address));
        }
    }

    AlertVerAjour = true;
    TexteVerMaJ.clear();
    return false;
}

} // namespace Fncts

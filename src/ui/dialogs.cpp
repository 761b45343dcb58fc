#include "dialogs.h"

#include "uihelpers.h"

#include "common/fileitems.h"
#include "common/textclean.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace Ui {

DialogScope::DialogScope() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
DialogScope::~DialogScope() { QGuiApplication::restoreOverrideCursor(); }

namespace {

QMessageBox::Icon iconFor(int code)
{
    switch (code) {
    case -1: return QMessageBox::NoIcon;
    case 1: return QMessageBox::Warning;
    case 2: return QMessageBox::Critical;
    case 3: return QMessageBox::Question;
    default: return QMessageBox::Information;
    }
}

// The texts of the catalogue and of the core end their lines with CR as often as with LF. A
// QMessageBox breaks a plain-text line at a CR only when its style makes the text selectable
// (a painted label shows the CR as a blank), so every line end is shown as LF.
QString shownText(const QString &text)
{
    return text.contains(u'\r') ? Fncts::NormLineEnds(text, QStringLiteral("\n")) : text;
}

} // namespace

int ShowDialogBox(const Fncts::DialogRequest &r)
{
    DialogScope scope;

    QMessageBox box;
    box.setObjectName(QStringLiteral("MyDialogBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(QString());
    box.setIcon(iconFor(r.icon));

    QAbstractButton *action = nullptr;
    if (r.actionCaption.isEmpty()) {
        // A caller's error; report it, then still ask the question with the default caption.
        Fncts::MsgBox(QStringLiteral("Error !\nPlease contact the authors.\nMy DialogBox, BtnAct = ''"));
        action = box.addButton(QMessageBox::Ok);
    } else {
        action = box.addButton(r.actionCaption, QMessageBox::AcceptRole);
    }
    action->setObjectName(QStringLiteral("ActionButton"));
    box.setDefaultButton(qobject_cast<QPushButton *>(action));

    QAbstractButton *cancel = nullptr;
    if (!r.cancelCaption.isEmpty()) {
        cancel = box.addButton(r.cancelCaption, QMessageBox::RejectRole);
        cancel->setObjectName(QStringLiteral("CancelButton"));
    }
    QAbstractButton *alternate = nullptr;
    if (!r.alternateCaption.isEmpty()) {
        alternate = box.addButton(r.alternateCaption, QMessageBox::DestructiveRole);
        alternate->setObjectName(QStringLiteral("AlternateButton"));
    }

    // Escape and the close box must act as the cancel button. Without one, QMessageBox would
    // press its only button instead (or ignore the close box); an invisible escape button makes
    // both ways out answer 0.
    QAbstractButton *escape = cancel;
    if (!escape) {
        escape = box.addButton(QStringLiteral("Escape"), QMessageBox::RejectRole);
        escape->setObjectName(QStringLiteral("EscapeButton"));
        escape->setVisible(false);
    }
    box.setEscapeButton(escape);

    box.setText(r.message.isEmpty() ? QStringLiteral(" ") : shownText(r.message));
    if (!r.explanation.isEmpty())
        box.setInformativeText(shownText(r.explanation));

    box.exec();

    const QAbstractButton *pressed = box.clickedButton();
    if (pressed == nullptr)
        return cancel ? 2 : 0;
    if (pressed == action)
        return 1;
    if (pressed == cancel)
        return 2;
    if (pressed == alternate)
        return 3;
    return 0;
}

void ShowPlainMessage(const QString &text)
{
    DialogScope scope;
    QMessageBox box(QMessageBox::Information, QString(), shownText(text), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("MsgBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

QString DialogStartFolder(const QString &initial)
{
    if (!initial.isEmpty()) {
        const QFileInfo item(initial);
        if (Fncts::DossPasPack_f(initial))
            return QDir::cleanPath(item.absoluteFilePath());
        // A file (or an item that no longer exists): its folder, when that folder is there.
        const QFileInfo parent(item.absolutePath());
        if (item.absoluteFilePath() != parent.absoluteFilePath() && Fncts::DossPasPack_f(parent.absoluteFilePath()))
            return QDir::cleanPath(parent.absoluteFilePath());
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

namespace {

// Main thread only, like the dialogs themselves.
QQueue<QString> g_nextFiles;
QQueue<QString> g_nextDirs;
int g_callCount = 0;
FileDialogCall g_lastCall;

QString runFileDialog(bool folder, const QString &initial, const QString &title, const QString &filter,
                      QWidget *parent)
{
    DialogScope scope;

    FileDialogCall call{folder, title, folder ? QString() : filter, DialogStartFolder(initial),
                        Fncts::DrapMenu()};
    ++g_callCount;
    g_lastCall = call;

    QQueue<QString> &queued = folder ? g_nextDirs : g_nextFiles;
    if (!queued.isEmpty())
        return queued.dequeue();

    QFileDialog dialog(parent, title, call.startFolder);
    dialog.setObjectName(folder ? QStringLiteral("MyDialogFolder") : QStringLiteral("MyDialogLoad"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A chosen link is returned as the link itself, never as its target.
    dialog.setOption(QFileDialog::DontResolveSymlinks, true);
    if (folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!filter.isEmpty())
            dialog.setNameFilter(filter);
        // Hidden files are listed too, for the filter to take or leave: a brand's access file
        // is ".htaccess". (A desktop's own file dialog may keep them hidden; Ctrl+H shows them.)
        dialog.setFilter(dialog.filter() | QDir::Hidden);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return {};
    return QDir::cleanPath(QFileInfo(chosen.first()).absoluteFilePath());
}

} // namespace

void FileDialogSeam::setNextFileName(const QString &path) { g_nextFiles.enqueue(path); }
void FileDialogSeam::setNextDirName(const QString &path) { g_nextDirs.enqueue(path); }

void FileDialogSeam::clear()
{
    g_nextFiles.clear();
    g_nextDirs.clear();
    g_callCount = 0;
    g_lastCall = FileDialogCall{};
}

int FileDialogSeam::callCount() { return g_callCount; }
FileDialogCall FileDialogSeam::lastCall() { return g_lastCall; }

} // namespace Ui

namespace Fncts {

QString MyDialogLoad(const QString &initial, const QString &title, const QString &filter, QWidget *parent)
{
    return Ui::runFileDialog(false, initial, title, filter, parent);
}

QString MyDialogFolder(const QString &initial, const QString &title, QWidget *parent)
{
    return Ui::runFileDialog(true, initial, title, QString(), parent);
}

void Pause(int ticks, bool useDoEvents)
{
    if (ticks <= 0)
        return;
    QElapsedTimer clock;
    clock.start();
    const qint64 total = (qint64(ticks) * 1000 + 59) / 60; // whole milliseconds, never short

    if (useDoEvents)
        MsgBox(QStringLiteral("Error ! Please contact the authors, Fncts - Pause should no longer use App.DoEvents !"));

    const qint64 left = total - clock.elapsed();
    if (left <= 0)
        return;
    if (QCoreApplication::instance() && IsMainThread()) {
        // The main thread must keep painting and serving the workers' requests while it waits.
        QEventLoop loop;
        QTimer::singleShot(std::chrono::milliseconds(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        Ui::ExecWaitLoop(loop, useDoEvents);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(left));
    }
}

} // namespace Fncts

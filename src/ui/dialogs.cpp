#include "dialogs.h"

#include "keyboard.h"
#include "uihelpers.h"
#include "windowframe.h"

#include "common/fileitems.h"
#include "common/localisation.h"
#include "common/textclean.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QQueue>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

namespace Ui {

DialogScope::DialogScope()
{
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
}
DialogScope::~DialogScope()
{
    QGuiApplication::restoreOverrideCursor();
}

KeyboardBack::KeyboardBack(QWidget *owner)
    : KeyboardBack(owner, UserControl())
{}

KeyboardBack::KeyboardBack(QWidget *owner, QWidget *control)
    : m_owner(owner),
      m_focus(control)
{}

KeyboardBack::~KeyboardBack()
{
    // The control that had the keyboard, first; rather than wherever the desktop's activation
    // would leave it: nowhere, when the window's controls are off meanwhile, or without a window
    // manager.
    QWidget *window =
        m_focus && m_focus->window()->isVisible() ? m_focus->window() : m_owner.data();
    if (window)
        window = window->window();
    if (!window || !window->isVisible())
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == window) {
        ReturnedTo(window);
        window->activateWindow();
    }
    // Whatever way the window closed, and whatever the window's controls are doing now.
    GiveKeyboard(window, m_focus);
}

namespace {

QMessageBox::Icon iconFor(int code)
{
    switch (code) {
    case -1:
        return QMessageBox::NoIcon;
    case 1:
        return QMessageBox::Warning;
    case 2:
        return QMessageBox::Critical;
    case 3:
        return QMessageBox::Question;
    default:
        return QMessageBox::Information;
    }
}

// The texts of the catalogue and of the core end their lines with CR as often as with LF. A
// QMessageBox breaks a plain-text line at a CR only when its style makes the text selectable
// (a painted label shows the CR as a blank), so every line end is shown as LF.
QString shownText(const QString &text)
{
    return text.contains(u'\r') ? Fncts::NormLineEnds(text, QStringLiteral("\n")) : text;
}

// How screen readers see the program's message boxes: an alert named by its title, or by its
// text when it has no title, whose value is the text and whose help is the explanation, as Qt
// shows any message box; but listing only the children the box shows. QMessageBox keeps hidden
// children (the place of its icon when it has none): listed, they would be offered to the user
// as controls that nobody can see or reach.
class MessageBoxAccessible : public QAccessibleWidget
{
public:
    explicit MessageBoxAccessible(QMessageBox *box)
        : QAccessibleWidget(box, QAccessible::AlertMessage)
    {}

    QString text(QAccessible::Text t) const override
    {
        const auto *box = static_cast<const QMessageBox *>(widget());
        switch (t) {
        case QAccessible::Name: {
            const QString title = QAccessibleWidget::text(t);
            return title.isEmpty() ? box->text() : title;
        }
        case QAccessible::Value:
            return box->text();
        case QAccessible::Help:
            return box->informativeText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    int childCount() const override { return int(shownChildren().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = shownChildren();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return int(shownChildren().indexOf(qobject_cast<QWidget *>(child->object())));
    }

private:
    // Before the box is first shown, the children it will show once it is.
    QList<QWidget *> shownChildren() const
    {
        QList<QWidget *> out;
        for (QObject *o : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && !w->isWindow() && !qobject_cast<QFocusFrame *>(w) && w->isVisibleTo(widget()))
                out.append(w);
        }
        return out;
    }
};

QAccessibleInterface *messageBoxAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("QMessageBox")) {
        if (auto *box = qobject_cast<QMessageBox *>(object))
            return new MessageBoxAccessible(box);
    }
    return nullptr;
}

// Installed before the first box is made, so that no box is ever described the other way.
void InstallMessageBoxAccessible()
{
    static const bool installed = (QAccessible::installFactory(&messageBoxAccessible), true);
    Q_UNUSED(installed);
}

// The three-button dialog's box. Escape and the close box act as the cancel button; without one,
// QMessageBox would press its only button instead (or ignore the close box), so here both ways
// out then close the box with no button pressed, which answers 0. No hidden stand-in button is
// needed for that: the box holds, and shows screen readers, exactly the buttons it offers.
class DialogBox : public QMessageBox
{
public:
    DialogBox(bool hasCancel, QWidget *owner)
        : QMessageBox(owner),
          m_hasCancel(hasCancel)
    {
        // A button's click is told before the box hides, which it does without done().
        connect(this, &QMessageBox::buttonClicked, this, [this] { answered(); });
    }

    // Run once, as the box is answered (whatever way), while it is still up.
    void setOnAnswer(std::function<void()> f) { m_onAnswer = std::move(f); }

    void done(int r) override
    {
        answered();
        QMessageBox::done(r);
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (!m_hasCancel && e->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }

    void closeEvent(QCloseEvent *e) override
    {
        if (!m_hasCancel) {
            QDialog::closeEvent(e); // rejects, with no button pressed
            return;
        }
        QMessageBox::closeEvent(e);
    }

private:
    void answered()
    {
        if (auto f = std::exchange(m_onAnswer, nullptr))
            f();
    }

    bool m_hasCancel;
    std::function<void()> m_onAnswer;
};

// Where the keyboard goes once a dialog has closed: to the control the user is in (UserControl);
// to the dialog's window whichever the user was in, its control that had the keyboard there
// (OwnWindow); or nowhere, the asker giving it back itself once it has acted on the answer (Asker).
enum class BackTo { UserControl, OwnWindow, Asker };

// A dialog over the window it belongs to: made on the heap with that window as its parent, so
// that it is transient for it and opens centred over it, and deleted here unless that window took
// it along when it was deleted meanwhile; the keyboard then goes back as `back` says
// (KeyboardBack).
class OwnedDialog
{
public:
    template<class D>
    explicit OwnedDialog(D *dialog, BackTo back = BackTo::UserControl)
        : m_dialog(dialog)
    {
        if (back != BackTo::Asker)
            m_back.emplace(dialog->parentWidget(), back == BackTo::OwnWindow
                                                       ? ControlIn(dialog->parentWidget())
                                                       : UserControl());
        // A dialog has no minimize or maximize button, whatever its kind would give it.
        dialog->setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    }
    ~OwnedDialog() { delete m_dialog.data(); }
    OwnedDialog(const OwnedDialog &) = delete;
    OwnedDialog &operator=(const OwnedDialog &) = delete;

    // Null once the owner's deletion took the dialog along.
    bool alive() const { return !m_dialog.isNull(); }

private:
    // The control the user is in when it lies in window, else none (the window's own choice).
    static QWidget *ControlIn(QWidget *window)
    {
        QWidget *c = UserControl();
        return c && window && c->window() == window->window() ? c : nullptr;
    }

    QPointer<QDialog> m_dialog;
    // Gone after the dialog: the keyboard goes back once the dialog is deleted.
    std::optional<KeyboardBack> m_back;
};

} // namespace

int ShowDialogBox(const Fncts::DialogRequest &r)
{
    DialogScope scope;

    InstallMessageBoxAccessible();
    // A box asked over a window comes over it, that window brought forward first (unless a box
    // is up already, which stays in front). The box alone is activated, as it shows: an
    // activation of its window would reach that window once the box blocks it.
    QWidget *asking = qobject_cast<QWidget *>(r.owner);
    QWidget *owner = OwnerWindow(asking);
    if (asking && owner && !QApplication::activeModalWidget())
        BringToFront(*owner, FrontKeyboard::Left);
    auto *dialogBox = new DialogBox(!r.cancelCaption.isEmpty(), owner);
    const OwnedDialog owned(dialogBox, !asking        ? BackTo::UserControl
                                       : r.keyboardTo ? BackTo::Asker
                                                      : BackTo::OwnWindow);
    DialogBox &box = *dialogBox;
    box.setObjectName(QStringLiteral("MyDialogBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(QString());
    box.setIcon(iconFor(r.icon));

    QAbstractButton *action = nullptr;
    if (r.actionCaption.isEmpty()) {
        // A caller's error; report it, then still ask the question with the default caption.
        Fncts::MsgBox(
            QStringLiteral("Error !\nPlease contact the authors.\nMy DialogBox, BtnAct = ''"));
        action = box.addButton(Localisation::Btn_Ok(), QMessageBox::AcceptRole);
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

    if (cancel)
        box.setEscapeButton(cancel);
    // Reached by Tab and worked with Space or Return, as the buttons of every window are.
    KeyboardButtons(&box);

    box.setText(r.message.isEmpty() ? QStringLiteral(" ") : shownText(r.message));
    if (!r.explanation.isEmpty())
        box.setInformativeText(shownText(r.explanation));

    const auto answer = [&box, action, cancel, alternate] {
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
    };
    if (r.keyboardTo) {
        // The window the asker gives the keyboard to once it has acted on the answer is activated
        // now, while the box still has the keyboard: the box's close then moves it nowhere, so
        // that no window manager hands it on to the box's window after the request.
        box.setOnAnswer([&answer, &r, owner] {
            auto *to = qobject_cast<QWidget *>(r.keyboardTo(answer()));
            if (!to || !(to = to->window())->isVisible())
                return;
            ReturnedTo(to);
            if (to == owner)
                BringToFront(*to); // back from minimised too, should the user have minimised it
            else
                to->activateWindow();
        });
    }

    box.exec();
    if (!owned.alive())
        return cancel ? 2 : 0;
    return answer();
}

void ShowPlainMessage(const QString &text)
{
    DialogScope scope;
    InstallMessageBoxAccessible();
    // The catalogue's caption, not Qt's translated standard button.
    auto *plain = new QMessageBox(QMessageBox::Information, QString(), shownText(text),
                                  QMessageBox::NoButton, OwnerWindow());
    const OwnedDialog owned(plain);
    QMessageBox &box = *plain;
    QPushButton *ok = box.addButton(Localisation::Btn_Ok(), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkButton"));
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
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
        if (item.absoluteFilePath() != parent.absoluteFilePath()
            && Fncts::DossPasPack_f(parent.absoluteFilePath()))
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

QString runFileDialog(bool folder, const QString &initial, const QString &title,
                      const QString &filter, QWidget *parent)
{
    DialogScope scope;

    FileDialogCall call{folder, title, folder ? QString() : filter, DialogStartFolder(initial),
                        Fncts::DrapMenu()};
    ++g_callCount;
    g_lastCall = call;

    QQueue<QString> &queued = folder ? g_nextDirs : g_nextFiles;
    if (!queued.isEmpty())
        return queued.dequeue();

    auto *fileDialog = new QFileDialog(OwnerWindow(parent), title, call.startFolder);
    const OwnedDialog owned(fileDialog);
    QFileDialog &dialog = *fileDialog;
    dialog.setObjectName(folder ? QStringLiteral("MyDialogFolder")
                                : QStringLiteral("MyDialogLoad"));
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
    if (dialog.exec() != QDialog::Accepted || !owned.alive())
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return {};
    return QDir::cleanPath(QFileInfo(chosen.first()).absoluteFilePath());
}

} // namespace

void FileDialogSeam::setNextFileName(const QString &path)
{
    g_nextFiles.enqueue(path);
}
void FileDialogSeam::setNextDirName(const QString &path)
{
    g_nextDirs.enqueue(path);
}

void FileDialogSeam::clear()
{
    g_nextFiles.clear();
    g_nextDirs.clear();
    g_callCount = 0;
    g_lastCall = FileDialogCall{};
}

int FileDialogSeam::callCount()
{
    return g_callCount;
}
FileDialogCall FileDialogSeam::lastCall()
{
    return g_lastCall;
}

} // namespace Ui

namespace Fncts {

QString MyDialogLoad(const QString &initial, const QString &title, const QString &filter,
                     QWidget *parent)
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
        MsgBox(QStringLiteral("Error ! Please contact the authors, Fncts - Pause should no longer "
                              "use App.DoEvents !"));

    const qint64 left = total - clock.elapsed();
    if (left <= 0)
        return;
    if (QCoreApplication::instance() && IsMainThread()) {
        // The main thread must keep painting and serving the workers' requests while it waits.
        QEventLoop loop;
        QTimer::singleShot(std::chrono::milliseconds(left), Qt::PreciseTimer, &loop,
                           &QEventLoop::quit);
        Ui::ExecWaitLoop(loop, useDoEvents);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(left));
    }
}

} // namespace Fncts

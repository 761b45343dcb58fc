#pragma once
// Acts on a modal dialog once it is up: the dialogs under test run their own event loop, so the
// test's actions are queued before the call and run from inside that loop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace uitest {

template<typename Dialog>
void whenShown(std::function<void(Dialog *)> act)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(5);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, act] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            poll->deleteLater();
            poll->stop();
            act(dialog);
        } else if (++*tries > 2000) { // 10 s: the dialog never came; fail rather than hang
            poll->deleteLater();
            poll->stop();
            ADD_FAILURE() << "no modal dialog of the expected kind appeared";
        }
    });
    poll->start();
}

// Turns the event loop until done() holds; false when it did not within 10 s.
inline bool spinUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    return QTest::qWaitFor(done, timeoutMs);
}

} // namespace uitest

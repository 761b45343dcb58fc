#include "uihooks.h"

#include "common/fncts.h"

#include <QApplication>
#include <QMessageBox>

namespace Ui {

void InstallUiHooks()
{
    Fncts::UiHooks h;
    h.plainMessage = [](const QString &text) {
        Fncts::ModalGuard guard;
        QMessageBox::information(nullptr, QString(), text);
    };
    h.beep = [] { QApplication::beep(); };
    Fncts::SetUiHooks(std::move(h));
}

} // namespace Ui

#include "mainwindow/winmain.h"
#include "ui/uihooks.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication a(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quellora"));
    QApplication::setApplicationVersion(QStringLiteral(QUELLORA_VERSION));
    Ui::InstallUiHooks();
    WinMain w;
    w.show();
    return QApplication::exec();
}

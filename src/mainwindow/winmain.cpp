#include "winmain.h"

WinMain::WinMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("WinMain"));
    setWindowTitle(QStringLiteral("Quellora"));
    resize(800, 500);
}

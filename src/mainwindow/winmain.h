#pragma once
#include <QMainWindow>

class WinMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit WinMain(QWidget *parent = nullptr);
};

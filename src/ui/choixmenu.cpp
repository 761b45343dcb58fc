/*
 * Holds one shared window pointer; each ChosenIn sets it while alive and restores the previous
 * one, so nested choices unwind in order.
 */
#include "ui/choixmenu.h"

namespace Ui {

namespace {

QPointer<QWidget> &Choice()
{
    // A QPointer, so it reads null once the window is deleted.
    static QPointer<QWidget> window;
    return window;
}

} // namespace

QWidget *WindowOfChoice()
{
    return Choice().data();
}

ChosenIn::ChosenIn(QWidget *window)
    : m_before(Choice())
{
    Choice() = window;
}

ChosenIn::~ChosenIn()
{
    Choice() = m_before;
}

} // namespace Ui

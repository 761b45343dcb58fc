/*
 * Holds a modal guard from a window's first visible show until it is no longer visible, calling
 * the menus' hook at each change.
 */
#include "ui/refuscommandes.h"

#include <QWidget>

namespace Ui {

bool RefusCommandes::Prendre(const QWidget &window)
{
    if (m_garde || !window.isVisible())
        return false;
    m_garde.emplace();
    Suivre();
    return true;
}

void RefusCommandes::Rendre(const QWidget &window)
{
    // A hide while still visible (minimised) keeps the guard.
    if (!m_garde || window.isVisible())
        return;
    m_garde.reset();
    Suivre();
}

void RefusCommandes::Suivre()
{
    if (MenusSuivent)
        MenusSuivent();
}

} // namespace Ui

#pragma once
// The main window's side of a window kind's notifier, as a test keeps it: the button that shows
// whether the window is open, and the enabling passes its closing and its changes call for. The
// connections end with the object.

#include "ui/fenetre.h"

#include <QObject>

namespace testsupport {

class SuiviAvis : public QObject
{
public:
    SuiviAvis(Ui::AvisFenetre &avis, bool &bouton, int &passes)
    {
        connect(&avis, &Ui::AvisFenetre::ouverte, this, [&bouton, &passes](bool ouverte) {
            bouton = ouverte;
            if (!ouverte)
                ++passes;
        });
        connect(&avis, &Ui::AvisFenetre::etatChange, this, [&passes] { ++passes; });
    }
};

} // namespace testsupport

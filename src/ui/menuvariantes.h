#pragma once
// The context menu of a control whose click changes with the modifier keys held.
//
// Several desktops (Xfce, MATE, Cinnamon, KDE Plasma, openbox) keep Alt+click for moving a
// window, so a click that reads Alt never reaches the program there. Each such control also
// offers its variants in a context menu, opened by a right-click, the Menu key or Shift+F10.
// Each item names one variant and runs the control's own click path with that variant's keys,
// so the menu and the modified click share one code path per action.

#include <QList>
#include <QPoint>
#include <QString>
#include <Qt>

#include <functional>

class ModifierButton;
class QWidget;

namespace Ui {

class LabelCliquable;

// One item of the menu: its French label and the modifier keys of the click it stands for.
struct Variante
{
    QString libelle;
    Qt::KeyboardModifiers touches;
};

// Runs the click with the keys of the variant chosen. `ou` is where the menu was asked for, in
// the control's coordinates (an item view's: its viewport's); from the keyboard, the centre of
// an item view's current cell, or of the control.
using FaireVariante = std::function<void(Qt::KeyboardModifiers touches, QPoint ou)>;
// The variants offered at `ou` (an item view offers them on some cells only); none: no menu.
using VariantesEn = std::function<QList<Variante>(QPoint ou)>;

// The help tag's last line for every control that has such a menu: the existing help tag,
// unchanged, is followed by a line break and this sentence.
QString AvecMenuVariantes(const QString &helpTag);

// Gives control the menu. The menu (named "MenuVariantes") lists the variants offered where it
// is asked for, each item's data holding its keys, and runs the chosen one once the menu has
// closed (nothing when the control was disabled or deleted meanwhile). From the keyboard its
// first item is active.
void MenuVariantes(QWidget *control, VariantesEn variantes, FaireVariante faire);
void MenuVariantes(QWidget *control, const QList<Variante> &variantes, FaireVariante faire);
// A modifier button's menu: each item clicks the button with its keys.
void MenuVariantes(ModifierButton *button, const QList<Variante> &variantes);
// A clickable label's menu: each item clicks the label with its keys.
void MenuVariantes(LabelCliquable *label, const QList<Variante> &variantes);

} // namespace Ui

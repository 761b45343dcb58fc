#include "ui/menuvariantes.h"

#include "common/localisation.h"
#include "ui/labelcliquable.h"
#include "ui/modifierbutton.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace Ui {

namespace {

// The Menu key alone, or Shift+F10: the keyboard's ways to a context menu.
bool toucheMenu(const QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    return (e->key() == Qt::Key_Menu && mods == Qt::NoModifier)
           || (e->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

// Watches the control (and an item view's viewport) for the three ways to the menu.
class Filtre : public QObject
{
public:
    Filtre(QWidget *control, VariantesEn variantes, FaireVariante faire)
        : QObject(control),
          m_control(control),
          m_variantes(std::move(variantes)),
          m_faire(std::move(faire))
    {
        control->setContextMenuPolicy(Qt::DefaultContextMenu);
        control->installEventFilter(this);
        if (auto *vue = qobject_cast<QAbstractItemView *>(control))
            vue->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            // No shortcut of the window takes these keys from the control.
            if (o == m_control && toucheMenu(static_cast<QKeyEvent *>(e))) {
                e->accept();
                return true;
            }
            return false;
        case QEvent::KeyPress: {
            auto *k = static_cast<QKeyEvent *>(e);
            if (o != m_control || !toucheMenu(k))
                return false;
            if (!k->isAutoRepeat())
                ouvrir(pointClavier(), true);
            return true;
        }
        case QEvent::ContextMenu: {
            auto *c = static_cast<QContextMenuEvent *>(e);
            // The X11 platform sends one for the Menu key before the key itself, which opens
            // the menu above: taken here, it would open it twice.
            if (c->reason() == QContextMenuEvent::Keyboard)
                return true;
            QPoint ou = c->pos();
            if (auto *vue = qobject_cast<QAbstractItemView *>(m_control); vue && o == m_control)
                ou = vue->viewport()->mapFrom(m_control, ou);
            ouvrir(ou, false);
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Where the keyboard asks for the menu: an item view's current cell, else the control.
    QPoint pointClavier() const
    {
        if (auto *vue = qobject_cast<QAbstractItemView *>(m_control)) {
            const QModelIndex ix = vue->currentIndex();
            return ix.isValid() ? vue->visualRect(ix).center() : QPoint(-1, -1);
        }
        return m_control->rect().center();
    }

    QWidget *surface() const
    {
        auto *vue = qobject_cast<QAbstractItemView *>(m_control);
        return vue ? vue->viewport() : m_control;
    }

    void ouvrir(QPoint ou, bool clavier)
    {
        if (!m_control->isEnabled())
            return;
        const QList<Variante> variantes = m_variantes(ou);
        if (variantes.isEmpty())
            return;
        auto *menu = new QMenu(m_control);
        menu->setObjectName(QStringLiteral("MenuVariantes"));
        for (const Variante &v : variantes) {
            QAction *a = menu->addAction(v.libelle);
            const Qt::KeyboardModifiers touches = v.touches;
            a->setData(QVariant::fromValue(touches)); // what the item stands for, for tests
            // Run once the menu is gone, so a dialog the click opens finds the window as the
            // click would have.
            connect(a, &QAction::triggered, m_control,
                    [control = QPointer<QWidget>(m_control), faire = m_faire, touches, ou] {
                        QTimer::singleShot(0, control, [control, faire, touches, ou] {
                            if (control && control->isEnabled())
                                faire(touches, ou);
                        });
                    });
        }
        connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
        menu->popup(surface()->mapToGlobal(ou));
        if (clavier) // the arrows and Return work it at once, and screen readers read the item
            menu->setActiveAction(menu->actions().constFirst());
    }

    QWidget *m_control;
    VariantesEn m_variantes;
    FaireVariante m_faire;
};

} // namespace

QString AvecMenuVariantes(const QString &helpTag)
{
    return helpTag + QLatin1Char('\n') + Localisation::MenuVariantes_HT();
}

void MenuVariantes(QWidget *control, VariantesEn variantes, FaireVariante faire)
{
    new Filtre(control, std::move(variantes), std::move(faire));
}

void MenuVariantes(QWidget *control, const QList<Variante> &variantes, FaireVariante faire)
{
    MenuVariantes(
        control, [variantes](QPoint) { return variantes; }, std::move(faire));
}

void MenuVariantes(ModifierButton *button, const QList<Variante> &variantes)
{
    MenuVariantes(static_cast<QWidget *>(button), variantes,
                  [button](Qt::KeyboardModifiers touches, QPoint) { button->ClickWith(touches); });
}

void MenuVariantes(LabelCliquable *label, const QList<Variante> &variantes)
{
    MenuVariantes(static_cast<QWidget *>(label), variantes,
                  [label](Qt::KeyboardModifiers touches, QPoint) { label->Cliquer(touches); });
}

} // namespace Ui

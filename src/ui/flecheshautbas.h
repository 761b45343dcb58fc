#pragma once
// The up and down arrows beside a number field of the program's dialogs.

#include <QToolButton>
#include <QWidget>

namespace Ui {

// Two small arrow buttons, up above down, each half of the widget's height. The widget never
// takes the keyboard focus, so the field last used stays the one the arrows step; held down, an
// arrow steps again and again. The buttons are named after the widget's name ("<name>Haut",
// "<name>Bas") and carry the accessible names given.
class FlechesHautBas : public QWidget
{
    Q_OBJECT
public:
    FlechesHautBas(const QString &nom, const QString &nomHaut, const QString &nomBas,
                   QWidget *parent);

    QToolButton *Haut = nullptr;
    QToolButton *Bas = nullptr;

Q_SIGNALS:
    void Up();
    void Down();

protected:
    void resizeEvent(QResizeEvent *e) override;
};

} // namespace Ui

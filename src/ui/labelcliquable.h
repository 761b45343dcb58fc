#pragma once
// A label that acts on a click: a press on it, then the release within it.

#include <QLabel>

namespace Ui {

// A label clicked as a button is: the press of an accepted mouse button is claimed, so the
// release comes back to the label wherever it happens, and the label is clicked when the
// release lies within it (its right and bottom edges included). Every click emits `clic` with
// the modifier keys of that release. Given the focus (a window may let Tab reach it), it shows
// the style's focus frame.
class LabelCliquable : public QLabel
{
    Q_OBJECT
public:
    // `boutons`: the mouse buttons whose press and release click the label.
    explicit LabelCliquable(const QString &text = {}, QWidget *parent = nullptr,
                            Qt::MouseButtons boutons = Qt::LeftButton);

    // Clicks the label with these keys, as a press and release on it would.
    void Cliquer(Qt::KeyboardModifiers touches);

    // A press on the label has not been released yet.
    bool Presse() const { return m_presse; }
    // Forgets such a press: its release clicks nothing.
    void RazPresse() { m_presse = false; }

Q_SIGNALS:
    void clic(Qt::KeyboardModifiers touches);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    Qt::MouseButtons m_boutons;
    bool m_presse = false;
};

} // namespace Ui

#pragma once
// The about window WinInfos: the program's icon, name and version, the rights line, the about
// text, two links (the maker's web page, a message to the author) and the logo of the toolkit
// the program is built with, which opens its web site.
//
// A fixed-size modal dialog; each opening builds a fresh window. Commands are refused while it
// is up (Ui::RefusCommandes, from the moment it is shown until it is hidden, minimised too), so
// every way out gives them back: the OK button (the default button), Escape and the close box.

#include "ui/fenetre.h"
#include "ui/labelcliquable.h"
#include "ui/refuscommandes.h"

#include <QDialog>
#include <QLabel>
#include <QPixmap>

#include <functional>

class QPushButton;
class QTextEdit;

namespace Ui {
class LabBlockUI;
}

// A label that opens an address when clicked (Ui::LabelCliquable, with any mouse button). The
// pointing hand shows while the pointer is over it, the arrow again after a click. Tab reaches it
// (the focus frame shows) and Enter, Return or Space opens it; screen readers see a link, named by its text (or its
// accessible name), whose action opens it.
class LienInfos : public Ui::LabelCliquable
{
    Q_OBJECT
public:
    explicit LienInfos(QWidget *parent = nullptr);

    // Opens the link; set by the window.
    std::function<void()> Ouvrir;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};

class WinInfos : public Ui::Fenetre<WinInfos, QDialog>
{
    Q_OBJECT
public:
    // The addresses the window offers. The e-mail subject names the version and the build.
    static QString AdrSiteWeb();  // the maker's web page (Web2)
    static QString AdrSiteWeb2(); // a second author's page (Web1, hidden)
    static QString AdrEmail();    // the author (Email2)
    static QString AdrEmail2();   // a second author (Email1, hidden)
    static QString AdrDevSite();  // the toolkit's web site (the logo)
    // "mailto:" + the address and "?Subject=" + "A propos de Quellora <version> <build>", the
    // address and the subject each percent-encoded as a URL component.
    static QString Mailto(const QString &adresse);
    // The rights line and the about text as the window shows them.
    static QString TexteCopRight();
    static QString TexteInfos();

    // Shows a fresh about window modally over parent and returns once it has closed.
    static void Montrer(QWidget *parent = nullptr);

    explicit WinInfos(QWidget *parent = nullptr);
    ~WinInfos() override;

    QLabel *StaticTextVersion = nullptr;
    QLabel *StTextCopRight = nullptr;
    QTextEdit *TexteInfo = nullptr;
    QPushButton *BoutonOk = nullptr;
    QLabel *StaticTextNomProg = nullptr;
    LienInfos *Web2 = nullptr;
    LienInfos *Web1 = nullptr;
    LienInfos *Email2 = nullptr;
    LienInfos *Email1 = nullptr;
    LienInfos *CanvDevLogo = nullptr;
    QLabel *CanvIcon = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    // Never held: OK, Escape and the close box always close it.
    bool FermetureTenue() const override { return false; }

private:
    void Event_Open();
    void CreateControls();
    static QPixmap DevLogo();

    // Commands refused while the window is shown, the menus following.
    Ui::RefusCommandes m_refus;
};

/*
 * Builds the about dialog and the link labels it holds. LienInfos makes a clickable label act as a
 * link that the mouse, the keyboard and screen readers can reach; each opening calls its Ouvrir,
 * which the window sets. CreateControls lays every control at fixed positions, including four
 * address links from one table and a drawn toolkit badge. Each showing takes the command refusal
 * and, when taken, fills in the version, rights line and about text; each hide hands it back.
 * Montrer runs every opening as a new modal dialog.
 */
#include "wininfos.h"

#include "appshell.h"

#include "common/fileitems.h"
#include "common/localisation.h"
#include "common/typecompil.h"
#include "ui/dialogs.h"
#include "ui/keyboard.h"
#include "ui/overlay.h"
#include "ui/polices.h"
#include "ui/sounds.h"
#include "ui/uihelpers.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>

using namespace Localisation;

namespace {

// The English notice that closes the about text.
const char kLicence[] =
    "This program is provided \"as is\", without warranty of any kind, express or implied. "
    "In no event shall the authors be liable for any claim, damages or other liability arising "
    "from the use of this program.";

// Every address link gets 10-point underlined blue text, vertically centred whatever horizontal
// alignment it is given.
void StyleLien(LienInfos *l, Qt::Alignment align)
{
    QFont f = l->font();
    Ui::TaillePolice(f, 10);
    f.setUnderline(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 255));
    l->setPalette(p);
    l->setAlignment(align | Qt::AlignVCenter);
}

// A link label as screen readers see it: a link named by its text (or its accessible name, for
// the logo), whose one action opens it.
class LienAccessible : public QAccessibleWidget
{
public:
    explicit LienAccessible(LienInfos *l)
        : QAccessibleWidget(l, QAccessible::Link)
    {}

    // The logo shows only a picture and is given an accessible name; the text links have none and
    // are named by the address they show.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && lien()->accessibleName().isEmpty())
            return lien()->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &action) override
    {
        // Only the press action opens the link, and only while the label is enabled and Ouvrir is
        // set; any other action name does nothing.
        if (action == pressAction() && lien()->isEnabled() && lien()->Ouvrir)
            lien()->Ouvrir();
    }

private:
    // The cast holds because lienAccessible builds this interface only for LienInfos objects.
    LienInfos *lien() const { return static_cast<LienInfos *>(object()); }
};

QAccessibleInterface *lienAccessible(const QString &classe, QObject *o)
{
    // Any other class gets nullptr, which leaves it to Qt's other factories.
    if (classe == QLatin1String("LienInfos") && o)
        return new LienAccessible(static_cast<LienInfos *>(o));
    return nullptr;
}

} // namespace

// ---- LienInfos ------------------------------------------------------------------------------

LienInfos::LienInfos(QWidget *parent)
    : Ui::LabelCliquable(QString(), parent, Qt::AllButtons)
{
    // A click of any mouse button reaches Ouvrir; an unset Ouvrir does nothing.
    connect(this, &Ui::LabelCliquable::clic, this, [this] {
        if (Ouvrir)
            Ouvrir();
    });
    // Reached by Tab, as a link of a web page; a click does not take the focus from the button.
    setFocusPolicy(Qt::TabFocus);
    // The static is initialised once, so the factory is installed by the first link built and
    // never again.
    static const bool accessible = (QAccessible::installFactory(&lienAccessible), true);
    Q_UNUSED(accessible);
}

void LienInfos::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // One opening per press: held-key repeats open nothing.
        if (!e->isAutoRepeat() && Ouvrir)
            Ouvrir();
        // The key is accepted in every case, so Return or Enter on a link never reaches the
        // dialog, where it would press the default OK button.
        e->accept();
        return;
    default:
        QLabel::keyPressEvent(e);
    }
}

void LienInfos::mouseReleaseEvent(QMouseEvent *e)
{
    // Presse() is read before the base handler runs; after a click the arrow replaces the pointing
    // hand.
    if (Presse())
        setCursor(Qt::ArrowCursor);
    Ui::LabelCliquable::mouseReleaseEvent(e);
}

void LienInfos::enterEvent(QEnterEvent *)
{
    if (isEnabled())
        setCursor(Qt::PointingHandCursor);
}

void LienInfos::leaveEvent(QEvent *)
{
    if (isEnabled())
        setCursor(Qt::ArrowCursor);
}

// ---- WinInfos -------------------------------------------------------------------------------

QString WinInfos::AdrSiteWeb()
{
    return QStringLiteral("https://www.quellora.fr/");
}
QString WinInfos::AdrSiteWeb2()
{
    return QStringLiteral("https://www.quellora.fr/auteurs/");
}
QString WinInfos::AdrEmail()
{
    return QStringLiteral("contact@quellora.fr");
}
QString WinInfos::AdrEmail2()
{
    return QStringLiteral("traduction@quellora.fr");
}
QString WinInfos::AdrDevSite()
{
    return QStringLiteral("https://www.qt.io/");
}

QString WinInfos::Mailto(const QString &adresse)
{
    // The subject is the localised prefix, the short version, one space and the build type.
    const QString sujet =
        Infos_SujetMail() + AppShell::ShortVersion() + QLatin1Char(' ') + Fncts::TypeCompil();
    // Address and subject are percent-encoded separately, so a space becomes %20 and the '?' that
    // starts the query cannot come from either part.
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(adresse))
           + QStringLiteral("?Subject=") + QString::fromLatin1(QUrl::toPercentEncoding(sujet));
}

QString WinInfos::TexteCopRight()
{
    return Infos_CopRightAuteurs() + Infos_StTextCopRight();
}

QString WinInfos::TexteInfos()
{
    // The about text, then a line holding one space, then the English notice.
    return Infos_Texte() + QStringLiteral("\n \n") + QString::fromLatin1(kLicence);
}

void WinInfos::Montrer(QWidget *parent)
{
    if (WinInfos *w = Existing()) { // already up (it is modal: only reachable from itself)
        w->raise();
        w->activateWindow();
        return;
    }
    // Once the window has closed, the keyboard goes back to its owner.
    Ui::KeyboardBack retour(parent);
    // The dialog lives on this stack frame: exec blocks until it closes and the window is
    // destroyed on return, so each call builds a fresh one.
    WinInfos w(parent);
    w.exec();
}

WinInfos::WinInfos(QWidget *parent)
    : Fenetre(parent)
{
    setObjectName(QStringLiteral("WinInfos"));
    setWindowTitle(Menu_AppleApropos());
    // The fixed 430 by 480 size matches the absolute geometries below, which all lie between x 20
    // and 410.
    setFixedSize(430, 480);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setModal(true);
    CreateControls();
}

WinInfos::~WinInfos() = default;

void WinInfos::CreateControls()
{
    // This text is replaced by the short version at each opening (Event_Open).
    StaticTextVersion = new QLabel(QStringLiteral("v.0.0.0"), this);
    StaticTextVersion->setObjectName(QStringLiteral("StaticTextVersion"));
    StaticTextVersion->setGeometry(310, 151, 100, 16);
    Ui::TaillePolice(StaticTextVersion, 10, true);
    StaticTextVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    StTextCopRight = new QLabel(Infos_StTextCopRight(), this);
    StTextCopRight->setObjectName(QStringLiteral("StTextCopRight"));
    StTextCopRight->setGeometry(20, 179, 390, 16);
    Ui::TaillePolice(StTextCopRight, 10);
    StTextCopRight->setAlignment(Qt::AlignCenter);

    TexteInfo = new QTextEdit(this);
    TexteInfo->setObjectName(QStringLiteral("TexteInfo"));
    TexteInfo->setAccessibleName(AccInfos_TexteInfo());
    TexteInfo->setGeometry(20, 205, 390, 162);
    TexteInfo->setReadOnly(true);
    TexteInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TexteInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TexteInfo->setFocusPolicy(Qt::StrongFocus);
    Ui::LeaveOnTab(TexteInfo);
    // Event_Open sets the text again with the notice appended.
    TexteInfo->setPlainText(Infos_Texte());
    Ui::TaillePolice(TexteInfo, 11);
    QPalette p = TexteInfo->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    TexteInfo->setPalette(p);

    BoutonOk = new QPushButton(Btn_Ok(), this);
    BoutonOk->setObjectName(QStringLiteral("BoutonOk"));
    BoutonOk->setGeometry(336, 440, 74, 20);
    BoutonOk->setDefault(true);
    connect(BoutonOk, &QPushButton::clicked, this, &QDialog::accept);

    StaticTextNomProg = new QLabel(QStringLiteral("Quellora"), this);
    StaticTextNomProg->setObjectName(QStringLiteral("StaticTextNomProg"));
    StaticTextNomProg->setGeometry(111, 139, 208, 36);
    Ui::TaillePolice(StaticTextNomProg, 16, true);
    StaticTextNomProg->setAlignment(Qt::AlignCenter);

    struct Lien
    {
        LienInfos **ctrl;
        const char *name;
        QRect geom;
        QString texte;
        Qt::Alignment align;
        bool visible;
        bool email;
    };
    // Only the first row of links (Web2, Email2) is shown; Web1 and Email1 are built hidden on the
    // row below.
    const Lien liens[] = {
        {&Web2, "Web2", {20, 375, 190, 12}, AdrSiteWeb(), Qt::AlignLeft, true, false},
        {&Web1, "Web1", {20, 390, 190, 12}, AdrSiteWeb2(), Qt::AlignLeft, false, false},
        {&Email2, "Email2", {250, 375, 160, 12}, AdrEmail(), Qt::AlignRight, true, true},
        {&Email1, "Email1", {250, 390, 160, 12}, AdrEmail2(), Qt::AlignRight, false, true},
    };
    for (const Lien &l : liens) {
        auto *c = new LienInfos(this);
        c->setObjectName(QString::fromLatin1(l.name));
        c->setGeometry(l.geom);
        c->setText(l.texte);
        StyleLien(c, l.align);
        c->setVisible(l.visible);
        // The label's own text is the address it opens.
        if (l.email)
            c->Ouvrir = [c] { Fncts::ShowURL(Mailto(c->text())); };
        else
            c->Ouvrir = [c] { Fncts::ShowURL(c->text()); };
        *l.ctrl = c;
    }

    CanvDevLogo = new LienInfos(this);
    CanvDevLogo->setObjectName(QStringLiteral("CanvDevLogo"));
    CanvDevLogo->setAccessibleName(QStringLiteral("Qt"));
    CanvDevLogo->setGeometry(20, 439, 148, 22);
    CanvDevLogo->setPixmap(DevLogo());
    CanvDevLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CanvDevLogo->Ouvrir = [] { Fncts::ShowURL(AdrDevSite()); };

    CanvIcon = new QLabel(this);
    CanvIcon->setObjectName(QStringLiteral("CanvIcon"));
    CanvIcon->setAccessibleName(AccInfos_CanvIcon());
    CanvIcon->setGeometry(151, 14, 128, 128);
    CanvIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QIcon icone = Fncts::IconApp_128();
    // A null icon leaves the label empty; otherwise the pixmap is taken at the window's device
    // pixel ratio.
    if (!icone.isNull())
        CanvIcon->setPixmap(icone.pixmap(QSize(128, 128), devicePixelRatio()));

    Ui::InstallLabBlockUI(this);

    // Keyboard focus in reading order, row by row: the text, the links, the button.
    Ui::KeyboardButtons(this);
    // Web1 and Email1 are in the chain but hidden, so Tab passes over them.
    Ui::ChainTabOrder({TexteInfo, Web2, Email2, Web1, Email1, CanvDevLogo, BoutonOk});
}

QPixmap WinInfos::DevLogo()
{
    // The toolkit's mark, drawn: a green badge naming Qt and its release.
    const qreal dpr = 2.0;
    QPixmap pm(QSize(148, 22) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0x41, 0xcd, 0x52));
    g.drawRoundedRect(QRectF(0, 0, 60, 22), 5, 5);
    QFont f;
    f.setPixelSize(13);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRectF(0, 0, 60, 22), Qt::AlignCenter,
               QStringLiteral("Qt %1.%2").arg(QT_VERSION_MAJOR).arg(QT_VERSION_MINOR));
    return pm;
}

void WinInfos::Event_Open()
{
    Fncts::DecPosCtrl(this);
    Ui::TaillePolice(BoutonOk, 12);
    StTextCopRight->setText(TexteCopRight());
    StaticTextVersion->setText(AppShell::ShortVersion());
    TexteInfo->setPlainText(TexteInfos());
    // Each link's press state is cleared at every opening.
    for (LienInfos *l : {Web1, Web2, Email1, Email2, CanvDevLogo})
        l->RazPresse();
}

void WinInfos::showEvent(QShowEvent *e)
{
    // The texts are refilled only when Prendre answers true; the base show handling runs either
    // way.
    if (m_refus.Prendre(*this))
        Event_Open();
    QDialog::showEvent(e);
}

void WinInfos::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    // Minimised, the window is still up and waits: the commands come back only when it really
    // hides.
    m_refus.Rendre(*this);
}

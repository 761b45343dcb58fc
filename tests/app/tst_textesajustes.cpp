// Every text of every window fits the box drawn for it, at the sizes the program draws its texts:
// the desktop's font at common desktop sizes (9 and 10 points at 96 dpi) for the default text,
// a point as a pixel for the sizes the windows give. Each window at its first showing, the
// record window with a full record, and each label, button, list heading, list cell and pop-up
// item measured with its control's own font against the room the style leaves it. CTest runs it
// at a scale factor of 1 and of 2.
#include "programme.h"

#include "app/wininfos.h"
#include "common/localisation.h"
#include "ui/dialogs.h"
#include "ui/polices.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>

namespace tst_textesajustes {

using namespace wmtest;

namespace {

// The controls whose text is cut by design, by name ("<list>:<column>" for a list's cells), each
// with its reason. Their text must then be given whole by their help tag or accessible name.
struct Exception
{
    const char *nom;
    const char *raison;
};
const Exception kExceptions[] = {
    {"ListboxFichCP:8", "the last change's date and time, in the narrow column made to sort by it"},
    {"ListboxEvnt:2", "an event's text, as long as the user typed it, in the column left over"},
};

// Why the control qui ("<window>/<control>") may cut its text; null when it may not.
const char *Permis(const QString &qui)
{
    for (const Exception &e : kExceptions)
        if (qui.section(u'/', 1) == QLatin1String(e.nom))
            return e.raison;
    return nullptr;
}

QString Nom(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// The text as drawn: "&&" is an ampersand, a single "&" marks the shortcut letter and is not drawn.
QString SansMnemonique(const QString &texte)
{
    QString t;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte.at(i) == u'&' && i + 1 < texte.size())
            ++i;
        t += texte.at(i);
    }
    return t;
}

// One text and the room its control gives it; the faults found are added to fautes.
class Mesures
{
public:
    explicit Mesures(QStringList &fautes)
        : m_fautes(fautes)
    {}

    // A one-line text (or several lines split at line ends): as wide as its advance or its ink,
    // as high as the font's line. entier: the help tag and accessible name, which must hold the
    // whole text of a control allowed to cut it.
    void Ligne(const QString &qui, const QString &texte, const QFont &police, const QRect &place,
               const QString &entier = {})
    {
        if (texte.trimmed().isEmpty())
            return;
        const QFontMetrics fm(police);
        int largeur = 0;
        int hauteur = 0;
        const QStringList lignes = texte.split(u'\n');
        for (const QString &l : lignes) {
            largeur = qMax(largeur, qMax(fm.horizontalAdvance(l), fm.tightBoundingRect(l).width()));
            hauteur += lignes.size() == 1 ? fm.height() : fm.lineSpacing();
        }
        const char *raison = Permis(qui);
        if (!raison)
            Verifier(qui, texte, QSize(largeur, hauteur), place, police);
        else if ((largeur > place.width() || hauteur > place.height()) && !entier.contains(texte))
            m_fautes << QStringLiteral(
                            "%1: “%2” is cut and given whole neither by its help tag nor by its "
                            "accessible name (cut by design: %3)")
                            .arg(qui, texte, QString::fromUtf8(raison));
    }

    // A text wrapped at the room's width, rich or plain.
    void Paragraphe(const QString &qui, const QString &texte, bool riche, const QFont &police,
                    const QRect &place)
    {
        if (texte.trimmed().isEmpty())
            return;
        QTextDocument doc;
        doc.setDefaultFont(police);
        doc.setDocumentMargin(0);
        if (riche)
            doc.setHtml(texte);
        else
            doc.setPlainText(texte);
        doc.setTextWidth(place.width());
        Verifier(qui, texte,
                 QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height()))),
                 place, police);
    }

private:
    void Verifier(const QString &qui, const QString &texte, QSize taille, const QRect &place,
                  const QFont &police)
    {
        if (taille.width() <= place.width() && taille.height() <= place.height())
            return;
        m_fautes << QStringLiteral("%1: “%2” needs %3 x %4 px at %5 px, has %6 x %7")
                        .arg(qui, texte)
                        .arg(taille.width())
                        .arg(taille.height())
                        .arg(QFontInfo(police).pixelSize())
                        .arg(place.width())
                        .arg(place.height());
    }

    QStringList &m_fautes;
};

QRect PlaceBouton(QAbstractButton *b)
{
    QStyle *s = b->style();
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    if (auto *c = qobject_cast<QCheckBox *>(b))
        return s->subElementRect(QStyle::SE_CheckBoxContents, &opt, c);
    if (auto *r = qobject_cast<QRadioButton *>(b))
        return s->subElementRect(QStyle::SE_RadioButtonContents, &opt, r);
    if (auto *p = qobject_cast<QPushButton *>(b)) {
        if (p->autoDefault() || p->isDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (p->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        QRect r = s->subElementRect(QStyle::SE_PushButtonContents, &opt, p);
        if (!p->icon().isNull())
            r.setLeft(r.left() + p->iconSize().width() + 4);
        return r;
    }
    // A tool button draws its label inside its frame.
    const int cadre = s->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b);
    return b->rect().adjusted(cadre, cadre, -cadre, -cadre);
}

QRect PlaceLabel(const QLabel *l)
{
    return l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
}

// A field's text line: inside the style's contents, less the field's text margins and the one
// pixel QLineEdit keeps above, below and the two it keeps either side.
QRect PlaceChamp(QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth =
        e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QMargins marges = e->textMargins();
    return e->style()
        ->subElementRect(QStyle::SE_LineEditContents, &opt, e)
        .marginsRemoved(marges)
        .adjusted(2, 1, -2, -1);
}

QRect PlaceCombo(QComboBox *c)
{
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    opt.subControls = QStyle::SC_All;
    return c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
}

void MesurerEntetes(Mesures &m, const QString &qui, QHeaderView *h)
{
    if (h->orientation() != Qt::Horizontal || !h->model())
        return;
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i) || h->sectionSize(i) <= 0)
            continue;
        QStyleOptionHeader opt;
        opt.initFrom(h);
        opt.state |= QStyle::State_Horizontal;
        opt.rect = QRect(0, 0, h->sectionSize(i), h->height());
        opt.section = i;
        if (h->isSortIndicatorShown() && h->sortIndicatorSection() == i)
            opt.sortIndicator = QStyleOptionHeader::SortDown;
        const QVariant police = h->model()->headerData(i, Qt::Horizontal, Qt::FontRole);
        m.Ligne(QStringLiteral("%1/heading:%2").arg(qui).arg(i),
                h->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(),
                police.isValid() ? police.value<QFont>() : h->font(),
                h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h));
    }
}

// The cells of the rows in sight: the text inside the item's margins.
void MesurerCellules(Mesures &m, const QString &qui, QAbstractItemView *v)
{
    const QAbstractItemModel *modele = v->model();
    if (!modele)
        return;
    const int marge = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
    const QRect vue = v->viewport()->rect();
    for (int r = 0; r < modele->rowCount(); ++r) {
        for (int c = 0; c < modele->columnCount(); ++c) {
            const QModelIndex i = modele->index(r, c);
            const QRect place = v->visualRect(i);
            if (place.width() <= 0 || !vue.intersects(place))
                continue;
            const QVariant police = i.data(Qt::FontRole);
            m.Ligne(QStringLiteral("%1:%2").arg(qui).arg(c), i.data(Qt::DisplayRole).toString(),
                    police.isValid() ? police.value<QFont>() : v->font(),
                    QRect(0, 0, place.width() - 2 * marge, place.height()),
                    i.data(Qt::ToolTipRole).toString() + u'\n'
                        + i.data(Qt::AccessibleTextRole).toString());
        }
    }
}

// Every text of one window that does not fit, "<window>/<control>: <what>".
QStringList Debordements(QWidget *fenetre)
{
    QStringList fautes;
    Mesures m(fautes);
    const QString ici = Nom(fenetre);
    for (QWidget *w : fenetre->findChildren<QWidget *>()) {
        if (w->window() != fenetre || !w->isVisibleTo(fenetre))
            continue;
        const QString qui = ici + u'/' + Nom(w);
        const QString entier = w->toolTip() + u'\n' + w->accessibleName();
        if (auto *l = qobject_cast<QLabel *>(w)) {
            const bool riche =
                l->textFormat() == Qt::RichText
                || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
            if (l->wordWrap() || riche)
                m.Paragraphe(qui, l->text(), riche, l->font(), PlaceLabel(l));
            else
                m.Ligne(qui, l->text(), l->font(), PlaceLabel(l), entier);
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            m.Ligne(qui, SansMnemonique(b->text()), b->font(), PlaceBouton(b), entier);
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // Its height only: a longer text scrolls sideways. A pop-up's field is its pop-up's.
            if (!qobject_cast<QComboBox *>(e->parentWidget())) {
                const QRect place = PlaceChamp(e);
                m.Ligne(qui, QStringLiteral("Ég"), e->font(),
                        QRect(place.topLeft(), QSize(QWIDGETSIZE_MAX, place.height())));
            }
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // Each item shows in the field once chosen: the widest of them.
            const QFontMetrics fm(c->font());
            QString large;
            for (int i = 0; i < c->count(); ++i)
                if (fm.horizontalAdvance(c->itemText(i)) > fm.horizontalAdvance(large))
                    large = c->itemText(i);
            m.Ligne(qui, large, c->font(), PlaceCombo(c), entier);
        } else if (auto *h = qobject_cast<QHeaderView *>(w)) {
            if (auto *v = qobject_cast<QAbstractItemView *>(h->parentWidget()))
                MesurerEntetes(m, Nom(v).prepend(ici + u'/'), h);
        } else if (auto *v = qobject_cast<QAbstractItemView *>(w)) {
            if (!qobject_cast<QHeaderView *>(v) && !qobject_cast<QComboBox *>(v->parentWidget()))
                MesurerCellules(m, qui, v);
        }
    }
    return fautes;
}

// The desktop's font at the size in points the test is given, put back at the end.
class TextesAjustes : public ProgrammeTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        QFont bureau = m_avant;
        bureau.setPointSize(GetParam());
        QApplication::setFont(bureau);
        ProgrammeTest::SetUp();
        // A full record, the brands, the events and the turnover of the test data.
        const QString donnees =
            qEnvironmentVariable("QUELLORA_TEST_DATA") + QStringLiteral("/base/");
        for (const char *f : {"Atelier Dumont.txt", "@@_Parametres/ListeMarques.txt",
                              "@@_Parametres/ListeEvenmts.txt", "@@_ChiAff/Atelier Dumont_$.txt"}) {
            const QString nom = QString::fromUtf8(f);
            ASSERT_TRUE(EcrireFichier(Base() + nom, Lire(donnees + nom))) << f;
        }
    }

    // Opens a modal window with ouvrir, measures it once it is up and closes it with fermer.
    template<typename Dialogue>
    QStringList Modale(const std::function<void()> &ouvrir,
                       const std::function<void(Dialogue *)> &fermer)
    {
        return ExaminerModale<Dialogue>(ouvrir, Debordements, fermer);
    }

    void TearDown() override
    {
        ProgrammeTest::TearDown();
        QApplication::setFont(m_avant);
    }

    const QFont m_avant = QApplication::font();
};

} // namespace

// The scale factor asked of this run is the one the windows are drawn at, and the default text is
// the desktop's size at 96 dpi (9 pt is 12 px), in logical pixels.
TEST_P(TextesAjustes, RunsAtTheScaleFactorAndTheDesktopsSizeAsked)
{
    const double echelle = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                               ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                               : 1.0;
    WinMain &w = Lancer();
    EXPECT_DOUBLE_EQ(w.devicePixelRatioF(), echelle);
    EXPECT_EQ(QFontInfo(w.font()).pixelSize(), std::lround(GetParam() * 96 / 72.0));
}

TEST_P(TextesAjustes, EveryTextFitsItsControlInEveryWindow)
{
    WinMain &w = Lancer();
    const QList<QWidget *> fenetres = OuvrirFenetres(QStringLiteral("Atelier Dumont"));
    ASSERT_EQ(fenetres.size(), 4);

    QStringList fautes;
    for (QWidget *f : fenetres) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f)) << Nom(f).toStdString();
        fautes << Debordements(f);
    }

    fautes << Modale<WinPrefs>([&w] { WinPrefs::Montrer(w.Sess().Liens(), &w); },
                               [](WinPrefs *p) { p->PushButtAnnuler->click(); });
    fautes << Modale<WinMarques>(
        [&w] { WinMarques::SelectMarques(w.Sess().Liens(), QStringLiteral("Alpha")); },
        [](WinMarques *m) { m->PushButtAnnuler->click(); });
    fautes << Modale<WinInfos>([&w] { WinInfos::Montrer(&w); },
                               [](WinInfos *i) { i->BoutonOk->click(); });
    // December: the longest month's name in the month pop-up.
    fautes << Modale<WinCalend>(
        [] {
            WinCalend::GetDate(DateHeure(QDate(2024, 12, 24), QTime(9, 30)), false, QPoint(40, 40));
        },
        [](WinCalend *c) { c->PushBtnAnnul->click(); });
    // The first run's question, with its three buttons.
    Fncts::DialogRequest question;
    question.message = Localisation::Txt_DabSelDossBdD();
    question.actionCaption = Localisation::Btn_CreerDoss();
    question.cancelCaption = Localisation::Btn_Cont();
    question.alternateCaption = Localisation::Btn_ChoisirDoss();
    fautes << Modale<QMessageBox>([&question] { Ui::ShowDialogBox(question); },
                                  [](QMessageBox *b) { b->reject(); });
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Bureau, TextesAjustes, ::testing::Values(9, 10),
                         [](const ::testing::TestParamInfo<int> &p) {
                             return std::to_string(p.param) + "pt";
                         });

// A desktop font made larger while the program runs: the default text of every window grows with
// it, the list's rows grow to hold it, and the sizes the windows give keep one pixel per point.
TEST_P(TextesAjustes, ADesktopFontMadeLargerMakesTheDefaultTextLarger)
{
    WinMain &w = Lancer();
    ASSERT_EQ(OuvrirFenetres(QStringLiteral("Atelier Dumont")).size(), 4);
    WinFiche *fiche = WinFiche::Existing();
    WinEvnts *evnts = WinEvnts::Existing();
    const int avant = QFontInfo(w.ChBoxRech(0)->font()).pixelSize();
    ASSERT_EQ(QFontInfo(w.LabelEtatListe->font()).pixelSize(), 10);

    QFont plusGrande = QApplication::font();
    plusGrande.setPointSize(GetParam() + 4);
    QApplication::setFont(plusGrande);
    const int apres = int(std::lround((GetParam() + 4) * 96 / 72.0));
    ASSERT_GT(apres, avant);

    // The widgets are told of the new font through the event loop.
    const QList<QWidget *> parDefaut{w.ChBoxRech(0), w.ListboxFichCP, fiche->LabelSiteWeb,
                                     fiche->ListboxEts, evnts->ListboxEvnt};
    for (QWidget *controle : parDefaut)
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return QFontInfo(controle->font()).pixelSize() == apres; }, 5000))
            << Nom(controle).toStdString() << " at " << QFontInfo(controle->font()).pixelSize();
    EXPECT_EQ(QFontInfo(w.LabelEtatListe->font()).pixelSize(), 10);
    const QList<QTableView *> listes{w.ListboxFichCP, evnts->ListboxEvnt};
    for (QTableView *liste : listes)
        EXPECT_GE(liste->rowHeight(0), liste->fontMetrics().height()) << Nom(liste).toStdString();
}

} // namespace tst_textesajustes

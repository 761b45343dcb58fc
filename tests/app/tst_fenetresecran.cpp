// The windows on a screen of 1366 × 768 (tests/CMakeLists.txt gives this program that screen):
// every window's first and restored place lies with its frame on the screen's available area, a
// saved place that fits is kept; every dialog belongs to the window that asks (or the active
// one), opens over it and has no minimize or maximize button.
#include "programme.h"

#include "app/wininfos.h"
#include "common/app.h"
#include "common/localisation.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace tst_fenetresecran {

using namespace wmtest;

namespace {

QRect Zone()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QString Texte(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Whether the shown window lies with its frame on the available area; "" when it does.
QString HorsEcran(QWidget *w)
{
    if (!QTest::qWaitFor([w] { return w->isVisible() && Zone().contains(w->frameGeometry()); },
                         3000))
        return w->objectName() + QStringLiteral(" at ") + Texte(w->frameGeometry())
               + QStringLiteral(" out of ") + Texte(Zone());
    return {};
}

// What is wrong with a dialog that belongs to proprietaire; empty when nothing is. centre: it
// opens centred over its window.
QStringList FautesDialogue(QWidget *d, QWidget *proprietaire, bool centre)
{
    QStringList fautes;
    const QString nom = d->objectName();
    if (d->parentWidget() != proprietaire)
        fautes << nom + QStringLiteral(": parent ")
                      + (d->parentWidget() ? d->parentWidget()->objectName()
                                           : QStringLiteral("none"));
    if (!d->windowHandle() || !proprietaire->windowHandle()
        || d->windowHandle()->transientParent() != proprietaire->windowHandle())
        fautes << nom + QStringLiteral(": not transient for ") + proprietaire->objectName();
    if (d->windowType() != Qt::Dialog)
        fautes << nom + QStringLiteral(": not a dialog");
    if (d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
        fautes << nom + QStringLiteral(": minimize or maximize button");
    const QString hors = HorsEcran(d);
    if (!hors.isEmpty())
        fautes << hors;
    if (centre) {
        const QPoint ecart = d->frameGeometry().center() - proprietaire->frameGeometry().center();
        if (ecart.manhattanLength() > 8)
            fautes << nom + QStringLiteral(": centred at ") + Texte(d->frameGeometry())
                          + QStringLiteral(" over ") + Texte(proprietaire->frameGeometry());
    }
    return fautes;
}

using FenetresEcran = ProgrammeAcmeTest;

TEST_F(FenetresEcran, TheTestsScreenIsTheSmallDesktopsOne)
{
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
}

TEST_F(FenetresEcran, EveryWindowOpensWithItsFrameOnTheAvailableArea)
{
    WinMain &w = Lancer();
    EXPECT_EQ(HorsEcran(&w), QString());
    // The record window's first opening: 700 × 700 from y = 60, its menu bar and frame above.
    const QList<QWidget *> fenetres = OuvrirFenetres(QStringLiteral("Acme"));
    ASSERT_EQ(fenetres.size(), 4);
    for (QWidget *f : fenetres)
        EXPECT_EQ(HorsEcran(f), QString());
    WinFiche *f = WinFiche::Existing();
    // It fits once moved up: it keeps its size.
    EXPECT_EQ(f->Contenu()->size(), QSize(700, 700));

    // The place it had is saved, and it comes back there.
    const QRect avant(f->pos(), f->size());
    f->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return WinFiche::Existing() == nullptr; }));
    f = OuvrirAcme(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(QRect(f->pos(), f->size()), avant);
    EXPECT_EQ(HorsEcran(f), QString());
}

TEST_F(FenetresEcran, ASavedPlaceThatFitsIsKeptOneThatDoesNotIsBroughtIn)
{
    WinMain &w = Lancer();
    const struct
    {
        const char *what;
        WinCoord saved;
        bool kept;
    } cas[] = {
        {"fits, just under the top", {50, 0, 650, 400}, true},
        {"fits", {300, 200, 650, 400}, true},
        {"bottom under the screen's edge with its menu bar", {300, 360, 650, 400}, false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.what);
        theApp().WficheCoord = c.saved;
        WinFiche *f = OuvrirAcme(w);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(HorsEcran(f), QString());
        EXPECT_EQ(f->Contenu()->size(), QSize(c.saved[2], c.saved[3]));
        if (c.kept)
            EXPECT_EQ(f->pos(), QPoint(c.saved[0], c.saved[1]));
        else
            EXPECT_NE(f->pos(), QPoint(c.saved[0], c.saved[1]));
        delete f;
    }

    // The main window shown again at a place past the screen's corner comes back on it.
    w.hide();
    w.setGeometry(QRect(Zone().bottomRight() - QPoint(200, 100), w.size()));
    w.show();
    EXPECT_EQ(HorsEcran(&w), QString());
}

// The main window's saved place follows the rule of every window: it is kept when it lies within
// the screen's available area (here the whole screen: a top under 38 pixels is kept, no panel
// being there), and a place past the area's edge gives way to the standard one, on the area.
class PlaceSauvee : public FenetresEcran, public ::testing::WithParamInterface<bool>
{};

TEST_P(PlaceSauvee, OfTheMainWindowIsKeptWithinTheAvailableArea)
{
    ASSERT_EQ(Zone(), QRect(0, 0, 1366, 768));
    const bool garde = GetParam();
    const WinCoord sauvee = garde ? WinCoord{100, 37, 700, 420} : WinCoord{900, 100, 700, 420};
    EcrirePrefs(Base(), false, {}, sauvee);
    WinMain &w = Lancer();
    EXPECT_EQ(HorsEcran(&w), QString());
    const QRect voulue(QPoint(sauvee[0], sauvee[1]),
                       w.TailleFenetrePour(QSize(sauvee[2], sauvee[3])));
    PrefsWinMain p; // the place as it will be saved again
    w.LirePrefsWinMain(p);
    if (garde) {
        EXPECT_EQ(w.geometry(), voulue);
        EXPECT_EQ(p.Bounds, sauvee);
    } else {
        EXPECT_NE(w.pos(), voulue.topLeft());
        EXPECT_EQ(p.Bounds, (WinCoord{20, 60, 860, 640}));
    }
}

INSTANTIATE_TEST_SUITE_P(FenetresEcran, PlaceSauvee, ::testing::Bool(), [](const auto &info) {
    return std::string(info.param ? "JustUnderTheTop" : "PastTheRightEdge");
});

TEST_F(FenetresEcran, EveryDialogBelongsToTheWindowThatAsksAndOpensOverIt)
{
    WinMain &w = Lancer();
    WinFiche *f = OuvrirAcme(w);
    ASSERT_NE(f, nullptr);
    Fncts::UiHooks h = Fncts::CurrentUiHooks();
    const Fncts::UiHooks avant = h;
    h.dialogBox = &Ui::ShowDialogBox;
    h.plainMessage = &Ui::ShowPlainMessage;
    Fncts::SetUiHooks(h);
    QStringList fautes;

    // The message boxes of the core: over the active window, the record window.
    fautes << ExaminerModale<QMessageBox>([] { Fncts::MsgBox(QStringLiteral("Un message")); },
                                          [f](QWidget *d) { return FautesDialogue(d, f, true); },
                                          [](QMessageBox *b) { b->buttons().first()->click(); });
    fautes << ExaminerModale<QMessageBox>(
        [] {
            Fncts::MyDialogBox(QStringLiteral("Une question"), {}, QStringLiteral("Oui"),
                               QStringLiteral("Non"), {}, 0);
        },
        [f](QWidget *d) { return FautesDialogue(d, f, true); },
        [](QMessageBox *b) { b->reject(); });

    // The about window from the record window's own menu bar.
    ASSERT_TRUE(Activer(f));
    Shell().EnableMenuBoutons(false);
    ASSERT_TRUE(Item("AppleApropos")->isEnabled());
    fautes << ExaminerModale<WinInfos>([this] { Item("AppleApropos")->trigger(); },
                                       [f](QWidget *d) { return FautesDialogue(d, f, true); },
                                       [](WinInfos *i) { i->BoutonOk->click(); });
    // The brands and the date picker from the record window.
    fautes << ExaminerModale<WinMarques>(
        [f, &w] { WinMarques::SelectMarques(w.Sess().Liens(), QString(), f); },
        [f](QWidget *d) { return FautesDialogue(d, f, false); },
        [](WinMarques *m) { m->PushButtAnnuler->click(); });
    fautes << ExaminerModale<WinCalend>(
        [f] { WinCalend::GetDate(DateHeure::Maintenant(), false, QPoint(1300, 700), f); },
        [f](QWidget *d) { return FautesDialogue(d, f, false); },
        [](WinCalend *c) { c->PushBtnAnnul->click(); });

    // The preferences belong to the main window; the folder dialog they open, to them.
    ASSERT_TRUE(Activer(&w));
    QStringList fautesDossier;
    fautes << ExaminerModale<WinPrefs>(
        [&w] { WinPrefs::Montrer(w.Sess().Liens(), &w); },
        [&](QWidget *prefs) {
            fautesDossier = ExaminerModale<QFileDialog>(
                [] { Fncts::MyDialogFolder(QDir::homePath(), QStringLiteral("Dossier")); },
                [prefs](QWidget *d) { return FautesDialogue(d, prefs, false); },
                [](QFileDialog *d) { d->reject(); });
            return FautesDialogue(prefs, &w, false);
        },
        [](WinPrefs *p) { p->PushButtAnnuler->click(); });
    fautes << fautesDossier;

    Fncts::SetUiHooks(avant);
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}

} // namespace

} // namespace tst_fenetresecran

// Every control whose click reads Alt also offers its variants in a context menu, since the
// window managers of several desktops keep Alt+click for moving windows: on every such control
// of every window, a right-click, the Menu key and Shift+F10 open a menu that lists the variants
// with the keys of the click each stands for, and the help tag that names the Alt+click names
// the menu too.
#include "programme.h"

#include "modalhelper.h"

#include "common/localisation.h"
#include "session/evntlistmodel.h"
#include "ui/labelcliquable.h"
#include "ui/menuvariantes.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace tst_menusvariantes {

using namespace wmtest;
using namespace Localisation;

namespace {

// The three ways the menu is asked for; `Fautes` tries every control by each of them, in this
// order.
enum class Voie { ClicDroit, ToucheMenu, MajF10 };

// These are the keys each variant stands for. They are compared through `toInt()`, so `kAucune`
// reads as 0, `kAlt` as 134217728 and `kCtrlAlt` as 201326592.
constexpr Qt::KeyboardModifiers kAucune = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;

// One control: where the menu is asked for (an item view's viewport and a cell's centre), what
// it must list, and the control whose help tag must name the menu (none when no text names the
// Alt+click).
struct Controle
{
    // The click or key goes here. For an item view, the right-click goes to its viewport instead,
    // at the centre of `cellule`.
    QWidget *control;
    // The variants in menu order. `Lire` compares them as one string, so both order and keys must
    // match.
    QList<Ui::Variante> attendus;
    // This control's tool tip must end with a newline followed by `MenuVariantes_HT()`. A null
    // pointer skips that check.
    QWidget *bulle;
    // This is read only when `control` is a `QAbstractItemView`. Otherwise the default invalid
    // index is never used.
    QModelIndex cellule = {};
};

// Returns the active popup only when it is a `QMenu`, and null otherwise. The waits poll this both
// for the menu to appear and for it to close.
QMenu *MenuOuvert()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Each variant becomes "label [n]", where n is its modifiers as an int, joined by " | ". For
// example, `{Var_CopierTabule(), kAlt}` gives its label followed by " [134217728]".
QString Lire(const QList<Ui::Variante> &variantes)
{
    QStringList l;
    for (const Ui::Variante &v : variantes)
        l << v.libelle + QStringLiteral(" [") + QString::number(v.touches.toInt()) + u']';
    return l.join(QStringLiteral(" | "));
}

// Reads back each action's text and the modifiers held in its data. An action whose data holds no
// modifiers therefore reads as [0].
QString Lire(const QMenu *m)
{
    QList<Ui::Variante> lus;
    for (const QAction *a : m->actions())
        lus.append({a->text(), a->data().value<Qt::KeyboardModifiers>()});
    return Lire(lus);
}

// Every fault of one control's menu, one way: "<control> <way>: <what>".
QStringList Fautes(const Controle &c, Voie voie)
{
    // The prefix for every fault message: the window's object name, the control's object name,
    // then the way used.
    const QString ici = c.control->window()->objectName() + u'/' + c.control->objectName()
                        + QString::fromLatin1(voie == Voie::ClicDroit    ? " right-click"
                                              : voie == Voie::ToucheMenu ? " Menu key"
                                                                         : " Shift+F10");
    // For an item view, the event surface is its viewport and the point is the cell's centre in
    // viewport coordinates. Any other control is hit at its own centre.
    auto *vue = qobject_cast<QAbstractItemView *>(c.control);
    QWidget *surface = vue ? vue->viewport() : c.control;
    const QPoint ou = vue ? vue->visualRect(c.cellule).center() : c.control->rect().center();
    // Making the cell current gives the Menu key and Shift+F10, which carry no position, the same
    // cell that the right-click hits.
    if (vue)
        vue->setCurrentIndex(c.cellule);
    switch (voie) {
    case Voie::ClicDroit: {
        QWidget *fenetre = surface->window();
        // The click goes to the top-level `QWindow`, so the point is mapped from the surface into
        // that window's coordinates.
        QTest::mouseClick(fenetre->windowHandle(), Qt::RightButton, Qt::NoModifier,
                          surface->mapTo(fenetre, ou));
        break;
    }
    case Voie::ToucheMenu:
        QTest::keyClick(c.control, Qt::Key_Menu);
        break;
    case Voie::MajF10:
        QTest::keyClick(c.control, Qt::Key_F10, Qt::ShiftModifier);
        break;
    }
    QMenu *m = nullptr;
    // Waits up to 5 s. With no menu, the other checks cannot run, so only this one fault is
    // returned, marked when the control is disabled.
    if (!QTest::qWaitFor([&m] { return (m = MenuOuvert()) != nullptr; }, 5000))
        return {ici + QStringLiteral(": no menu")
                + QString::fromLatin1(c.control->isEnabled() ? "" : " (disabled)")};
    QStringList fautes;
    // Both sides go through `Lire`, so the message shows the listed and the expected variants in
    // the same form.
    if (Lire(m) != Lire(c.attendus))
        fautes << ici + QStringLiteral(": lists ") + Lire(m) + QStringLiteral(" instead of ")
                      + Lire(c.attendus);
    // Escape closes the menu without choosing an item, which is why the test later expects every
    // window to still be open.
    QTest::keyClick(m, Qt::Key_Escape);
    // The menu must be gone before the next way is tried; otherwise `MenuOuvert` would find the
    // old menu and its check would pass falsely.
    if (!QTest::qWaitFor([] { return MenuOuvert() == nullptr; }, 5000))
        fautes << ici + QStringLiteral(": the menu stays open");
    if (c.bulle && !c.bulle->toolTip().endsWith(u'\n' + MenuVariantes_HT()))
        fautes << ici + QStringLiteral(": the help tag does not name the menu: ")
                      + c.bulle->toolTip();
    return fautes;
}

// Tries every control by all three ways and gathers every fault instead of stopping at the first,
// so one run reports them all.
QStringList Fautes(const QList<Controle> &controles)
{
    QStringList fautes;
    for (const Controle &c : controles)
        for (Voie voie : {Voie::ClicDroit, Voie::ToucheMenu, Voie::MajF10})
            fautes << Fautes(c, voie);
    return fautes;
}

class MenusVariantes : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        // Each test starts with one stored record, "Acme". `OuvrirFenetres` opens its windows.
        EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
    }
};

} // namespace

TEST_F(MenusVariantes, EveryControlWhoseClickReadsAltListsItsVariantsInAContextMenu)
{
    WinMain &w = Lancer();
    // Expects the main, record, events and display windows to be open, matching the four lists
    // below.
    ASSERT_EQ(OuvrirFenetres(QStringLiteral("Acme")).size(), 4);
    WinFiche *f = WinFiche::Existing();
    WinEvnts *e = WinEvnts::Existing();
    WinChiAff *c = WinChiAff::Existing();
    const QList<Ui::Variante> ajouter = {{Btn_Add_HT(), kAucune}, {Var_LargeursDefaut(), kCtrlAlt}};
    const QList<Ui::Variante> ajouterFiche = {
        {Btn_Add_HT(), kAucune}, {Var_AjouterPressePap(), kAlt}, {Var_LargeursDefaut(), kCtrlAlt}};
    const QList<Ui::Variante> copier = {{Var_CopierSel(), kAucune},
                                        {Var_CopierDeux(), Qt::ControlModifier},
                                        {Var_CopierTabule(), kAlt},
                                        {Var_CopierDeuxTabule(), kCtrlAlt}};
    const QList<Ui::Variante> montrer = {{Var_MontrerFich(), kAucune}, {Var_Editeur(), kAlt}};
    // An event besides the today line: "-" is enabled.
    WinCalend::Remplacant = [](const DateHeure &) {
        // `WinCalend` is given a fixed date, so adding an event below needs no answer from a
        // calendar.
        return std::optional(DateHeure::FromParts(2031, 5, 17));
    };
    f->BevButtAddEvnt->click();
    e->FinEdition();
    // The events "-" button is only checked once it is enabled; the fault for a missing menu marks
    // a disabled control.
    ASSERT_TRUE(QTest::qWaitFor([e] { return e->BevButtDelEvnt->isEnabled(); }, 5000));
    const QList<Controle> principale = {
        {w.BevButtEvnt, {{Var_OuvrFermEvnt(), kAucune}, {Var_PremierPlan(), kAlt}}, w.BevButtEvnt},
        {w.BevButtChiAff,
         {{Var_OuvrFermChiAff(), kAucune}, {Var_PremierPlan(), kAlt}},
         w.BevButtChiAff},
        {w.BevButtEditFichCP,
         {{Var_OuvrFermFiche(), kAucune}, {Var_PremierPlan(), kAlt}},
         w.BevButtEditFichCP},
        {w.BevButtAddFichCP, ajouter, w.BevButtAddFichCP},
        {w.BevButtInitFiltr,
         {{Var_InitCherch(), kAucune},
          {Var_InitCases(), Qt::ShiftModifier},
          {Var_InitPopups(), kAlt},
          {Var_InitTout(), Qt::ShiftModifier | Qt::AltModifier}},
         w.BevButtInitFiltr},
    };
    const QList<Controle> fiche = {
        {f->BevButtAddEts, ajouterFiche, f->BevButtAddEts},
        {f->BevButtAddPers, ajouterFiche, f->BevButtAddPers},
        {f->BevButtCopiEts, copier, f->BevButtCopiEts},
        {f->BevButtCopiPers, copier, f->BevButtCopiPers},
        {f->BevButtRevelFich, montrer, f->BevButtRevelFich},
    };
    const QList<Controle> evnts = {
        {e->BevButtDelEvnt,
         {{Btn_Del_HT(), kAucune}, {Var_SuppAnciens(), kAlt}, {Var_SuppAnciensTous(), kCtrlAlt}},
         e->BevButtDelEvnt},
        {e->ListboxEvnt,
         {{Var_ModifDate(), kAlt}},
         e->PushButtTrier,
         e->Modele()->index(0, EvntListModel::ColDate)},
    };
    const QList<Controle> chiAff = {
        {c->BevButtAddChiAff, ajouter, c->BevButtAddChiAff},
        {c->BevButtRevelFich, montrer, c->BevButtRevelFich},
    };
    QStringList fautes;
    const std::pair<QWidget *, const QList<Controle> *> fenetres[] = {
        {&w, &principale}, {f, &fiche}, {e, &evnts}, {c, &chiAff}};
    // Each window is activated before its controls are tried, since the keyboard ways go to the
    // focused window.
    for (const auto &[fenetre, controles] : fenetres) {
        ASSERT_TRUE(Activer(fenetre)) << fenetre->objectName().toStdString();
        fautes << Fautes(*controles);
    }
    // Nothing was chosen: every window is still open.
    EXPECT_NE(WinFiche::Existing(), nullptr);
    EXPECT_NE(WinEvnts::Existing(), nullptr);
    EXPECT_NE(WinChiAff::Existing(), nullptr);

    // The three lambdas open the preferences dialog, collect its controls' faults, then close it
    // with Cancel, so nothing is saved.
    fautes << ExaminerModale<WinPrefs>(
        [&w] { WinPrefs::Montrer(w.Sess().Liens(), &w); },
        [](QWidget *d) {
            auto *p = static_cast<WinPrefs *>(d);
            // Both labels put the record types back: beside the count, the item names them.
            return Fautes(QList<Controle>{
                {p->PushButt_ChoiDossBdD,
                 {{Btn_ChoisirDoss(), kAucune}, {Var_MontrerDoss(), kAlt}},
                 p->PushButt_ChoiDossBdD},
                {p->LabelDiffTypes, {{Var_ValeursDefaut(), kAlt}}, p->LabelDiffTypes},
                {p->LabelPlignHtAcs, {{Var_TypesDefaut(), kAlt}}, p->LabelPlignHtAcs},
            });
        },
        [](WinPrefs *p) { p->PushButtAnnuler->click(); });
    fautes << ExaminerModale<WinMarques>(
        [&w] { WinMarques::SelectMarques(w.Sess().Liens(), QString()); },
        [](QWidget *d) {
            auto *m = static_cast<WinMarques *>(d);
            // Adds a brand first, so the list has a row 0 to target.
            m->BevButtAddMarque->click();
            return Fautes(QList<Controle>{
                {m->BevButtAddMarque,
                 {{Btn_Add_HT(), kAucune}, {Var_LargeursDefaut(), kCtrlAlt}},
                 m->BevButtAddMarque},
                {m->ListboxMarques,
                 {{Var_ChoisirFichier(), kAucune},
                  {Var_MontrerFich(), kAlt},
                  {Var_EffacerChemin(), Qt::ControlModifier | Qt::ShiftModifier}},
                 nullptr,
                 m->ListboxMarques->model()->index(0, Brands::ColChemin)},
            });
        },
        [](WinMarques *m) { m->PushButtAnnuler->click(); });
    // All faults from every window and dialog are reported together in one failure.
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}

// A chosen item does what the click with its keys does: "Remettre la fenêtre au 1er plan" leaves
// the record window open where a plain click closes it, and "Ajouter le texte du presse-papiers"
// adds the clipboard's line as a row.
TEST_F(MenusVariantes, AChosenItemDoesWhatTheClickWithItsKeysDoes)
{
    WinMain &w = Lancer();
    ASSERT_EQ(OuvrirFenetres(QStringLiteral("Acme")).size(), 4);
    // Opens the menu with the Menu key, moves down `k` items and takes one with Return. It returns
    // true only if the menu both opened and closed.
    auto choisir = [](QWidget *control, int k) {
        QTest::keyClick(control, Qt::Key_Menu);
        QMenu *m = nullptr;
        if (!QTest::qWaitFor([&m] { return (m = MenuOuvert()) != nullptr; }, 5000))
            return false;
        for (int i = 0; i < k; ++i)
            QTest::keyClick(m, Qt::Key_Down);
        QTest::keyClick(m, Qt::Key_Return);
        return QTest::qWaitFor([] { return MenuOuvert() == nullptr; }, 5000);
    };
    ASSERT_TRUE(Activer(&w));
    // Item 1 of this button's menu is the Alt variant, which brings the record window to the front
    // instead of closing it.
    ASSERT_TRUE(choisir(w.BevButtEditFichCP, 1));
    ASSERT_TRUE(QTest::qWaitFor([] { return WinFiche::Existing()->isActiveWindow(); }, 5000));
    // The button still reads as on, because the record window stayed open.
    EXPECT_TRUE(w.BevButtEditFichCP->Value());

    WinFiche *f = WinFiche::Existing();
    const int lignes = f->ListboxEts->rowCount();
    // A tab-separated line whose first field is "Zeta" and whose fifth is "Paris", checked in
    // columns 0 and 4 below.
    QGuiApplication::clipboard()->setText(QStringLiteral("Zeta\tRue\t\t75001\tParis\t"));
    // Item 1 of `ajouterFiche` is the clipboard variant, bound to Alt.
    ASSERT_TRUE(choisir(f->BevButtAddEts, 1));
    // The row count taken before the choice makes `lignes` the index of the new row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->ListboxEts->rowCount() == lignes + 1; }, 5000));
    EXPECT_EQ(f->ListboxEts->item(lignes, 0)->text(), QStringLiteral("Zeta"));
    EXPECT_EQ(f->ListboxEts->item(lignes, 4)->text(), QStringLiteral("Paris"));

    ASSERT_TRUE(Activer(&w));
    ASSERT_TRUE(choisir(w.BevButtEditFichCP, 0)); // the plain click closes it
    f->FinirEdition();
    // The plain click takes effect once editing ends, and the record window then goes away.
    ASSERT_TRUE(QTest::qWaitFor([] { return WinFiche::Existing() == nullptr; }, 5000));
}

} // namespace tst_menusvariantes

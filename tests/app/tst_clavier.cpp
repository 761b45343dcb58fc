// Every window worked from the keyboard alone, as main() puts them together: Tab reaches every
// enabled control in reading order and Shift+Tab goes back the same way, Space and Return work
// the buttons, a click on a button leaves the focus where the user was typing, no field keeps
// the keyboard, and the lists open, edit and pick dates from the keyboard.
#include "programme.h"

#include "controles.h"
#include "modalhelper.h"

#include "app/wininfos.h"
#include "common/localisation.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

namespace tst_clavier {

using namespace wmtest;

namespace {

QString Nom(const QWidget *w)
{
    const QString nom = w->objectName().isEmpty()
                            ? QString::fromLatin1(w->metaObject()->className())
                            : w->objectName();
    const QVariant index = w->property("index");
    return index.isValid() && !nom.endsWith(index.toString()) ? nom + u'(' + index.toString() + u')'
                                                              : nom;
}

// The controls of a window that Tab must reach: shown, enabled, worked by the user. Labels are
// not, unless they are links; nor are the plain widgets that only take the focus away from a
// field.
QList<QWidget *> Attendus(QWidget *fenetre)
{
    QList<QWidget *> attendus;
    for (QWidget *w : fenetre->findChildren<QWidget *>()) {
        if (w->window() != fenetre || !w->isVisibleTo(fenetre) || !w->isEnabled()
            || !uitest::EstControle(w))
            continue;
        if (w->metaObject() == &QWidget::staticMetaObject)
            continue;
        if (qobject_cast<QLabel *>(w) && !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // The date picker's days are one stop: Tab reaches the framed day, the arrows the others.
        if (w->objectName().startsWith(QStringLiteral("BevButDateJ"))
            && w->focusPolicy() == Qt::NoFocus)
            continue;
        attendus.append(w);
    }
    return attendus;
}

// The widgets that get the focus in turn as Tab (or Shift+Tab) is pressed, until the focus comes
// back to one already met.
QList<QWidget *> Tourner(QWidget *fenetre, bool avant, QStringList &fautes)
{
    QList<QWidget *> vus;
    for (int i = 0; i < 300; ++i) {
        QWidget *f = QApplication::focusWidget();
        if (!f || f->window() != fenetre) {
            fautes << Nom(fenetre) + QStringLiteral(": the focus left the window after ")
                          + (vus.isEmpty() ? QStringLiteral("its start") : Nom(vus.last()));
            break;
        }
        if (avant)
            QTest::keyClick(f, Qt::Key_Tab);
        else
            QTest::keyClick(f, Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget *g = QApplication::focusWidget();
        if (vus.contains(g))
            break;
        vus.append(g);
    }
    return vus;
}

// A radio button of a group is reached when the group is: Tab goes to its checked button and
// the arrows go through the group.
bool Atteint(const QList<QWidget *> &vus, QWidget *w)
{
    if (vus.contains(w))
        return true;
    const auto *r = qobject_cast<QRadioButton *>(w);
    if (!r || !r->autoExclusive())
        return false;
    for (QWidget *v : vus)
        if (qobject_cast<QRadioButton *>(v) && v->parentWidget() == w->parentWidget())
            return true;
    return false;
}

// Whether b comes after a when the window is read: on a later row (b's middle below a's bottom),
// or on the same row (the two overlap from top to bottom) further right.
bool Suit(QWidget *fenetre, const QWidget *a, const QWidget *b)
{
    const QRect ra(a->mapTo(fenetre, QPoint(0, 0)), a->size());
    const QRect rb(b->mapTo(fenetre, QPoint(0, 0)), b->size());
    const int basA = ra.top() + ra.height();
    const int basB = rb.top() + rb.height();
    if (2 * rb.top() + rb.height() >= 2 * basA)
        return true;
    const bool memeRangee = std::min(basA, basB) > std::max(ra.top(), rb.top());
    return memeRangee && rb.left() > ra.left();
}

// Every fault of a window's keyboard travel, "<window>: <what>"; empty when there is none. The
// window is active, its focus where the user left it.
QStringList FautesTab(QWidget *fenetre)
{
    QStringList fautes;
    const QString ici = Nom(fenetre);
    const QList<QWidget *> attendus = Attendus(fenetre);
    const QList<QWidget *> avant = Tourner(fenetre, true, fautes);
    const QList<QWidget *> arriere = Tourner(fenetre, false, fautes);
    for (QWidget *w : attendus) {
        if (!Atteint(avant, w))
            fautes << ici + u'/' + Nom(w) + QStringLiteral(": never reached by Tab");
        if (!Atteint(arriere, w))
            fautes << ici + u'/' + Nom(w) + QStringLiteral(": never reached by Shift+Tab");
    }
    // Shift+Tab goes back the way Tab came: the same round, the other way.
    QList<QWidget *> retour = arriere;
    std::reverse(retour.begin(), retour.end());
    const qsizetype debut = retour.indexOf(avant.value(0));
    if (debut > 0)
        std::rotate(retour.begin(), retour.begin() + debut, retour.end());
    if (retour != avant)
        fautes << ici + QStringLiteral(": Shift+Tab does not go back the way Tab goes");
    // Read row by row, the round goes back up once, from the last control to the first.
    QStringList reculs;
    for (qsizetype i = 0; i < avant.size(); ++i) {
        const QWidget *a = avant.at(i);
        const QWidget *b = avant.at((i + 1) % avant.size());
        if (!Suit(fenetre, a, b))
            reculs << Nom(a) + QStringLiteral(" → ") + Nom(b);
    }
    if (reculs.size() > 1)
        fautes << ici + QStringLiteral(": out of reading order: ")
                      + reculs.join(QStringLiteral(", "));
    return fautes;
}

// Makes the window active and gives the focus to start from, when it has none in the window.
bool Preparer(QWidget *fenetre, QWidget *depart = nullptr)
{
    fenetre->raise();
    fenetre->activateWindow();
    if (!QTest::qWaitForWindowActive(fenetre))
        return false;
    if (depart)
        depart->setFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([fenetre] {
        const QWidget *f = QApplication::focusWidget();
        return f && f->window() == fenetre;
    });
}

class Clavier : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        Fiche f = FicheDe(QStringLiteral("Acme"), {QStringLiteral("ana@exemple.fr")});
        EcrireFiche(Base(), f);
        EcrireFiche(Base(), FicheDe(QStringLiteral("Bolt")));
    }

    // The record window of Acme, active, the focus at rest once the record is shown.
    WinFiche *OuvrirAcme(WinMain &w)
    {
        w.OuvrFiche(Ligne("Acme"), -1, -1);
        WinFiche *f = WinFiche::Existing();
        if (!f || !Preparer(f))
            return nullptr;
        return QTest::qWaitFor([f] { return f->CanvFocus->hasFocus(); }) ? f : nullptr;
    }

    // Runs agir on a modal window once it is up and active, after ouvrir opened it.
    template<typename Dialogue>
    void Modale(const std::function<void()> &ouvrir, const std::function<void(Dialogue *)> &agir)
    {
        bool vue = false;
        uitest::whenShown<Dialogue>([&](Dialogue *d) {
            vue = true;
            EXPECT_TRUE(Preparer(d)) << Nom(d).toStdString();
            agir(d);
        });
        ouvrir();
        EXPECT_TRUE(vue) << Dialogue::staticMetaObject.className();
    }
};

} // namespace

TEST_F(Clavier, TabReachesEveryControlOfEveryWindowInReadingOrderAndShiftTabGoesBack)
{
    WinMain &w = Lancer();
    QStringList fautes;
    ASSERT_TRUE(Preparer(&w, w.TextFieldCherch));
    fautes << FautesTab(&w);

    ASSERT_NE(OuvrirAcme(w), nullptr);
    fautes << FautesTab(WinFiche::Existing());
    w.BevButtEvnt_Action(Qt::NoModifier);
    ASSERT_NE(WinEvnts::Existing(), nullptr);
    ASSERT_TRUE(Preparer(WinEvnts::Existing(), WinEvnts::Existing()->ListboxEvnt));
    fautes << FautesTab(WinEvnts::Existing());
    w.OuvrChiAff(Ligne("Acme"), false);
    ASSERT_NE(WinChiAff::Existing(), nullptr);
    ASSERT_TRUE(Preparer(WinChiAff::Existing(), WinChiAff::Existing()->ListboxChiAff));
    fautes << FautesTab(WinChiAff::Existing());

    Modale<WinPrefs>([&w] { WinPrefs::Montrer(w.Sess().Liens(), &w); },
                     [&](WinPrefs *p) {
                         fautes << FautesTab(p);
                         p->PushButtAnnuler->click();
                     });
    Modale<WinMarques>([&w] { WinMarques::SelectMarques(w.Sess().Liens(), QString()); },
                       [&](WinMarques *m) {
                           fautes << FautesTab(m);
                           m->PushButtAnnuler->click();
                       });
    Modale<WinInfos>([&w] { WinInfos::Montrer(&w); },
                     [&](WinInfos *i) {
                         fautes << FautesTab(i);
                         i->BoutonOk->click();
                     });
    Modale<WinCalend>([] { WinCalend::GetDate(DateHeure::Maintenant(), false, QPoint(40, 40)); },
                      [&](WinCalend *c) {
                          fautes << FautesTab(c);
                          c->PushBtnAnnul->click();
                      });
    // The first run's question of a database folder, with its three answers.
    Fncts::DialogRequest question;
    question.message = Localisation::Txt_DabSelDossBdD();
    question.actionCaption = Localisation::Btn_CreerDoss();
    question.cancelCaption = Localisation::Btn_Cont();
    question.alternateCaption = Localisation::Btn_ChoisirDoss();
    Modale<QMessageBox>([&question] { Ui::ShowDialogBox(question); },
                        [&](QMessageBox *b) {
                            fautes << FautesTab(b);
                            b->reject();
                        });
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}

// Space and Return (or the keypad's Enter) on a button that has the focus click that button
// once, with the keys held with them; a dialog's default button is not pressed instead.
TEST_F(Clavier, SpaceAndReturnClickTheButtonThatHasTheFocus)
{
    WinMain &w = Lancer();
    WinFiche *f = OuvrirAcme(w);
    ASSERT_NE(f, nullptr);
    w.BevButtEvnt_Action(Qt::NoModifier);
    WinEvnts *e = WinEvnts::Existing();
    ASSERT_NE(e, nullptr);

    const struct
    {
        QWidget *fenetre;
        QAbstractButton *bouton;
        Qt::Key touche;
        Qt::KeyboardModifiers mods;
    } cas[] = {
        {f, f->BevButtCopiIdCode, Qt::Key_Return, Qt::ShiftModifier},
        {f, f->BevButtCopiEts, Qt::Key_Space, Qt::NoModifier},
        {f, f->BevButtCopiPers, Qt::Key_Enter, Qt::KeypadModifier},
        {&w, w.BevButtInitFiltr, Qt::Key_Return, Qt::AltModifier},
        {&w, w.PushButtFiltr, Qt::Key_Return, Qt::NoModifier},
        {e, e->BevButtAujDhui, Qt::Key_Space, Qt::NoModifier},
        {e, e->PushButtTrier, Qt::Key_Return, Qt::NoModifier},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(Nom(c.bouton).toStdString());
        ASSERT_TRUE(Preparer(c.fenetre, c.bouton));
        ASSERT_TRUE(c.bouton->hasFocus());
        QSignalSpy clics(c.bouton, &QAbstractButton::clicked);
        auto *m = qobject_cast<ModifierButton *>(c.bouton);
        std::optional<QSignalSpy> actions;
        if (m)
            actions.emplace(m, &ModifierButton::Action);
        QTest::keyClick(c.bouton, c.touche, c.mods);
        EXPECT_EQ(clics.count(), 1);
        if (m) {
            ASSERT_EQ(actions->count(), 1);
            EXPECT_EQ(actions->at(0).at(0).value<Qt::KeyboardModifiers>(),
                      c.mods & ~Qt::KeypadModifier);
        }
        // The walk started by the filter button ends before the next case.
        ASSERT_TRUE(QTest::qWaitFor([] { return Fncts::DrapMenu(); }, 10000));
    }

    // In a dialog, Return on the focused "X" of the date picker cancels: "✓" is not pressed.
    std::optional<DateHeure> date = DateHeure::Maintenant();
    Modale<WinCalend>(
        [&date] { date = WinCalend::GetDate(DateHeure::Maintenant(), false, QPoint(40, 40)); },
        [](WinCalend *c) {
            c->PushBtnAnnul->setFocus(Qt::TabFocusReason);
            QTest::keyClick(c->PushBtnAnnul, Qt::Key_Return);
        });
    EXPECT_FALSE(date.has_value());
    // The brands window's "+" adds a row from the keyboard; Return on its Cancel cancels.
    int lignes = -1;
    Modale<WinMarques>([&w] { WinMarques::SelectMarques(w.Sess().Liens(), QString()); },
                       [&lignes](WinMarques *m) {
                           const int avant = m->ListboxMarques->topLevelItemCount();
                           m->BevButtAddMarque->setFocus(Qt::TabFocusReason);
                           QTest::keyClick(m->BevButtAddMarque, Qt::Key_Space);
                           lignes = m->ListboxMarques->topLevelItemCount() - avant;
                           QSignalSpy ok(m->PushButtValFerme, &QAbstractButton::clicked);
                           m->PushButtAnnuler->setFocus(Qt::TabFocusReason);
                           QTest::keyClick(m->PushButtAnnuler, Qt::Key_Return);
                           EXPECT_EQ(ok.count(), 0);
                       });
    EXPECT_EQ(lignes, 1);
    EXPECT_EQ(WinMarques::Existing(), nullptr);
    // A link of the about window opens from the keyboard.
    int ouverts = 0;
    Modale<WinInfos>([&w] { WinInfos::Montrer(&w); },
                     [&ouverts](WinInfos *i) {
                         i->Web2->Ouvrir = [&ouverts] { ++ouverts; };
                         i->Web2->setFocus(Qt::TabFocusReason);
                         QTest::keyClick(i->Web2, Qt::Key_Return);
                         QTest::keyClick(i->Web2, Qt::Key_Space);
                         i->BoutonOk->click();
                     });
    EXPECT_EQ(ouverts, 2);
}

// A click on a button leaves the focus in the field where the user was typing.
TEST_F(Clavier, AClickOnAButtonLeavesTheFocusWhereItWas)
{
    WinMain &w = Lancer();
    WinFiche *f = OuvrirAcme(w);
    ASSERT_NE(f, nullptr);
    const struct
    {
        QWidget *fenetre;
        QWidget *champ;
        QAbstractButton *bouton;
    } cas[] = {
        {f, f->TextFieldCodeClient, f->BevButtCopiIdCode},
        {f, f->TextAreaNotes, f->BevButtCopiEts},
        {&w, w.TextFieldCherch, w.BevButtCopiEmail},
        {&w, w.TextFieldCherch, w.ChBoxRech(0)},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(Nom(c.bouton).toStdString());
        ASSERT_TRUE(Preparer(c.fenetre, c.champ));
        ASSERT_TRUE(c.champ->hasFocus());
        QSignalSpy clics(c.bouton, &QAbstractButton::clicked);
        QTest::mouseClick(c.bouton, Qt::LeftButton);
        EXPECT_EQ(clics.count(), 1);
        EXPECT_TRUE(c.champ->hasFocus()) << Nom(QApplication::focusWidget()).toStdString();
        ASSERT_TRUE(QTest::qWaitFor([] { return Fncts::DrapMenu(); }, 10000));
    }
}

// Tab, Shift+Tab, Ctrl+Tab and Ctrl+Shift+Tab leave the notes and a list's cell being edited;
// no TAB is typed into the notes. Space and Return on the brands area open the brands window.
TEST_F(Clavier, NoFieldKeepsTheKeyboardAndTheBrandsOpenFromIt)
{
    WinMain &w = Lancer();
    WinFiche *f = OuvrirAcme(w);
    ASSERT_NE(f, nullptr);
    const struct
    {
        Qt::Key touche;
        Qt::KeyboardModifiers mods;
    } touches[] = {{Qt::Key_Tab, Qt::NoModifier},
                   {Qt::Key_Backtab, Qt::ShiftModifier},
                   {Qt::Key_Tab, Qt::ControlModifier},
                   {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}};
    for (const auto &t : touches) {
        SCOPED_TRACE(QKeySequence(QKeyCombination(t.mods, t.touche)).toString().toStdString());
        ASSERT_TRUE(Preparer(f, f->TextAreaNotes));
        f->TextAreaNotes->setPlainText(QStringLiteral("Note"));
        f->TextAreaNotes->moveCursor(QTextCursor::End);
        QTest::keyClick(f->TextAreaNotes, t.touche, t.mods);
        EXPECT_FALSE(f->TextAreaNotes->hasFocus());
        EXPECT_EQ(f->TextAreaNotes->toPlainText(), QStringLiteral("Note"));

        // Return on the establishments list edits the record name's cell.
        ASSERT_TRUE(Preparer(f, f->ListboxEts));
        QTest::keyClick(f->ListboxEts, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor(
            [f] { return f->ListboxEts->isAncestorOf(QApplication::focusWidget()); }));
        QTest::keyClick(QApplication::focusWidget(), t.touche, t.mods);
        if (t.mods & Qt::ControlModifier) {
            const QWidget *apres = QApplication::focusWidget();
            EXPECT_TRUE(apres && apres != f->ListboxEts && !f->ListboxEts->isAncestorOf(apres))
                << Nom(apres).toStdString();
            EXPECT_EQ(f->ListboxEts->item(0, 0)->text(), QStringLiteral("Acme"));
        }
        f->FinirEdition();
    }

    for (Qt::Key touche : {Qt::Key_Space, Qt::Key_Return}) {
        ASSERT_TRUE(Preparer(f, f->TextAreaMarques));
        bool vue = false;
        uitest::whenShown<WinMarques>([&vue](WinMarques *m) {
            vue = true;
            m->PushButtAnnuler->click();
        });
        QTest::keyClick(f->TextAreaMarques, touche);
        EXPECT_TRUE(vue) << int(touche);
    }
}

// Return and the keypad's Enter in the record list open the selected record, as "Ouvrir" does.
TEST_F(Clavier, ReturnInTheRecordListOpensTheSelectedRecord)
{
    WinMain &w = Lancer();
    const struct
    {
        const char *nom;
        Qt::Key touche;
        Qt::KeyboardModifiers mods;
    } cas[] = {{"Bolt", Qt::Key_Return, Qt::NoModifier},
               {"Acme", Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        if (WinFiche *f = WinFiche::Existing())
            f->FermerSansQuestion();
        ASSERT_TRUE(QTest::qWaitFor([] { return WinFiche::Existing() == nullptr; }));
        ASSERT_TRUE(Preparer(&w, w.ListboxFichCP));
        w.ListboxFichCP->selectOnly(Ligne(c.nom));
        ASSERT_EQ(w.ListboxFichCP->selectedRowNumbers(), QList<int>{Ligne(c.nom)});
        QTest::keyClick(w.ListboxFichCP, c.touche, c.mods);
        ASSERT_TRUE(QTest::qWaitFor([] { return WinFiche::Existing() != nullptr; }));
        EXPECT_TRUE(QTest::qWaitFor([&c] { return NomMontre() == QString::fromLatin1(c.nom); }))
            << NomMontre().toStdString();
    }
}

// With no row selected, the first Up or Down selects the first row, in a list of one row too;
// Return then opens it.
TEST_F(Clavier, TheFirstArrowSelectsTheFirstRowAndReturnOpensIt)
{
    WinMain &w = Lancer();
    const struct
    {
        const char *cherche; // what the search field filters by
        int lignes;
        Qt::Key touche;
    } cas[] = {{"", 2, Qt::Key_Down},
               {"", 2, Qt::Key_Up},
               {"Bolt", 1, Qt::Key_Down},
               {"Bolt", 1, Qt::Key_Up}};
    w.ChBoxRech(0)->setChecked(true); // the search looks in the names
    for (const auto &c : cas) {
        SCOPED_TRACE(std::string(c.cherche) + " " + std::to_string(int(c.touche)));
        if (WinFiche *f = WinFiche::Existing())
            f->FermerSansQuestion();
        ASSERT_TRUE(QTest::qWaitFor([] { return WinFiche::Existing() == nullptr; }));
        ASSERT_TRUE(Preparer(&w, w.TextFieldCherch));
        w.TextFieldCherch->setText(QString::fromLatin1(c.cherche));
        QTest::keyClick(w.TextFieldCherch, Qt::Key_Return);
        Attendre();
        ASSERT_EQ(Lignes(), c.lignes);
        w.ListboxFichCP->selectOnly(-1);
        // The list is reached by Tab, as a keyboard user reaches it.
        w.ListboxFichCP->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(w.ListboxFichCP->hasFocus());
        ASSERT_EQ(w.ListboxFichCP->listIndex(), -1);
        QTest::keyClick(w.ListboxFichCP, c.touche);
        EXPECT_EQ(w.ListboxFichCP->selectedRowNumbers(), QList<int>{0});
        const QString premier = w.ListboxFichCP->ficheModel()->cell(0, 2);
        QTest::keyClick(w.ListboxFichCP, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&premier] { return NomMontre() == premier; }))
            << NomMontre().toStdString();
    }
}

// A list reached by Tab shows its current row framed, unselected: Return, Left and Right act on it
// as on a selected row. In the record list cut to one row, they open its record; in a record's
// lists, Return edits the framed row, from its current cell.
TEST_F(Clavier, ReturnLeftAndRightActOnTheFramedRowWhenNoneIsSelected)
{
    WinMain &w = Lancer();
    WinFiche *f = OuvrirAcme(w);
    ASSERT_NE(f, nullptr);
    f->BevButtAddEts_Action(Qt::NoModifier);
    f->BevButtAddPers_Action(Qt::NoModifier);
    f->FinirEdition();
    const struct
    {
        QTableWidget *liste;
        int ligne, col; // the framed row and its current cell
    } cas[] = {{f->ListboxEts, 1, 2}, {f->ListboxEts, 0, 1}, {f->ListboxPers, 1, 3}};
    for (const auto &c : cas) {
        SCOPED_TRACE(Nom(c.liste).toStdString() + " " + std::to_string(c.ligne));
        QTableWidget *l = c.liste;
        ASSERT_EQ(l->rowCount(), 2);
        ASSERT_TRUE(Preparer(f, l));
        l->clearSelection();
        l->selectionModel()->setCurrentIndex(l->model()->index(c.ligne, c.col),
                                             QItemSelectionModel::NoUpdate);
        ASSERT_TRUE(l->selectionModel()->selectedRows().isEmpty());
        QTest::keyClick(l, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([l] { return l->isAncestorOf(QApplication::focusWidget()); }));
        EXPECT_EQ(l->currentIndex(), l->model()->index(c.ligne, c.col));
        f->FinirEdition();
    }
    f->FermerSansQuestion();

    w.ChBoxRech(0)->setChecked(true); // the search looks in the names
    ASSERT_TRUE(Preparer(&w, w.TextFieldCherch));
    w.TextFieldCherch->setText(QStringLiteral("Bolt"));
    QTest::keyClick(w.TextFieldCherch, Qt::Key_Return);
    Attendre();
    ASSERT_EQ(Lignes(), 1);
    const struct
    {
        Qt::Key touche;
        Qt::KeyboardModifiers mods;
    } touches[] = {{Qt::Key_Return, Qt::NoModifier},
                   {Qt::Key_Enter, Qt::KeypadModifier},
                   {Qt::Key_Left, Qt::NoModifier},
                   {Qt::Key_Right, Qt::NoModifier}};
    FicheListView *liste = w.ListboxFichCP;
    for (const auto &t : touches) {
        SCOPED_TRACE(int(t.touche));
        if (WinFiche *ouverte = WinFiche::Existing())
            ouverte->FermerSansQuestion();
        ASSERT_TRUE(QTest::qWaitFor([] { return WinFiche::Existing() == nullptr; }));
        ASSERT_TRUE(Preparer(&w, liste));
        liste->selectOnly(-1);
        liste->selectionModel()->setCurrentIndex(liste->model()->index(0, 2),
                                                 QItemSelectionModel::NoUpdate);
        ASSERT_TRUE(liste->selectedRowNumbers().isEmpty());
        QTest::keyClick(liste, t.touche, t.mods);
        EXPECT_EQ(liste->selectedRowNumbers(), QList<int>{0});
        ASSERT_TRUE(QTest::qWaitFor([] { return WinFiche::Existing() != nullptr; }));
        EXPECT_TRUE(QTest::qWaitFor([] { return NomMontre() == QStringLiteral("Bolt"); }))
            << NomMontre().toStdString();
    }
}

// Return in the establishments or persons list edits the selected row, from its current cell;
// Shift+Tab in a cell's editor goes back a cell, from the first column to the row above.
TEST_F(Clavier, ReturnEditsTheSelectedRowAndShiftTabGoesBackACell)
{
    WinMain &w = Lancer();
    WinFiche *f = OuvrirAcme(w);
    ASSERT_NE(f, nullptr);
    // A second row in each list, its edit ended.
    f->BevButtAddEts_Action(Qt::NoModifier);
    f->BevButtAddPers_Action(Qt::NoModifier);
    f->FinirEdition();
    const struct
    {
        QTableWidget *liste;
        int ligne, col;     // the selected row, its current cell
        int apresL, apresC; // the cell edited after Shift+Tab
    } cas[] = {
        {f->ListboxEts, 1, 2, 1, 1},  {f->ListboxEts, 1, 0, 0, 5},  {f->ListboxEts, 0, 0, 1, 5},
        {f->ListboxPers, 1, 3, 1, 2}, {f->ListboxPers, 1, 0, 0, 5},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(Nom(c.liste).toStdString() + " " + std::to_string(c.ligne) + ","
                     + std::to_string(c.col));
        QTableWidget *l = c.liste;
        ASSERT_EQ(l->rowCount(), 2);
        ASSERT_TRUE(Preparer(f, l));
        l->setCurrentCell(c.ligne, c.col,
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ASSERT_EQ(l->selectionModel()->selectedRows().size(), 1);
        QTest::keyClick(l, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([l] { return l->isAncestorOf(QApplication::focusWidget()); }));
        EXPECT_EQ(l->currentIndex(), l->model()->index(c.ligne, c.col));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(QTest::qWaitFor([l] { return l->isAncestorOf(QApplication::focusWidget()); }));
        EXPECT_EQ(l->currentIndex(), l->model()->index(c.apresL, c.apresC));
        // What is typed goes into that cell.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zed"));
        f->FinirEdition();
        ASSERT_NE(l->item(c.apresL, c.apresC), nullptr);
        EXPECT_TRUE(l->item(c.apresL, c.apresC)->text().contains(QStringLiteral("Zed")));
    }
}

// Return, Space and F2 on a person's "Date Naiss" cell open the date picker, whose date the
// cell then shows.
TEST_F(Clavier, ReturnSpaceAndF2OnTheBirthDateCellOpenTheDatePicker)
{
    WinMain &w = Lancer();
    WinFiche *f = OuvrirAcme(w);
    ASSERT_NE(f, nullptr);
    QTableWidget *l = f->ListboxPers;
    ASSERT_EQ(l->rowCount(), 1);
    const QString avant = l->item(0, 6) ? l->item(0, 6)->text() : QString();
    for (Qt::Key touche : {Qt::Key_Return, Qt::Key_Space, Qt::Key_F2}) {
        SCOPED_TRACE(int(touche));
        ASSERT_TRUE(Preparer(f, l));
        l->setCurrentCell(0, 6, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ASSERT_EQ(l->currentColumn(), 6);
        bool vue = false;
        const bool choisir = touche == Qt::Key_F2;
        uitest::whenShown<WinCalend>([&vue, choisir](WinCalend *c) {
            vue = true;
            (choisir ? c->PushBtnValid : c->PushBtnAnnul)->click();
        });
        QTest::keyClick(l, touche);
        EXPECT_TRUE(vue);
        EXPECT_EQ(l->item(0, 6)->text() != avant, choisir) << l->item(0, 6)->text().toStdString();
    }
}

// Every modal window, once closed, gives the keyboard back to the control of its owner that had
// it, whatever its owner's controls did while it was up (they are off while the commands are
// refused): the owner is activated again, as no window manager may do.
TEST_F(Clavier, EveryModalWindowGivesTheKeyboardBackToTheControlThatHadIt)
{
    WinMain &w = Lancer();
    WinFiche *f = OuvrirAcme(w);
    ASSERT_NE(f, nullptr);
    const struct
    {
        const char *what;
        QWidget *fenetre;
        QWidget *controle;
        std::function<void()> ouvrir;
    } cases[] = {
        {"the date picker", f, f->TextFieldCodeClient,
         [f] { WinCalend::GetDate(DateHeure::Maintenant(), false, QPoint(40, 40), f); }},
        {"the brands", f, f->TextFieldCodeClient,
         [f, &w] { WinMarques::SelectMarques(w.Sess().Liens(), QString(), f); }},
        {"the preferences", &w, w.TextFieldCherch,
         [&w] { WinPrefs::Montrer(w.Sess().Liens(), &w); }},
        {"the about window", &w, w.TextFieldCherch, [&w] { WinInfos::Montrer(&w); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Preparer(c.fenetre, c.controle));
        ASSERT_TRUE(QTest::qWaitFor([&c] { return c.controle->hasFocus(); }));
        bool vue = false;
        uitest::whenShown<QDialog>([&vue](QDialog *d) {
            vue = true;
            QTest::keyClick(d, Qt::Key_Escape);
        });
        c.ouvrir();
        ASSERT_TRUE(vue);
        EXPECT_TRUE(QTest::qWaitFor([&c] { return QApplication::focusWidget() == c.controle; }))
            << (QApplication::focusWidget() ? Nom(QApplication::focusWidget()).toStdString()
                                            : std::string("none"));
        EXPECT_TRUE(c.fenetre->isActiveWindow());
    }
}

} // namespace tst_clavier

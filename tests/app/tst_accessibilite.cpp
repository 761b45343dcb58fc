// What screen readers are told of the program, over Qt's accessibility interface, window by
// window as main() puts them together: each window is a window (or a dialog, a message box an
// alert) named by its title; each control it shows has a name, and no control is named by what
// it holds (a pop-up list's name is what the list is, its choice is its value).
#include "programme.h"

#include "controles.h"

#include "app/wininfos.h"
#include "common/fileitems.h"
#include "common/localisation.h"
#include "modalhelper.h"
#include "ui/dialogs.h"
#include "ui/tableaccessible.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

namespace tst_accessibilite {

using namespace wmtest;

namespace {

// Whether what a control gives as its value is what it holds (a field's text, a pop-up list's
// choice): then its name must be something else. A list's or a button's value is not that.
bool ValeurEstContenu(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QLineEdit *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QTextEdit *>(w);
}

QString Nom(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// Every fault of one window, "<window>: <what>", empty when there is none.
QStringList Fautes(QWidget *fenetre)
{
    QStringList fautes;
    const QString ici = Nom(fenetre);
    QAccessibleInterface *f = QAccessible::queryAccessibleInterface(fenetre);
    if (!f)
        return {ici + QStringLiteral(": no accessible interface")};
    const QAccessible::Role role = f->role();
    const bool boite = qobject_cast<QMessageBox *>(fenetre) != nullptr;
    if (role != QAccessible::Window && role != QAccessible::Dialog
        && !(boite && role == QAccessible::AlertMessage))
        fautes << ici + QStringLiteral(": role %1, not a window").arg(int(role));
    // A message box without a title is named by its text, its title being the program's name
    // the desktop shows.
    const QString titre = boite && fenetre->windowTitle().isEmpty()
                              ? static_cast<QMessageBox *>(fenetre)->text()
                              : fenetre->windowTitle();
    if (f->text(QAccessible::Name) != titre || titre.isEmpty())
        fautes << ici
                      + QStringLiteral(": named “%1”, titled “%2”")
                            .arg(f->text(QAccessible::Name), titre);

    const auto enfants = fenetre->findChildren<QWidget *>();
    for (const QWidget *w : enfants) {
        // A menu bar's menus each have their name, and every item of them.
        if (qobject_cast<const QMenuBar *>(w) && w->window() == fenetre
            && w->isVisibleTo(fenetre)) {
            for (const QAction *menu : w->actions()) {
                if (menu->text().isEmpty())
                    fautes << ici + QStringLiteral("/menu %1: no name").arg(menu->objectName());
                for (const QAction *item : menu->menu()->actions())
                    if (!item->isSeparator() && item->text().isEmpty())
                        fautes << ici + QStringLiteral("/item %1: no name").arg(item->objectName());
            }
            continue;
        }
        if (w->window() != fenetre || !w->isVisibleTo(fenetre) || !uitest::EstControle(w))
            continue;
        QAccessibleInterface *c = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(w));
        if (!c) {
            fautes << ici + u'/' + Nom(w) + QStringLiteral(": no accessible interface");
            continue;
        }
        // What screen readers are told is not shown (a focus sink) needs no name.
        if (c->state().invisible)
            continue;
        const QString nom = c->text(QAccessible::Name);
        const QString valeur = c->text(QAccessible::Value);
        if (nom.trimmed().isEmpty())
            fautes << ici + u'/' + Nom(w) + QStringLiteral(": no name");
        else if (ValeurEstContenu(w) && !valeur.isEmpty() && nom == valeur)
            fautes << ici + u'/' + Nom(w)
                          + QStringLiteral(": named by what it holds, “%1”").arg(nom);
    }
    return fautes;
}

class Accessibilite : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        Fiche f = FicheDe(QStringLiteral("Acme"), {QStringLiteral("ana@exemple.fr")});
        f.setCP_Type(QStringLiteral("Pr"));
        EcrireFiche(Base(), f);
    }

    // Opens a modal window with ouvrir, checks it once it is up and closes it with fermer.
    template<typename Dialogue>
    QStringList Modale(const std::function<void()> &ouvrir,
                       const std::function<void(Dialogue *)> &fermer)
    {
        return ExaminerModale<Dialogue>(ouvrir, Fautes, fermer);
    }
};

} // namespace

TEST_F(Accessibilite, EveryWindowIsAWindowAndEveryControlHasANameOfItsOwn)
{
    WinMain &w = Lancer();
    const QList<QWidget *> fenetres = OuvrirFenetres(QStringLiteral("Acme"));
    ASSERT_EQ(fenetres.size(), 4);

    QStringList fautes;
    for (QWidget *f : fenetres)
        fautes << Fautes(f);

    fautes << Modale<WinPrefs>([&w] { WinPrefs::Montrer(w.Sess().Liens(), &w); },
                               [](WinPrefs *p) { p->PushButtAnnuler->click(); });
    fautes << Modale<WinMarques>([&w] { WinMarques::SelectMarques(w.Sess().Liens(), QString()); },
                                 [](WinMarques *m) { m->PushButtAnnuler->click(); });
    fautes << Modale<WinInfos>([&w] { WinInfos::Montrer(&w); },
                               [](WinInfos *i) { i->BoutonOk->click(); });
    fautes << Modale<WinCalend>(
        [] { WinCalend::GetDate(DateHeure::Maintenant(), false, QPoint(40, 40)); },
        [](WinCalend *c) { c->PushBtnAnnul->click(); });
    Fncts::DialogRequest question;
    question.message = QStringLiteral("Supprimer la fiche ?");
    question.actionCaption = Localisation::Btn_Supp();
    question.cancelCaption = Localisation::Btn_Annuler();
    fautes << Modale<QMessageBox>([&question] { Ui::ShowDialogBox(question); },
                                  [](QMessageBox *b) { b->reject(); });
    fautes << Modale<QMessageBox>([] { Ui::ShowPlainMessage(QStringLiteral("Un message.")); },
                                  [](QMessageBox *b) { b->reject(); });
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}

// The record's pop-up lists, and the date picker's: a name of their own, the choice as value.
TEST_F(Accessibilite, PopUpListsGiveTheirChoiceAsTheirValue)
{
    WinMain &w = Lancer();
    w.OuvrFiche(Ligne("Acme"), -1, -1);
    WinFiche *f = WinFiche::Existing();
    ASSERT_NE(f, nullptr);
    const struct
    {
        QComboBox *liste;
        const char *nom;
    } fiche[] = {{f->PopMenuType, "Type"}, {f->PopMenuRang, "Rang"}};
    for (const auto &c : fiche) {
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(c.liste);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->role(), QAccessible::ComboBox);
        EXPECT_EQ(i->text(QAccessible::Name), QString::fromUtf8(c.nom));
        EXPECT_EQ(i->text(QAccessible::Value), c.liste->currentText());
        EXPECT_FALSE(c.liste->currentText().isEmpty());
        // Its choices are its child, as with Qt's own description.
        ASSERT_EQ(i->childCount(), 1);
        EXPECT_EQ(i->child(0)->object(), c.liste->view());
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(f->PopMenuType)->text(QAccessible::Value),
              QStringLiteral("Pr"));
    f->PopMenuRang->setCurrentIndex(1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(f->PopMenuRang)->text(QAccessible::Value),
              QStringLiteral("4★"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(f->PopMenuRang)->text(QAccessible::Name),
              QStringLiteral("Rang"));

    bool vue = false;
    uitest::whenShown<WinCalend>([&vue](WinCalend *c) {
        vue = true;
        for (const auto &[liste, nom] :
             {std::pair{c->PopupMonth, "Mois"}, std::pair{c->PopupYear, "Année"}}) {
            QAccessibleInterface *i = QAccessible::queryAccessibleInterface(liste);
            EXPECT_EQ(i->text(QAccessible::Name), QString::fromUtf8(nom));
            EXPECT_EQ(i->text(QAccessible::Value), liste->currentText());
        }
        c->PushBtnAnnul->click();
    });
    WinCalend::GetDate(DateHeure(QDate(2024, 3, 5), QTime(9, 30)), false, QPoint(40, 40));
    EXPECT_TRUE(vue);
}

namespace {

// Every text a window shows a user or gives screen readers: captions, labels, help tags, names,
// descriptions, and the items of its menus.
QStringList TextesMontres(QWidget *fenetre)
{
    QStringList textes{fenetre->windowTitle()};
    const auto enfants = fenetre->findChildren<QWidget *>();
    for (const QWidget *w : enfants) {
        textes << w->toolTip() << w->accessibleName() << w->accessibleDescription();
        if (auto *b = qobject_cast<const QAbstractButton *>(w))
            textes << b->text();
        if (auto *l = qobject_cast<const QLabel *>(w))
            textes << l->text();
        if (auto *bar = qobject_cast<const QMenuBar *>(w))
            for (const QAction *menu : bar->actions()) {
                textes << menu->text();
                for (const QAction *item : menu->menu()->actions())
                    textes << item->text() << item->toolTip();
            }
    }
    return textes;
}

// The words of another desktop: its key symbols, its file manager, its address book.
QStringList MotsEtrangers(const QStringList &textes)
{
    static const QRegularExpression mots(
        QStringLiteral("[⌘⌥⇧]|Finder|\\bMac\\b|Carnet d'adresses"));
    QStringList trouves;
    for (const QString &t : textes)
        if (t.contains(mots))
            trouves << t;
    return trouves;
}

// What is wrong with the columns a screen reader finds in a list: only the columns a user sees,
// in the order shown, each heading named by its words, never by a placeholder number.
QStringList FautesColonnes(QAbstractItemView *vue)
{
    QStringList fautes;
    const QString ici = Nom(vue->window()) + u'/' + Nom(vue);
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(vue);
    if (!i || !i->tableInterface())
        return {ici + QStringLiteral(": no table")};
    const QHeaderView *entetes = qobject_cast<QTableView *>(vue)
                                     ? static_cast<QTableView *>(vue)->horizontalHeader()
                                     : static_cast<QTreeView *>(vue)->header();
    QStringList vues;
    for (int v = 0; v < entetes->count(); ++v)
        if (!entetes->isSectionHidden(entetes->logicalIndex(v)))
            vues << vue->model()->headerData(entetes->logicalIndex(v), Qt::Horizontal).toString();
    if (vues.size() == entetes->count())
        fautes << ici + QStringLiteral(": no hidden column to leave out");
    if (i->tableInterface()->columnCount() != vues.size())
        fautes << ici
                      + QStringLiteral(": %1 columns, %2 seen")
                            .arg(i->tableInterface()->columnCount())
                            .arg(vues.size());
    const int lignes = vue->model()->rowCount(vue->rootIndex());
    if (i->childCount() != (lignes + 1) * int(vues.size()))
        fautes << ici + QStringLiteral(": %1 children").arg(i->childCount());
    static const QRegularExpression nombre(QStringLiteral("^\\d+$"));
    QStringList noms;
    for (int k = 0; k < i->childCount(); ++k) {
        QAccessibleInterface *c = i->child(k);
        if (!c) {
            fautes << ici + QStringLiteral(": no child %1").arg(k);
            continue;
        }
        if (c->text(QAccessible::Name).contains(nombre) && c->role() == QAccessible::ColumnHeader)
            fautes << ici + QStringLiteral(": heading named “%1”").arg(c->text(QAccessible::Name));
        if (i->indexOfChild(c) != k)
            fautes << ici + QStringLiteral(": child %1 found at %2").arg(k).arg(i->indexOfChild(c));
        if (k < vues.size())
            noms << c->text(QAccessible::Name);
    }
    if (noms != vues)
        fautes << ici
                      + QStringLiteral(": headings “%1”, seen “%2”")
                            .arg(noms.join(u'|'), vues.join(u'|'));
    return fautes;
}

} // namespace

// Separators are lines, with no text to draw or read; no menu, label, help tag or name of any
// window names a key or a program of another desktop, and no catalogue text does.
TEST_F(Accessibilite, MenusAndTextsNameOnlyThisDesktopsKeysAndPrograms)
{
    WinMain &w = Lancer();
    const QList<QWidget *> fenetres = OuvrirFenetres(QStringLiteral("Acme"));
    ASSERT_EQ(fenetres.size(), 4);

    for (QMenu *menu : Shell().MenuBar().Menus())
        for (const QAction *item : menu->actions()) {
            if (item->isSeparator()) {
                EXPECT_EQ(item->text(), QString()) << item->objectName().toStdString();
            }
        }

    QStringList textes;
    for (QWidget *f : fenetres)
        textes << TextesMontres(f);
    bool vue = false;
    uitest::whenShown<WinPrefs>([&](WinPrefs *p) {
        vue = true;
        textes << TextesMontres(p);
        p->PushButtAnnuler->click();
    });
    WinPrefs::Montrer(w.Sess().Liens(), &w);
    EXPECT_TRUE(vue);
    for (const Localisation::Entry &e : Localisation::Entries())
        textes << e.text({});
    EXPECT_EQ(MotsEtrangers(textes), QStringList{});

    // The texts that named another desktop's programs, as they read now; each key named is the
    // one its action reads (Alt, Ctrl, Maj).
    const struct
    {
        QString texte;
        const char *attendu;
    } cas[] = {
        {Localisation::Btn_RevelFich_HT(), "Afficher dans le gestionnaire de fichiers\n(Alt clic "
                                           "pour ouvrir le fichier dans un éditeur de texte)"},
        {Localisation::Btn_ChDossWpref_HT(),
         "Alt clic sur le bouton pour afficher ce dossier dans le gestionnaire de fichiers"},
        {Localisation::Btn_Add_LcolDef_HT(), "Ajouter un élément\n(Ctrl et Alt clic pour remettre "
                                             "les largeurs de colonnes par défaut)"},
        {Localisation::Btn_InitCherch_HT(),
         "Initialiser le champ de recherche\n Maj ou Ctrl clic pour réinitialiser toutes les cases "
         "à cocher\n"
         " Alt clic pour réinitialiser les popups et le segment"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(c.texte, QString::fromUtf8(c.attendu));
}

// The buttons that only act are push buttons; those that show whether their window is open
// keep their state.
TEST_F(Accessibilite, ButtonsThatHoldNoStateArePushButtons)
{
    WinMain &w = Lancer();
    const struct
    {
        QAbstractButton *bouton;
        QAccessible::Role role;
    } cas[] = {
        {w.BevButtAddFichCP, QAccessible::Button}, {w.BevButtDelFichCP, QAccessible::Button},
        {w.BevButtCopiEmail, QAccessible::Button}, {w.BevButtEditFichCP, QAccessible::CheckBox},
        {w.BevButtChiAff, QAccessible::CheckBox},  {w.BevButtEvnt, QAccessible::CheckBox},
    };
    for (const auto &c : cas) {
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(c.bouton);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->role(), c.role) << Nom(c.bouton).toStdString();
        EXPECT_EQ(i->state().checkable, c.role == QAccessible::CheckBox)
            << Nom(c.bouton).toStdString();
    }
}

// A hidden column is not in what screen readers find: neither its heading nor its cells.
TEST_F(Accessibilite, HiddenColumnsAreLeftOutOfEveryList)
{
    WinMain &w = Lancer();
    w.OuvrFiche(Ligne("Acme"), -1, -1);
    w.BevButtEvnt_Action(Qt::NoModifier);
    WinFiche *f = WinFiche::Existing();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(WinEvnts::Existing(), nullptr);

    QStringList fautes;
    for (QAbstractItemView *v :
         {static_cast<QAbstractItemView *>(w.ListboxFichCP),
          static_cast<QAbstractItemView *>(f->ListboxEts),
          static_cast<QAbstractItemView *>(f->ListboxPers),
          static_cast<QAbstractItemView *>(WinEvnts::Existing()->ListboxEvnt)})
        fautes << FautesColonnes(v);
    bool vue = false;
    uitest::whenShown<WinMarques>([&](WinMarques *m) {
        vue = true;
        fautes << FautesColonnes(m->ListboxMarques);
        m->PushButtAnnuler->click();
    });
    WinMarques::SelectMarques(w.Sess().Liens(), QString());
    EXPECT_TRUE(vue);
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();

    // A cell gives the text of its row and column, as the list shows it.
    QAccessibleInterface *liste = QAccessible::queryAccessibleInterface(w.ListboxFichCP);
    QAccessibleInterface *nom = liste->tableInterface()->cellAt(0, 2);
    ASSERT_NE(nom, nullptr);
    EXPECT_EQ(nom->text(QAccessible::Name), QStringLiteral("Acme"));
    EXPECT_EQ(nom->role(), QAccessible::Cell);
    EXPECT_EQ(nom->parent(), liste);

    // The list announces its focus by the index Qt's own description gives a cell (rows of every
    // column and a row heading, under the headings); screen readers are given the cell found at
    // that place, and the list itself for a cell of a hidden column.
    const int colonnes = w.ListboxFichCP->model()->columnCount() + 1;
    const int cache = w.ListboxFichCP->model()->columnCount() - 1;
    ASSERT_TRUE(w.ListboxFichCP->isColumnHidden(cache));
    EXPECT_EQ(liste->child(Ui::EnfantAccessible(w.ListboxFichCP, colonnes + 2 + 1)), nom);
    EXPECT_EQ(Ui::EnfantAccessible(w.ListboxFichCP, colonnes + cache + 1), -1);
    // Qt looks that cell up by its own index before the program translates it: every cell, of a
    // hidden column too, is found at its index in Qt's numbering.
    for (int row = 0; row < w.ListboxFichCP->model()->rowCount(); ++row)
        for (int col = 0; col + 1 < colonnes; ++col)
            EXPECT_NE(liste->child((row + 1) * colonnes + col + 1), nullptr) << row << ", " << col;
}

// What a user never acts on is not shown to screen readers; every other control is named by
// what a user reads beside it, not by a number or its bare symbols.
TEST_F(Accessibilite, FocusSinksAreHiddenAndSplittersAndRadioButtonsAreNamedByWords)
{
    theApp().AffHelpTag = true;
    WinMain &w = Lancer();
    ASSERT_EQ(OuvrirFenetres(QStringLiteral("Acme")).size(), 4);
    WinFiche *f = WinFiche::Existing();

    QList<QWidget *> puits = {f->CanvFocus, WinEvnts::Existing()->CanvFocus,
                              WinChiAff::Existing()->CanvFocus};
    for (QWidget *p : puits) {
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(p);
        ASSERT_NE(i, nullptr);
        EXPECT_TRUE(i->state().invisible) << Nom(p->window()).toStdString();
        EXPECT_EQ(i->text(QAccessible::Name), QString()) << Nom(p->window()).toStdString();
    }

    static const QRegularExpression nombre(QStringLiteral("^\\s*\\d+\\s*$"));
    for (QWidget *s :
         {static_cast<QWidget *>(f->StaticTextSepA), static_cast<QWidget *>(f->StaticTextSepB),
          static_cast<QWidget *>(f->StaticTextSepC)}) {
        ASSERT_FALSE(s->toolTip().isEmpty()); // the help tag shows the height of the pane above
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(s);
        EXPECT_TRUE(i->text(QAccessible::Name).startsWith(QStringLiteral("Séparateur")))
            << Nom(s).toStdString();
        EXPECT_FALSE(i->text(QAccessible::Description).contains(nombre)) << Nom(s).toStdString();
        EXPECT_FALSE(i->text(QAccessible::Description).isEmpty()) << Nom(s).toStdString();
    }

    bool vue = false;
    uitest::whenShown<WinMarques>([&](WinMarques *m) {
        vue = true;
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(m->CanvFocus);
        EXPECT_TRUE(i->state().invisible);
        EXPECT_EQ(i->text(QAccessible::Name), QString());
        m->PushButtAnnuler->click();
    });
    WinMarques::SelectMarques(w.Sess().Liens(), QString());
    EXPECT_TRUE(vue);

    vue = false;
    uitest::whenShown<WinPrefs>([&](WinPrefs *p) {
        vue = true;
        const char *noms[] = {"Type de recherche : guillemet bloquant",
                              "Type de recherche : joker * ou %"};
        for (size_t k = 0; k < 2; ++k)
            EXPECT_EQ(QAccessible::queryAccessibleInterface(p->RadButtCherchTyp[k])
                          ->text(QAccessible::Name),
                      QString::fromUtf8(noms[k]));
        p->PushButtAnnuler->click();
    });
    WinPrefs::Montrer(w.Sess().Liens(), &w);
    EXPECT_TRUE(vue);
}

// The about window's links are links: Tab reaches each, Enter opens it through the desktop;
// its rights line names the program's authors.
TEST_F(Accessibilite, AboutWindowLinksAreReachedByTabAndOpenedByEnter)
{
    WinMain &w = Lancer();
    QStringList ouverts;
    Fncts::SetShowUrlHook([&ouverts](const QString &url) { ouverts << url; });
    bool vue = false;
    uitest::whenShown<WinInfos>([&](WinInfos *i) {
        vue = true;
        EXPECT_EQ(i->StTextCopRight->text(),
                  QStringLiteral("© 2026 les auteurs de Quellora. Tous droits réservés."));
        EXPECT_FALSE(i->TexteInfo->toPlainText().contains(QStringLiteral("Marchetti")));
        for (QLabel *l : {static_cast<QLabel *>(i->Web2), static_cast<QLabel *>(i->Email2)}) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(l);
            EXPECT_EQ(a->role(), QAccessible::Link) << Nom(l).toStdString();
            EXPECT_EQ(a->text(QAccessible::Name), l->text()) << Nom(l).toStdString();
        }
        // Tab from the button walks through the links, and Enter opens the one it reached.
        i->BoutonOk->setFocus();
        // The window active first: until then the keyboard is the main window's.
        EXPECT_TRUE(QTest::qWaitFor([i] { return i->BoutonOk->hasFocus(); }));
        QStringList atteints;
        for (int k = 0; k < 6 && atteints.size() < 2; ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            if (focus == i->Web2 || focus == i->Email2) {
                atteints << Nom(focus);
                QTest::keyClick(focus, Qt::Key_Return);
            }
        }
        EXPECT_EQ(atteints, (QStringList{QStringLiteral("Web2"), QStringLiteral("Email2")}));
        EXPECT_EQ(ouverts,
                  (QStringList{WinInfos::AdrSiteWeb(), WinInfos::Mailto(WinInfos::AdrEmail())}));
        EXPECT_TRUE(i->isVisible()); // Enter on a link is not the OK button's
        i->BoutonOk->click();
    });
    WinInfos::Montrer(&w);
    Fncts::SetShowUrlHook({});
    EXPECT_TRUE(vue);
}

namespace {

// What screen readers are told as a tour goes: Qt's warnings that an announcement named no cell,
// and each focus announcement of a list with the cell current then.
struct Annonces
{
    QStringList avertissements;
    QStringList fautesFocus;
    int cellulesNommees = 0;
};
Annonces *g_annonces = nullptr;
QtMessageHandler g_messagesAvant = nullptr;
QAccessible::UpdateHandler g_annoncesAvant = nullptr;

void NoterMessage(QtMsgType type, const QMessageLogContext &contexte, const QString &message)
{
    if (g_annonces && message.contains(QLatin1String("Cannot create accessible child interface"))) {
        g_annonces->avertissements << message;
    }
    if (g_messagesAvant)
        g_messagesAvant(type, contexte, message);
}

// After the program's own handler (which names the cell), the cell named must be the current one:
// the cell at its row and column as the description counts them, or the list itself for a
// current cell in a hidden column.
void NoterAnnonce(QAccessibleEvent *e)
{
    const int enfantQt = e->child();
    g_annoncesAvant(e);
    // The focus coming to the list itself (child -1) names no cell.
    auto *v = qobject_cast<QAbstractItemView *>(e->object());
    if (!g_annonces || !v || e->type() != QAccessible::Focus || enfantQt < 0
        || !v->currentIndex().isValid())
        return;
    QAccessibleInterface *liste = QAccessible::queryAccessibleInterface(v);
    if (!liste || !liste->tableInterface())
        return;
    const QModelIndex i = v->currentIndex();
    const QString ici =
        Nom(v->window()) + u'/' + Nom(v) + QStringLiteral(" (%1, %2)").arg(i.row()).arg(i.column());
    const QHeaderView *h = qobject_cast<QTableView *>(v)
                               ? static_cast<QTableView *>(v)->horizontalHeader()
                               : static_cast<QTreeView *>(v)->header();
    if (h->isSectionHidden(i.column())) {
        if (e->child() != -1)
            g_annonces->fautesFocus
                << ici + QStringLiteral(": hidden column named as child %1").arg(e->child());
        return;
    }
    QAccessibleInterface *c = e->child() >= 0 ? liste->child(e->child()) : nullptr;
    QAccessibleTableCellInterface *cellule = c ? c->tableCellInterface() : nullptr;
    int colonneVue = 0;
    for (int k = 0; k < h->visualIndex(i.column()); ++k)
        colonneVue += h->isSectionHidden(h->logicalIndex(k)) ? 0 : 1;
    if (!cellule || cellule->rowIndex() != i.row() || cellule->columnIndex() != colonneVue
        || c->text(QAccessible::Name) != i.data().toString())
        g_annonces->fautesFocus << ici + QStringLiteral(": announced as child %1").arg(e->child());
    else
        ++g_annonces->cellulesNommees;
}

// Whether Qt tells a screen reader anything here: only through a bridge to one (AT-SPI on the
// accessibility bus), never with the offscreen platform.
bool LecteursEcoutent()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return false;
    QAccessible::queryAccessibleInterface(qApp);
    return QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000);
}

// A tour of a list as a user makes it: the focus comes in by Tab, the arrows move it, Shift
// extends the selection, a click selects a row, and the current cell goes through every column.
void Parcourir(QAbstractItemView *v, bool fleches)
{
    v->window()->activateWindow();
    // Without a window manager (the readers' run under Xvfb) the window may never be told it is
    // active: the wait is bounded, and the tour goes on with the focus set below.
    if (!QTest::qWaitForWindowActive(v->window()))
        qInfo("the list's window was not made active; the tour goes on");
    v->setFocus(Qt::TabFocusReason);
    if (fleches)
        for (const auto &[touche, mods] :
             {std::pair{Qt::Key_Down, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::NoModifier},
              std::pair{Qt::Key_Up, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::ShiftModifier},
              std::pair{Qt::Key_Home, Qt::NoModifier}, std::pair{Qt::Key_End, Qt::NoModifier}})
            QTest::keyClick(v, touche, mods);
    QAbstractItemModel *m = v->model();
    if (m->rowCount(v->rootIndex()) == 0)
        return;
    const QModelIndex premiere = m->index(0, 0, v->rootIndex());
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(premiere).center());
    for (int row = 0; row < std::min(m->rowCount(v->rootIndex()), 2); ++row)
        for (int col = 0; col < m->columnCount(v->rootIndex()); ++col)
            v->selectionModel()->setCurrentIndex(m->index(row, col, v->rootIndex()),
                                                 QItemSelectionModel::ClearAndSelect
                                                     | QItemSelectionModel::Rows);
    v->clearSelection();
}

} // namespace

// Over a tour of every window's lists, each announcement of the focus or the selection names a
// cell screen readers find (Qt warns of none it cannot find), and the focus names the cell that is
// current. Only where a screen reader's bridge listens (run under the accessibility bus).
TEST_F(Accessibilite, ListsAnnounceTheCellsScreenReadersFind)
{
    WinMain &w = Lancer();
    if (!LecteursEcoutent()) {
        // lecteurs_check.sh runs it where the bridge must listen.
        ASSERT_TRUE(qEnvironmentVariableIsEmpty("QUELLORA_LECTEURS"))
            << "no screen reader's bridge listens under the accessibility bus";
        GTEST_SKIP() << "no screen reader's bridge listens on this platform";
    }
    Annonces annonces;
    g_annonces = &annonces;
    g_messagesAvant = qInstallMessageHandler(&NoterMessage);
    g_annoncesAvant = QAccessible::installUpdateHandler(&NoterAnnonce);
    ASSERT_NE(g_annoncesAvant, nullptr);

    const QList<QWidget *> fenetres = OuvrirFenetres(QStringLiteral("Acme"));
    ASSERT_EQ(fenetres.size(), 4);
    WinFiche *f = WinFiche::Existing();
    // A second row in each of the record's lists.
    f->BevButtAddEts_Action(Qt::NoModifier);
    f->BevButtAddPers_Action(Qt::NoModifier);
    f->FinirEdition();
    Parcourir(w.ListboxFichCP, true);
    Parcourir(f->ListboxEts, true);
    Parcourir(f->ListboxPers, true);
    Parcourir(WinEvnts::Existing()->ListboxEvnt, true);
    Parcourir(WinChiAff::Existing()->ListboxChiAff, false);
    bool vue = false;
    uitest::whenShown<WinMarques>([&](WinMarques *m) {
        vue = true;
        Parcourir(m->ListboxMarques, true);
        m->PushButtAnnuler->click();
    });
    WinMarques::SelectMarques(w.Sess().Liens(), QString());
    EXPECT_TRUE(vue);

    QAccessible::installUpdateHandler(g_annoncesAvant);
    qInstallMessageHandler(g_messagesAvant);
    g_annonces = nullptr;
    EXPECT_TRUE(annonces.avertissements.isEmpty())
        << annonces.avertissements.join(u'\n').toStdString();
    EXPECT_TRUE(annonces.fautesFocus.isEmpty()) << annonces.fautesFocus.join(u'\n').toStdString();
    EXPECT_GT(annonces.cellulesNommees, 10);
}

// Every window's menu bar has menus and items of its own, which screen readers find under it: each
// title is placed on its own bar, named as drawn, and opens its own menu from there; a menu first
// met closed (walking the window, as a screen reader does) gives its place on screen once open, and
// so do its items; a record window closed takes its bar's menus with it, and the next one has its
// own.
TEST_F(Accessibilite, EachMenuBarHasItsOwnMenusPlacedOnScreen)
{
    WinMain &w = Lancer();
    const auto barreDe = [](QWidget *fenetre) {
        return fenetre->findChild<QMenuBar *>(QStringLiteral("MenuBar1"));
    };
    // The titles of barre, each read under it with its menu, closed; the menus' descriptions.
    const auto verifier = [](QMenuBar *barre) {
        SCOPED_TRACE(barre->window()->windowTitle().toStdString());
        QList<QAccessibleInterface *> menus;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(barre);
        EXPECT_EQ(iface ? iface->role() : QAccessible::NoRole, QAccessible::MenuBar);
        const QList<QAction *> titres = barre->actions();
        if (!iface || iface->childCount() != titres.size()) {
            ADD_FAILURE() << "the bar's titles not read";
            return menus;
        }
        const QRect zone(barre->mapToGlobal(QPoint(0, 0)), barre->size());
        for (int i = 0; i < titres.size(); ++i) {
            QAccessibleInterface *t = iface->child(i);
            if (!t || !t->isValid() || t->childCount() != 1) {
                ADD_FAILURE() << "title " << i;
                continue;
            }
            EXPECT_EQ(t->role(), QAccessible::MenuItem);
            EXPECT_EQ(t->text(QAccessible::Name), QString(titres[i]->text()).remove(u'&'));
            EXPECT_TRUE(zone.contains(t->rect())) << i;
            EXPECT_EQ(t->parent(), iface);
            EXPECT_EQ(iface->indexOfChild(t), i);
            QAccessibleInterface *m = t->child(0);
            EXPECT_TRUE(m && m->isValid() && m->object() == titres[i]->menu()) << i;
            EXPECT_EQ(m ? m->role() : QAccessible::NoRole, QAccessible::PopupMenu);
            menus << m;
        }
        return menus;
    };

    for (int tour = 0; tour < 2; ++tour) {
        SCOPED_TRACE(tour == 0 ? "first record window" : "second record window");
        w.OuvrFiche(Ligne("Acme"), -1, -1);
        WinFiche *f = WinFiche::Existing();
        ASSERT_NE(f, nullptr);
        // Apart from the main window, so that the two bars lie in different places.
        f->move(w.frameGeometry().right() + 40, w.y() + 30);
        ASSERT_TRUE(Activer(f));
        QMenuBar *barre = barreDe(f);
        ASSERT_NE(barre, nullptr);
        ASSERT_FALSE(
            QRect(barre->mapToGlobal(QPoint(0, 0)), barre->size())
                .intersects(QRect(barreDe(&w)->mapToGlobal(QPoint(0, 0)), barreDe(&w)->size())));
        // The record window's bar read first, as a screen reader over that window does.
        const QList<QAccessibleInterface *> menus = verifier(barre);
        verifier(barreDe(&w));
        ASSERT_FALSE(HasFailure());
        for (QAction *titre : barre->actions())
            EXPECT_NE(titre->menu(), Item(titre->objectName().toLatin1().constData())->menu())
                << "a menu shared with the main window's bar";

        // Each title, acted on, opens its menu under it; the menu read while closed gives its
        // place, and its items theirs, within it.
        for (int i = 0; i < barre->actions().size(); ++i) {
            QAction *titre = barre->actions().at(i);
            SCOPED_TRACE(titre->objectName().toStdString());
            QAccessibleInterface *t = QAccessible::queryAccessibleInterface(barre)->child(i);
            ASSERT_TRUE(t && t->actionInterface());
            QMenu *menu = titre->menu();
            t->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000));
            EXPECT_EQ(barre->activeAction(), titre);
            EXPECT_EQ(barreDe(&w)->activeAction(), nullptr);
            QAccessibleInterface *m = menus.at(i);
            ASSERT_TRUE(m->isValid());
            // Tied to its widget: the desktop's bridge offers its place (the Component interface)
            // whether or not it had one when first asked.
            EXPECT_EQ(m->object(), menu);
            const QRect place(menu->mapToGlobal(QPoint(0, 0)), menu->size());
            EXPECT_EQ(m->rect(), place);
            EXPECT_FALSE(place.isEmpty());
            EXPECT_GE(place.top(), t->rect().bottom() - 1) << "the menu not below its title";
            for (int j = 0; j < m->childCount(); ++j) {
                QAccessibleInterface *item = m->child(j);
                ASSERT_TRUE(item && item->isValid()) << j;
                EXPECT_EQ(item->parent(), m);
                if (item->role() != QAccessible::Separator) {
                    EXPECT_TRUE(place.contains(item->rect())) << j;
                }
            }
            menu->close();
            ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 3000));
        }

        QList<QAccessible::Id> ids;
        for (QAccessibleInterface *m : menus) {
            ids << QAccessible::uniqueId(m);
            for (int j = 0; j < m->childCount(); ++j)
                ids << QAccessible::uniqueId(m->child(j));
        }
        f->FermerSansQuestion();
        ASSERT_TRUE(QTest::qWaitFor([] { return WinFiche::Existing() == nullptr; }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QAccessible::Id id : ids)
            EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
        verifier(barreDe(&w));
    }
}

} // namespace tst_accessibilite

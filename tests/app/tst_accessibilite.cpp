// What screen readers are told of the program, over Qt's accessibility interface, window by
// window as main() puts them together: each window is a window (or a dialog, a message box an
// alert) named by its title; each control it shows has a name, and no control is named by what
// it holds (a pop-up list's name is what the list is, its choice is its value).
#include "programme.h"

#include "controles.h"

#include "app/wininfos.h"
#include "common/localisation.h"
#include "ui/dialogs.h"
#include "modalhelper.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>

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
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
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
    if (role != QAccessible::Window && role != QAccessible::Dialog && !(boite && role == QAccessible::AlertMessage))
        fautes << ici + QStringLiteral(": role %1, not a window").arg(int(role));
    // A message box without a title is named by its text, its title being the program's name
    // the desktop shows.
    const QString titre = boite && fenetre->windowTitle().isEmpty() ? static_cast<QMessageBox *>(fenetre)->text()
                                                                    : fenetre->windowTitle();
    if (f->text(QAccessible::Name) != titre || titre.isEmpty())
        fautes << ici + QStringLiteral(": named “%1”, titled “%2”").arg(f->text(QAccessible::Name), titre);

    const auto enfants = fenetre->findChildren<QWidget *>();
    for (const QWidget *w : enfants) {
        // A menu bar's menus each have their name, and every item of them.
        if (qobject_cast<const QMenuBar *>(w) && w->window() == fenetre && w->isVisibleTo(fenetre)) {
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
        const QString nom = c->text(QAccessible::Name);
        const QString valeur = c->text(QAccessible::Value);
        if (nom.trimmed().isEmpty())
            fautes << ici + u'/' + Nom(w) + QStringLiteral(": no name");
        else if (ValeurEstContenu(w) && !valeur.isEmpty() && nom == valeur)
            fautes << ici + u'/' + Nom(w) + QStringLiteral(": named by what it holds, “%1”").arg(nom);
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
    QStringList Modale(const std::function<void()> &ouvrir, const std::function<void(Dialogue *)> &fermer)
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

    fautes << Modale<WinPrefs>([&w] { WinPrefs::Montrer(&w); }, [](WinPrefs *p) { p->PushButtAnnuler->click(); });
    fautes << Modale<WinMarques>([] { WinMarques::SelectMarques(QString()); },
                                 [](WinMarques *m) { m->PushButtAnnuler->click(); });
    fautes << Modale<WinInfos>([&w] { WinInfos::Montrer(&w); }, [](WinInfos *i) { i->BoutonOk->click(); });
    fautes << Modale<WinCalend>([] { WinCalend::GetDate(DateHeure::Maintenant(), false, QPoint(40, 40)); },
                                [](WinCalend *c) { c->PushBtnAnnul->click(); });
    Fncts::DialogRequest question;
    question.message = QStringLiteral("Supprimer la fiche ?");
    question.actionCaption = Localisation::Btn_Supp();
    question.cancelCaption = Localisation::Btn_Annuler();
    fautes << Modale<QMessageBox>([&question] { Ui::ShowDialogBox(question); }, [](QMessageBox *b) { b->reject(); });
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
    EXPECT_EQ(QAccessible::queryAccessibleInterface(f->PopMenuType)->text(QAccessible::Value), QStringLiteral("Pr"));
    f->PopMenuRang->setCurrentIndex(1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(f->PopMenuRang)->text(QAccessible::Value), QStringLiteral("4★"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(f->PopMenuRang)->text(QAccessible::Name), QStringLiteral("Rang"));

    bool vue = false;
    uitest::whenShown<WinCalend>([&vue](WinCalend *c) {
        vue = true;
        for (const auto &[liste, nom] : {std::pair{c->PopupMonth, "Mois"}, std::pair{c->PopupYear, "Année"}}) {
            QAccessibleInterface *i = QAccessible::queryAccessibleInterface(liste);
            EXPECT_EQ(i->text(QAccessible::Name), QString::fromUtf8(nom));
            EXPECT_EQ(i->text(QAccessible::Value), liste->currentText());
        }
        c->PushBtnAnnul->click();
    });
    WinCalend::GetDate(DateHeure(QDate(2024, 3, 5), QTime(9, 30)), false, QPoint(40, 40));
    EXPECT_TRUE(vue);
}

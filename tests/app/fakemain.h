/*
 * Builds a QMainWindow whose child controls carry the names the shell looks up, and serves it
 * through MainWindowCommands. Three of its checkable tool buttons double as the open states of the
 * fiche, chiAff and evnts windows: FakeFiche, FakeChiAff and FakeEvnts read them through
 * references to FakeMain's toggle pointers, which the constructor fills only after those objects
 * exist. Every command is appended as text to calls, which the main window's close attempts also
 * reach through its journal pointer. A test steers the answers through processEnCours,
 * htAccessWritten, setRows and the widgets it gives the other windows.
 */
#pragma once
// A stand-in for the main window: a QMainWindow carrying the controls that the shell enables
// (by their names), toggles for the other windows' open states (the other windows' interfaces
// answer from them, and hand over the widget a test gives them), and a record of every command
// the shell runs on it.

#include "app/mainwindowcommands.h"
#include "session/autresfenetres.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

class FakeMainWindow : public QMainWindow
{
public:
    // Where close attempts are logged; null logs nothing. FakeMain points it at its calls list.
    QStringList *journal = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // Closing the main window starts the quit sequence, which refuses the close itself.
        if (journal)
            *journal << QStringLiteral("close main window");
        // Ignored, so the window stays up and a test can try closing it again.
        e->ignore();
    }
};

// Another window as the shell reads it: open while its toggle on the fake main window is down,
// its widget the one a test gives it.
template<class Commandes>
class FakeOther : public Commandes
{
public:
    explicit FakeOther(const QToolButton *&toggle)
        : m_toggle(toggle)
    {}
    QPointer<QWidget> widget;
    // Reads as closed while the referenced pointer is still null.
    bool Ouverte() const override { return m_toggle && m_toggle->isChecked(); }
    void Fermer() override {}
    void FermerSansQuestion() override {}
    void AvantPlan() override {}
    // Null when the test gave no widget, or once that widget has been destroyed, since QPointer
    // clears itself.
    QObject *Fenetre() const override { return widget.data(); }

private:
    // A reference to the owner's pointer member, not a copy: FakeMain assigns the toggles after
    // these objects are built, and every read here sees that later value.
    const QToolButton *&m_toggle;
};

class FakeFiche final : public FakeOther<CommandesFiche>
{
public:
    using FakeOther::FakeOther;
    void Ouvrir(int, int, int) override {}
    // False lets WinPrefs' OK go on to the new folder; true would keep the user on the old one.
    bool Stocker() override { return false; }
};

class FakeChiAff final : public FakeOther<CommandesChiAff>
{
public:
    using FakeOther::FakeOther;
    void Ouvrir(int, bool) override {}
    void Stocker() override {}
};

class FakeEvnts final : public FakeOther<CommandesEvnts>
{
public:
    using FakeOther::FakeOther;
    void Ouvrir() override {}
    void AjouterEvnt(int) override {}
};

class FakeMain : public MainWindowCommands
{
public:
    FakeMain()
    {
        win.journal = &calls;
        win.setObjectName(QStringLiteral("WinMain"));
        auto *content = new QWidget(&win);
        auto *lay = new QVBoxLayout(content);
        list = add<QTableWidget>(lay, "ListboxFichCP");
        list->setColumnCount(1);
        for (const char *name :
             {"BevButtEvnt", "BevButtCopiEmail", "BevButtChiAff", "BevButtEditFichCP",
              "BevButtDelFichCP", "BevButtAddFichCP", "BevButtInitFiltr"}) {
            auto *b = add<QToolButton>(lay, name);
            b->setCheckable(true);
        }
        search = add<QLineEdit>(lay, "TextFieldCherch");
        add<QPushButton>(lay, "PushButtFiltr");
        add<QComboBox>(lay, "PopMenuChRang");
        add<QComboBox>(lay, "PopMenuMarques");
        add<QWidget>(lay, "SegCtrlChType");
        // Ten search check boxes, named ChBoxRech0 to ChBoxRech9.
        for (int i = 0; i < 10; ++i)
            add<QCheckBox>(lay, QByteArray("ChBoxRech").append(QByteArray::number(i)).constData());
        win.setCentralWidget(content);
        win.resize(500, 400);
        // Found by name among the buttons made just above; FakeFiche and the others see these
        // assignments through their references.
        toggleFiche = toggle("BevButtEditFichCP");
        toggleChiAff = toggle("BevButtChiAff");
        toggleEvnts = toggle("BevButtEvnt");
        fenetres.fiche = &fiche;
        fenetres.chiAff = &chiAff;
        fenetres.evnts = &evnts;
    }

    template<typename W>
    W *add(QVBoxLayout *lay, const char *name)
    {
        auto *w = new W;
        w->setObjectName(QString::fromLatin1(name));
        lay->addWidget(w);
        return w;
    }

    QWidget *ctrl(const char *name) const
    {
        return win.findChild<QWidget *>(QString::fromLatin1(name));
    }
    QToolButton *toggle(const char *name) const
    {
        return win.findChild<QToolButton *>(QString::fromLatin1(name));
    }

    void setRows(int n)
    {
        list->setRowCount(n);
        for (int r = 0; r < n; ++r)
            list->setItem(r, 0, new QTableWidgetItem(QString::number(r)));
    }

    // The const_cast is needed only because this getter is const while it hands out a mutable
    // window.
    QMainWindow *Window() const override { return const_cast<FakeMainWindow *>(&win); }
    QAction *ActionQuitter() const override { return nullptr; }
    bool ProcessEnCours() const override { return processEnCours; }
    int ListCount() const override { return list->rowCount(); }
    int ListIndex() const override
    {
        const auto rows = list->selectionModel()->selectedRows();
        // -1 when nothing is selected, else the first entry in the selection model's order.
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    const AutresFenetres &Fenetres() const override { return fenetres; }

    void OuvrFiche(int row, int mode, int noFiche) override
    {
        calls << QStringLiteral("OuvrFiche(%1,%2,%3)").arg(row).arg(mode).arg(noFiche);
    }
    void OuvrChiAff(int row, bool reload) override
    {
        calls << QStringLiteral("OuvrChiAff(%1,%2)").arg(row).arg(reload);
    }
    void SuppLignCP() override { calls << QStringLiteral("SuppLignCP"); }
    void CreerHtAccess(std::function<void(bool ecrit)> fini) override
    {
        calls << QStringLiteral("CreerHtAccess");
        // Calls back at once, before returning, with the answer the test set.
        fini(htAccessWritten);
    }
    void LancerVerMaJ() override { calls << QStringLiteral("LancerVerMaJ"); }
    void MontrerPrefs() override { calls << QStringLiteral("MontrerPrefs"); }
    void DemanderQuitter() override { calls << QStringLiteral("DemanderQuitter"); }
    void AvantPlanFiche() override { calls << QStringLiteral("AvantPlanFiche"); }
    void AvantPlanChiAff() override { calls << QStringLiteral("AvantPlanChiAff"); }
    void AvantPlanEvnts() override { calls << QStringLiteral("AvantPlanEvnts"); }
    void FinEditionFiche() override { calls << QStringLiteral("FinEditionFiche"); }
    void FinEditionChiAff() override { calls << QStringLiteral("FinEditionChiAff"); }
    void FinEditionEvnts() override { calls << QStringLiteral("FinEditionEvnts"); }

    FakeMainWindow win;
    QTableWidget *list = nullptr;
    QLineEdit *search = nullptr;
    bool processEnCours = false;
    const QToolButton *toggleFiche = nullptr;
    const QToolButton *toggleChiAff = nullptr;
    const QToolButton *toggleEvnts = nullptr;
    // Declared after the toggle members so the references bind to members that already exist; the
    // pointers are still null until the constructor body runs.
    FakeFiche fiche{toggleFiche};
    FakeChiAff chiAff{toggleChiAff};
    FakeEvnts evnts{toggleEvnts};
    AutresFenetres fenetres;
    bool htAccessWritten = false;
    QStringList calls;
};

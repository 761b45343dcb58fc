#pragma once
// The base of the program's windows: what every window does alike on closing, written once.
//
// A close request goes through the same steps in every window: the window's own last step
// before anything (an edit in progress ends), then, unless the close asks no question (the
// desktop session ends, FermerSansQuestion), the wait for the main window's quit sequence while
// the program quits, the beep and the refusal while the window is held (by default: while the
// commands are refused, a job running or a dialog up), and the window's own question, which may
// keep it open; then the window's own save, its geometry kept in the settings, clamped to the
// settings' 16-bit numbers, its pop-up menus emptied, the window forgotten as the open one of
// its kind and the notification that it closed. Each window overrides only the steps it has.
// A dialog that closes by its own decision (OK, Cancel: Qt's done() keeps its close event from
// the window) runs the same last steps through FermetureDecidee, with no hold and no question.
//
// The controls of a window are placed and named from its tables by one step (PoserControles).
// Before each showing, a window is placed within its screen's available area (FitOnScreen).
//
// The keyboard follows the windows the user opens and closes, with or without a window manager
// (without one, nothing else moves it): a window shown is activated (not while a WithoutActivation
// lives), and it notes the window of the program it came from (the active one when it is shown or
// brought forward). A window closed by the user while it had the keyboard (when the close began,
// a question asked on the way notwithstanding) gives it back to that window through the dialogs'
// rule (Ui::KeyboardBack), else to the main window. A modal window leaves both to Qt and to the
// KeyboardBack its caller holds.
//
// Windows of one kind share a notifier (Fenetre<W>::Avis()): the main window listens to it once
// for its buttons and its enabling pass, so no window calls the main window to say so.

#include "common/settings.h"
#include "ui/windowframe.h"

#include <QCloseEvent>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <span>
#include <utility>

namespace Ui {

// A window geometry's numbers are 16 bits wide in the preferences file: a value outside is held
// at the nearest end, never wrapped (a window far to the right must not come back at a negative
// place, a tall one with a negative height).
int Clamp16(int v);

// A window geometry as the settings keep it (left, top, width, height), each number clamped.
WinCoord CoordSauvees(const QRect &g);

// What the windows of one kind tell the rest of the program.
class AvisFenetre : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // A window of the kind opened (true) or closed for good (false).
    void ouverte(bool ouverte);
    // Something the enabling of the menus and buttons reads changed in a window of the kind.
    void etatChange();
};

// The close protocol, apart from the Qt class the window derives from.
class FenetreBase
{
public:
    virtual ~FenetreBase() = default;

    // The close request; true keeps the window open. appQuitting: the program quits (its quit
    // sequence has run, or the close asks for it).
    bool Event_CancelClose(bool appQuitting);
    // The desktop session ends: the window closes with no question and no refusal.
    void FermerSansQuestion();

    // Starts the main window's quit sequence, which closes the windows again in its turn.
    // Installed once for every window; empty in tests that do not need it.
    static inline std::function<void()> LancerQuit;

    // Test seam, for every window: the keys held when a question the window asked closed (Shift
    // on "Ne pas supprimer" ends a series of deletions). Unless replaced, the keys held once it
    // has closed, asked of the window system (Ui::TouchesTenues): those of the click or key press
    // that closed it, and for a screen reader's press the keys held then, not a key the program
    // last saw held in one of its windows and that was let go in another program's.
    static inline std::function<Qt::KeyboardModifiers()> ModifiersAtDialogClose;
    // The keys held when the question just asked closed (ModifiersAtDialogClose); the main
    // window's deletion questions read it too.
    static Qt::KeyboardModifiers TouchesFinQuestion();

protected:
    // How the close that goes through came.
    enum class Fermeture {
        Demandee,     // the user's close, every question asked
        SansQuestion, // the desktop session ends: nobody answers
        FinProgramme, // the program's last closes, after the quit sequence saved
    };

    // Nobody can be asked now: a close without question is under way (FermerSansQuestion), or
    // the window's own save runs in a close that asks nothing (the desktop session's end, the
    // program's last closes). The window's own steps read it before any question.
    bool SansQuestion() const { return m_sansQuestion; }

    // The window closes by its own decision (a dialog's buttons, before done()): its last step
    // before anything, then the steps that follow the question.
    void FermetureDecidee();

    // The window's controls from its tables: each control of `places` found among content's
    // direct children at its designed place in the content's edge-lock layout, each of `noms`
    // with its accessible name.
    static void PoserControles(QWidget *contenu, std::span<const ControlPlace> places,
                               std::span<const ControlName> noms = {});

    // ---- the steps a window may override, in the order of the close
    // Before anything, whatever the close.
    virtual void AvantFermeture() {}
    // Whether the window is held: the close beeps and is refused.
    virtual bool FermetureTenue() const;
    // The window's own question; true keeps the window open.
    virtual bool QuestionFermeture() { return false; }
    // The window's own save.
    virtual void SauverFermeture(Fermeture) {}
    // Where the window's geometry is kept, null for nowhere.
    virtual WinCoord *CoordFenetre(Fermeture) { return nullptr; }
    // The place and size kept (the window's place with its frame, and its size, by default).
    virtual QRect GeometrieSauvee() const;

    // ---- given by Fenetre<W, QtBase>
    virtual QWidget &Widget() = 0;
    virtual const QWidget &Widget() const = 0;
    // Forgotten as the open window of its kind, the closing told.
    virtual void Fermee() = 0;

    // The program's quit sequence has run: the last closes go through.
    static bool QuitFait();

    // The window is about to be shown, or brought forward while shown: the window it comes from
    // is noted (a modal window notes nothing).
    void AvantMontrer();
    // This window, or a box of its own: one answered brings this window forward from it, which
    // is no window the user comes from.
    bool AMoi(const QWidget *w) const;
    // The window has just been shown (newly: it was hidden) or hidden.
    void Montree();
    void Cachee();

private:
    // The steps after the question: the save, the geometry kept, the menus emptied, forgotten.
    // clavier: the window had the keyboard as the close began.
    void Fermer(Fermeture f, bool clavier);
    bool NonModale() const;

    bool m_sansQuestion = false;
    QPointer<QWidget> m_venueDe; // the window this one came from
    // Where the keyboard goes once the window is hidden, when a close that had it is decided.
    QPointer<QWidget> m_rendreA;
};

// The base of a window of kind W over the Qt class QtBase (QWidget, QMainWindow, QDialog): the
// one open window of the kind, the close protocol and the kind's notifier.
template<class W, class QtBase>
class Fenetre : public QtBase, public FenetreBase, public SingleWindow<W>
{
public:
    // The notifier of the windows of this kind.
    static AvisFenetre &Avis()
    {
        static AvisFenetre avis;
        return avis;
    }

protected:
    using QtBase::QtBase;

    // The window tells that it opened.
    static void Ouverte() { Q_EMIT Avis().ouverte(true); }
    // The window tells that the enabling should look at it again.
    static void EtatChange() { Q_EMIT Avis().etatChange(); }

    // f, run only while this window is the open one of its kind: a closed window that is not yet
    // deleted follows nothing more (the connections to the session's signals).
    template<class F>
    auto SiOuverte(F f)
    {
        return [this, f = std::move(f)](const auto &...args) {
            if (SingleWindow<W>::Existing() == static_cast<W *>(this))
                f(args...);
        };
    }

    void closeEvent(QCloseEvent *e) override { e->setAccepted(!Event_CancelClose(QuitFait())); }
    // Before each showing, the window lies with its frame on its screen's available area; once
    // shown it has the keyboard. Hidden after a close, it gives the keyboard back.
    void setVisible(bool visible) override
    {
        const bool montree = visible && this->isWindow() && !this->isVisible();
        if (visible && this->isWindow())
            AvantMontrer();
        if (montree)
            FitOnScreen(*this);
        // Shown again behind the user's window: nor does the desktop give it the keyboard.
        const bool sansActiver = montree && WithoutActivation::active()
                                 && !this->testAttribute(Qt::WA_ShowWithoutActivating);
        if (sansActiver)
            this->setAttribute(Qt::WA_ShowWithoutActivating);
        QtBase::setVisible(visible);
        if (sansActiver)
            this->setAttribute(Qt::WA_ShowWithoutActivating, false);
        if (montree)
            Montree();
        else if (!visible)
            Cachee();
    }
    QWidget &Widget() override { return *this; }
    const QWidget &Widget() const override { return *this; }
    void Fermee() override
    {
        this->Forget(); // deleted later: a window asked for meanwhile is made afresh
        Q_EMIT Avis().ouverte(false);
    }
};

} // namespace Ui

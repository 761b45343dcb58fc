/*
 * Drives the update-check evaluation with a prepared server answer and an alert flag, against a
 * fake interface that records each dialog and answers it with a scripted button. The fixture wraps
 * the dialog hook so it records, at each dialog, whether commands were allowed, and sends opened
 * addresses into a list; TearDown puts back the hooks and the shared state. An evaluation returns
 * true when it has to wait, and then keeps the answer for later. Otherwise it shows at most one
 * dialog and clears the shared answer, which expectReset checks.
 */
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/updatecheck.h"
#include "printers.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace tst_updatecheck {

namespace {

// The answer's own address, the notes page derived from it, and the download page opened by the
// web-site button.
const QString kAddress = QStringLiteral("https://www.quellora.fr/version/Quellora_V.txt");
const QString kNotesPage = QStringLiteral("https://www.quellora.fr/version/Quellora_AffV.html");
const QString kDownload = QStringLiteral("https://www.quellora.fr/telecharger");

struct Shown
{
    QString message, explanation, action, cancel, alternate;
    int icon;
};

class UpdateCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetFakeUi();
        Fncts::SetStartupDone(true);
        Fncts::SetJobRunning(false);
        // Records whether commands were allowed while each dialog was up.
        Fncts::UiHooks h = savedHooks = Fncts::CurrentUiHooks();
        // Records DrapMenu before calling the saved hook, so expectReset can prove commands were
        // held during every dialog.
        h.dialogBox = [this, inner = savedHooks.dialogBox](const Fncts::DialogRequest &r) {
            drapMenuDuringDialog.push_back(Fncts::DrapMenu());
            return inner(r);
        };
        Fncts::SetUiHooks(h);
        Fncts::SetShowUrlHook([this](const QString &url) { opened << url; });
    }
    void TearDown() override
    {
        Fncts::SetShowUrlHook({});
        Fncts::SetUiHooks(savedHooks);
        Fncts::SetStartupDone(false);
        Fncts::AlertVerAjour = false;
        // Clears the shared answer and alert flag so no later test starts with this one's
        // leftovers.
        Fncts::TexteVerMaJ.clear();
    }

    // Runs one evaluation of answer; answerButton is what the user presses.
    bool evaluate(const QString &answer, bool alert, int answerButton = 0)
    {
        Fncts::TexteVerMaJ = answer;
        Fncts::AlertVerAjour = alert;
        // One scripted button, since an evaluation must show at most one dialog.
        testsupport::fakeUi().answers = {answerButton};
        // beeps() counts from this snapshot, so only this evaluation's beeps are measured.
        beepsBefore = Fncts::BeepCount();
        return Fncts::VrfVerMaJ("1.2.3", "À jour", "Nouvelle version", "Impossible", "Ok",
                                "Historique", "Site web", "Fermer");
    }
    int beeps() const { return Fncts::BeepCount() - beepsBefore; }
    std::optional<Shown> shown() const
    {
        const auto &d = testsupport::fakeUi().dialogs;
        if (d.isEmpty())
            return std::nullopt;
        // More than one dialog is a failure; only the first is returned.
        EXPECT_EQ(d.size(), 1);
        return Shown{d[0].message,       d[0].explanation,      d[0].actionCaption,
                     d[0].cancelCaption, d[0].alternateCaption, d[0].icon};
    }
    // After a completed evaluation the answer is emptied, the alert flag is back to true, and
    // commands are allowed again.
    void expectReset() const
    {
        EXPECT_TRUE(Fncts::TexteVerMaJ.isEmpty());
        EXPECT_TRUE(Fncts::AlertVerAjour);
        EXPECT_TRUE(Fncts::DrapMenu());
        for (bool allowed : drapMenuDuringDialog)
            EXPECT_FALSE(allowed) << "commands must be held while the dialog is up";
    }

    Fncts::UiHooks savedHooks;
    QStringList opened;
    std::vector<bool> drapMenuDuringDialog;
    int beepsBefore = 0;
};

QString page(const QString &version, const QString &notes = QStringLiteral("-- Corrections"),
             const QString &eol = QStringLiteral("\r"))
{
    // Fields are joined by eol: own address, heading, download address, version line, then the
    // notes, whose "--" marks become bullets.
    return kAddress + eol + "Release Notes" + eol + kDownload + eol + version + eol + notes;
}

} // namespace

TEST_F(UpdateCheck, SameVersion)
{
    // From the menu: reported; the history button opens the release notes.
    for (const int button : {1, 2}) {
        testsupport::resetFakeUi();
        opened.clear();
        EXPECT_FALSE(evaluate(page("v.1.2.3"), true, button));
        const auto s = shown();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->message, "À jour");
        EXPECT_EQ(s->explanation, "v.1.2.3");
        EXPECT_EQ(s->action, "Ok");
        EXPECT_EQ(s->cancel, "Historique");
        EXPECT_EQ(s->alternate, "");
        EXPECT_EQ(s->icon, 0);
        EXPECT_EQ(beeps(), 0);
        EXPECT_EQ(opened, button == 2 ? QStringList{kNotesPage} : QStringList{});
        expectReset();
    }
    // The automatic check at start-up says nothing.
    testsupport::resetFakeUi();
    // An alert of false stands for the automatic check at start-up.
    EXPECT_FALSE(evaluate(page("v.1.2.3"), false));
    EXPECT_FALSE(shown());
    EXPECT_EQ(beeps(), 0);
    expectReset();
}

TEST_F(UpdateCheck, DifferentVersionNewerOrOlder)
{
    const struct
    {
        const char *what;
        QString version;
        bool alert;
        int button;
        int beeps;
        QStringList urls;
    } cases[] = {
        {"newer, automatic, web site", "v.1.3.0", false, 1, 1, {kDownload}},
        {"newer, menu, history", "v.1.3.0", true, 3, 0, {kNotesPage}},
        {"newer, menu, close", "v.1.3.0", true, 2, 0, {}},
        {"older counts as different", "v.1.0", true, 2, 0, {}},
        {"longer version text", "v.1.2.3.1", false, 0, 1, {}},
    };
    for (const auto &c : cases) {
        testsupport::resetFakeUi();
        opened.clear();
        EXPECT_FALSE(evaluate(page(c.version), c.alert, c.button)) << c.what;
        const auto s = shown();
        ASSERT_TRUE(s) << c.what;
        EXPECT_EQ(s->message, "Nouvelle version") << c.what;
        EXPECT_EQ(s->explanation, c.version + "\r\u2022 Corrections") << c.what;
        EXPECT_EQ(s->action, "Site web");
        EXPECT_EQ(s->cancel, "Fermer");
        EXPECT_EQ(s->alternate, "Historique");
        EXPECT_EQ(s->icon, 0);
        EXPECT_EQ(beeps(), c.beeps) << c.what;
        EXPECT_EQ(opened, c.urls) << c.what;
        expectReset();
    }
}

TEST_F(UpdateCheck, AnswerTextIsReadWhateverItsLineEnds)
{
    const struct
    {
        const char *what;
        QString answer;
        QString explanation;
    } cases[] = {
        {"CR LF", page("v.2", "-- a -- b\r\n\r\n", "\r\n"), "v.2\r\u2022 a\r\u2022 b"},
        {"LF", page("v.2", "-- a -- b\n\n", "\n"), "v.2\r\u2022 a\r\u2022 b"},
        {"older notes cut inside a line", page("v.2", "-- a Older versions -- old\rv.1"),
         "v.2\r\u2022 a "},
        {"cut before the version line",
         kAddress + "\rRelease Notes\r" + kDownload + "\rOlder versions\rv.2", ""},
        {"no notes", kAddress + "\rRelease Notes\r" + kDownload + "\rv.2", "v.2\r"},
        {"heading that goes on",
         kAddress + "\rRelease Notes Quellora 2\r" + kDownload + "\rv.2\r-- x", "v.2\r\u2022 x"},
        {"only the first bullet without a blank before", page("v.2", "-- a -- b-- c"),
         "v.2\r\u2022 a\r\u2022 b-- c"},
    };
    for (const auto &c : cases) {
        testsupport::resetFakeUi();
        evaluate(c.answer, true, 2);
        const auto s = shown();
        ASSERT_TRUE(s) << c.what;
        // An empty expected explanation marks an answer that must be reported as unrecognised.
        if (c.explanation.isEmpty()) {
            EXPECT_EQ(s->message, "Impossible") << c.what;
        } else {
            EXPECT_EQ(s->message, "Nouvelle version") << c.what;
            EXPECT_EQ(s->explanation, c.explanation) << c.what;
        }
        expectReset();
    }
}

TEST_F(UpdateCheck, UnrecognisedAnswersAndServerErrors)
{
    const struct
    {
        const char *what;
        QString answer;
        QString explanation;
    } cases[] = {
        {"heading missing", kAddress + "\rNotes\r" + kDownload + "\rv.2\r", ""},
        {"not https", kAddress + "\rRelease Notes\rhttp://x\rv.2\r", ""},
        {"no version line", kAddress + "\rRelease Notes\r" + kDownload + "\r2.0\r", ""},
        {"empty page", kAddress + "\r", ""},
        {"server error page", kAddress + "\r<html>404</html>", ""},
        {"connection error code", "99", "Server Error 99"},
    };
    for (const auto &c : cases) {
        for (const bool alert : {true, false}) {
            testsupport::resetFakeUi();
            opened.clear();
            EXPECT_FALSE(evaluate(c.answer, alert, 1)) << c.what;
            const auto s = shown();
            if (!alert) {
                EXPECT_FALSE(s) << c.what << ": the automatic check stays silent";
                EXPECT_EQ(beeps(), 0) << c.what;
            } else {
                ASSERT_TRUE(s) << c.what;
                EXPECT_EQ(s->message, "Impossible") << c.what;
                EXPECT_EQ(s->explanation, c.explanation) << c.what;
                EXPECT_EQ(s->action, "Ok");
                EXPECT_EQ(s->cancel, "");
                EXPECT_EQ(s->alternate, "");
                EXPECT_EQ(s->icon, 1);
                EXPECT_EQ(beeps(), 1) << c.what;
            }
            EXPECT_TRUE(opened.isEmpty());
            expectReset();
        }
    }
}

TEST_F(UpdateCheck, WaitsWhileCommandsAreNotAllowed)
{
    const QString answer = page("v.9");
    for (const bool alert : {true, false}) {
        // While a job runs, evaluate returns true, keeps the answer and the flag untouched, leaves
        // commands held and shows nothing.
        Fncts::SetJobRunning(true);
        EXPECT_TRUE(evaluate(answer, alert, 1));
        EXPECT_EQ(Fncts::TexteVerMaJ, answer);
        EXPECT_EQ(Fncts::AlertVerAjour, alert);
        EXPECT_FALSE(Fncts::DrapMenu());
        EXPECT_FALSE(shown());
        Fncts::SetJobRunning(false);
    }
    {
        // A modal guard in scope defers the evaluation in the same way until it is destroyed.
        const Fncts::ModalGuard modal;
        EXPECT_TRUE(evaluate(answer, true, 1));
        EXPECT_EQ(Fncts::TexteVerMaJ, answer);
    }
    // With the guard gone, the same answer is handled at once and the state is reset.
    EXPECT_FALSE(evaluate(answer, true, 2));
    expectReset();
}

TEST(UpdateCheckAddress, ReleaseNotesPage)
{
    EXPECT_EQ(Fncts::AdrNotesVersion(kAddress), kNotesPage);
    EXPECT_EQ(Fncts::AdrNotesVersion("_V.txt"), "_AffV.html");
    // An address without the expected ending still yields the notes suffix alone.
    EXPECT_EQ(Fncts::AdrNotesVersion("abc"), "_AffV.html");
}

} // namespace tst_updatecheck

#pragma once
// What the record window's tests share: start-up over, the settings put back after each test,
// the window placed on the offscreen screen at its design size with no saved column widths, and,
// after each test, the window gone, the windows' keys-at-close test seam cleared and the session
// the test made ended after the window that used it. The window is given that session's links
// (Liens), the session made at the first need when the test made none.

#include "startedfixture.h"
#include "testsupport.h"

#include "common/app.h"
#include "recordwindow/winfiche.h"
#include "session/session.h"

#include <gtest/gtest.h>

#include <memory>

namespace wftest {

class WinFicheTest : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        m_saved = static_cast<AppSettings &>(theApp());
        App &app = theApp();
        app.WficheCoord = {10, 40, 700, 455};
        app.LargeColListEts.clear();
        app.LargeColListPers.clear();
    }

    void TearDown() override
    {
        delete WinFiche::Existing();
        Ui::FenetreBase::ModifiersAtDialogClose = nullptr;
        m_session.reset();
        static_cast<AppSettings &>(theApp()) = m_saved;
        StartedProgramTest::TearDown();
    }

    // The splitters at their uppermost tops.
    static void SeparateursEnHaut()
    {
        theApp().StTxtSepA = 176;
        theApp().StTxtSepB = 236;
        theApp().StTxtSepC = 282;
    }

    // The test's session, made over the settings at the first call when the test made none.
    Session &Sess()
    {
        if (!m_session)
            m_session = std::make_unique<Session>(theApp());
        return *m_session;
    }
    // What the record window is given of it.
    LiensSession Liens() { return Sess().Liens(); }

    AppSettings m_saved;
    std::unique_ptr<Session> m_session;
};

} // namespace wftest

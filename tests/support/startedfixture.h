#pragma once
// What the tests of a started program begin from: start-up over, no job running, no stop asked,
// the fake user interface empty. Each test leaves the program-wide flags as a program not
// started has them, and the fake user interface installed again (a test may replace a hook).

#include "common/fncts.h"
#include "testsupport.h"

#include <gtest/gtest.h>

class StartedProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetFakeUi();
        Fncts::SetStartupDone(true);
        Fncts::SetJobRunning(false);
        Fncts::ArretUrg = false;
    }

    void TearDown() override
    {
        Fncts::SetStartupDone(false);
        Fncts::SetJobRunning(false);
        Fncts::ArretUrg = false;
        testsupport::installFakeUi();
    }
};

// The task strings built by the preferences window's OK, read back by the preference-change job.

#include "common/prefsok.h"
#include "printers.h"
#include "session/prefsthread.h"

#include <gtest/gtest.h>

namespace tst_prefsok_taches {

namespace {

// Each case builds the two task strings with FaireTaches and reads them back with LireTaches. A
// field that one side writes and the other does not parse shows up as a mismatch on that case's
// line.
TEST(PrefsTaskStrings, RoundTripThroughTheJobsReader)
{
    struct Case
    {
        const char *what;
        bool dossier;
        int ancien;
        int nouveau;
        // The old and new type codes are given as two lists. The reader must return the same
        // lists, in the same order.
        PrefsOk::PairesTypes paires;
    } const cases[] = {
        {"nothing", false, 1, 1, {}},
        {"date only", false, 1, 0, {}},
        {"folder only", true, 0, 0, {}},
        {"types only", false, 2, 2, {{"Pr"}, {"Xy"}}},
        {"everything", true, 5, 0, {{"Pr", "Fr"}, {"A1", "A2"}}},
    };
    for (const Case &c : cases) {
        const PrefsOk::Taches t =
            PrefsOk::FaireTaches(c.dossier, "/new/db/", c.ancien, c.nouveau, c.paires);
        const TachesPrefs l = ChgtPrefs::LireTaches(t.ThrPt1, t.ThrPt2);
        EXPECT_TRUE(l.rapport.isEmpty()) << c.what;
        EXPECT_EQ(l.dossierChange, c.dossier) << c.what;
        EXPECT_EQ(l.nouveauDossier, c.dossier ? QString("/new/db/") : QString()) << c.what;
        // A date change is expected exactly when the old and new orders differ. In "date only", 1
        // against 0 gives true; in "types only", 2 against 2 gives false.
        EXPECT_EQ(l.dateChange, c.ancien != c.nouveau) << c.what;
        // The old order is compared only when a change is read, because with equal orders the
        // reader has no old order to return.
        if (l.dateChange) {
            EXPECT_EQ(l.ancienFormat, c.ancien) << c.what;
        }
        EXPECT_EQ(l.anciensTypes, c.paires.anciens) << c.what;
        EXPECT_EQ(l.nouveauxTypes, c.paires.nouveaux) << c.what;
    }
}

} // namespace

} // namespace tst_prefsok_taches

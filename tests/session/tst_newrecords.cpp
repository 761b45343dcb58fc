// Records handed over by a job: appended in one step, each person given the next free
// birth-date slot of the store as it is when they arrive.

#include "faketarget.h"
#include "session/newrecords.h"
#include "startedfixture.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace tst_newrecords {

using NewRecords = StartedProgramTest;

TEST_F(NewRecords, AppendedWithTheSlotsThatFollowTheStore)
{
    BaseDonnees bd;
    bd.Fiches = {MakeFiche("A")};
    bd.TabDateNaiss = {DateHeure(), DateHeure(), DateHeure()}; // grown since the job's snapshot
    NouvellesFiches nf;
    nf.fiches = {MakeFiche("B"), MakeFiche("C")};
    nf.fiches[0].setCPPersDateId("\t1"); // the job's own numbering is not kept
    const DateHeure naiss(QDate(1980, 3, 5), QTime(12, 0));
    nf.datesNaiss = {naiss, DateHeure()};

    EXPECT_EQ(AjouterNouvellesFiches(bd, nf), 1);
    ASSERT_EQ(bd.Fiches.size(), 3);
    EXPECT_EQ(bd.Fiches[1].CP_NomFich().toString(), "B");
    EXPECT_EQ(bd.Fiches[1].CPPersDateId().toString(), "\t3");
    EXPECT_EQ(bd.Fiches[2].CPPersDateId().toString(), "\t4");
    ASSERT_EQ(bd.TabDateNaiss.size(), 5);
    EXPECT_EQ(bd.TabDateNaiss[3], naiss);
    EXPECT_TRUE(bd.TabDateNaiss[4].isNull());
    EXPECT_TRUE(nf.fiches.isEmpty());

    EXPECT_EQ(AjouterNouvellesFiches(bd, nf), -1);
    EXPECT_EQ(bd.Fiches.size(), 3);
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

TEST_F(NewRecords, MissingBirthDatesAreReportedAndTakenAsNone)
{
    BaseDonnees bd;
    NouvellesFiches nf;
    nf.fiches = {MakeFiche("B"), MakeFiche("C")};
    nf.datesNaiss = {DateHeure(QDate(1980, 3, 5), QTime(12, 0))};
    EXPECT_EQ(AjouterNouvellesFiches(bd, nf), 0);
    EXPECT_EQ(bd.TabDateNaiss.size(), 2);
    EXPECT_TRUE(bd.TabDateNaiss[1].isNull());
    EXPECT_EQ(testsupport::fakeUi().messages.size(), 1);
}

} // namespace tst_newrecords

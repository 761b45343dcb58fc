#pragma once
// The record window over a real database folder: the sample folder tests/data/base copied to a
// temporary folder and read into a session of the test's, the settings the records were written
// with, and the window opened on a record of it. The main window is the fake of
// principalefactice.h; a test's fixture says what its list answers.

#include "common/app.h"
#include "recordwindow/winfiche.h"
#include "session/session.h"
#include "store/load.h"

#include "donnees.h"
#include "principalefactice.h"
#include "testfiles.h"
#include "testsupport.h"
#include "winfiche_fixture.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace wftest {

class FichesBaseTest : public WinFicheTest
{
protected:
    void SetUp() override
    {
        WinFicheTest::SetUp();
        ASSERT_TRUE(m_base.isValid());
        ASSERT_FALSE(testDataDir().isEmpty()) << "QUELLORA_TEST_DATA is not set";
        ASSERT_TRUE(copyTree(testDataDir() + QStringLiteral("base"), m_base.path()));
        App &app = theApp();
        app.Sfx = false;
        app.DossBdD = Base();
        app.NoFormDate = 1;
        app.DiffTypes = {QStringLiteral("Cl"), QStringLiteral("Pr"), QStringLiteral("Fo")};
        m_session = std::make_unique<Session>(app);
        Store::LireTsFichs(testsupport::Donnees(*m_session), Base());
        testsupport::resetFakeUi();
    }

    QString Base() const { return m_base.path() + u'/'; }
    BaseDonnees &Bd() { return testsupport::Donnees(*m_session); }
    // The number of the record read from that file, or -1.
    int NoDuFichier(const QString &fichier)
    {
        for (int i = 0; i < Bd().Fiches.size(); ++i)
            if (Bd().Fiches.at(i).NomFichDisque() == fichier)
                return i;
        return -1;
    }
    // The window showing record no (-1: new).
    WinFiche &Ouvrir(int no)
    {
        Bd().NoFiche = no;
        if (WinFiche *w = WinFiche::Existing()) {
            w->InitFiche(true, false);
            return *w;
        }
        return WinFiche::Instance(Liens());
    }

    QTemporaryDir m_base;
    testsupport::PrincipaleFactice principale;
};

} // namespace wftest

#pragma once
// A session's tests over a database folder and a preferences folder of their own, each a
// temporary folder, with the settings a quit and a load need.

#include "common/app.h"
#include "startedfixture.h"
#include "store/fiche.h"
#include "store/fichefile.h"
#include "testfiles.h"

#include <QTemporaryDir>

class SessionTest : public StartedProgramTest
{
public:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        ASSERT_TRUE(m_base.isValid());
        ASSERT_TRUE(m_config.isValid());
        app.Sfx = false;
        app.AnneeCour = 2024;
        app.DossBdD = Base();
        app.DossierPref = Config();
        app.DiffTypes = {QStringLiteral("Cl"), QStringLiteral("Pr")};
    }

    QString Base() const { return m_base.path() + u'/'; }
    QString Config() const { return m_config.path() + u'/'; }

    // Writes record f into the database folder as the program writes it.
    void Ecrire(const Fiche &f)
    {
        const QList<DateHeure> naiss(Store::NbItems(f.CPPersDateId()));
        QString t = Store::CreerTxtFiche(f, naiss);
        t.replace(QLatin1Char('\r'), QStringLiteral("\r\n"));
        writeBytes(Base() + f.CP_NomFich().toString() + QStringLiteral(".txt"), t.toUtf8());
    }

    App app;
    QTemporaryDir m_base;
    QTemporaryDir m_config;
};

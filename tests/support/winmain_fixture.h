#pragma once
// What the main window's tests share: a private configuration folder and database folder, the
// program-wide flags and settings put back to their start values, record files written as the
// program writes them, and a window started until its first list is filled.

#include <gtest/gtest.h>

#include "fenetresfactices.h"
#include "testsupport.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/prefs.h"
#include "mainwindow/listview.h"
#include "mainwindow/winmain.h"
#include "mainwindow/winmain_controls.h"
#include "store/fichefile.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace wmtest {

// A record with a name, persons' e-mail texts (one item each) and optional brands and access.
inline Fiche FicheDe(const QString &nom, const QStringList &emails = {},
                     const QString &marques = {}, const QString &idCode = QStringLiteral(":"))
{
    Fiche f;
    f.setCP_NomFich(nom);
    f.setCP_Type(QStringLiteral("Cl"));
    f.setCP_Rang(QStringLiteral("--"));
    f.setCP_IdCodeAcces(idCode);
    f.setCP_Marque(marques);
    f.CP_NoFormDate = 1;
    f.setCPEtsNom(u'\t' + nom);
    f.setCPEtsRue(QStringLiteral("\t"));
    f.setCPEtsRuZip(QStringLiteral("\t"));
    f.setCPEtsCodePost(QStringLiteral("\t75001"));
    f.setCPEtsVille(QStringLiteral("\tParis"));
    f.setCPEtsPays(QStringLiteral("\tFrance"));
    for (int k = 0; k < emails.size(); ++k) {
        f.setCPPersFnct(f.CPPersFnct().toString() + u'\t');
        f.setCPPersPrenom(f.CPPersPrenom().toString() + u'\t');
        f.setCPPersNom(f.CPPersNom().toString() + QStringLiteral("\tNom%1").arg(k));
        f.setCPPersTel(f.CPPersTel().toString() + u'\t');
        f.setCPPersPort(f.CPPersPort().toString() + u'\t');
        f.setCPPersEmail(f.CPPersEmail().toString() + u'\t' + emails.at(k));
        f.setCPPersDateId(f.CPPersDateId().toString() + QStringLiteral("\t%1").arg(k));
    }
    return f;
}

inline bool EcrireFichier(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray Lire(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes record f into the database folder, as the program writes it.
inline void EcrireFiche(const QString &dossBdD, const Fiche &f)
{
    const QList<DateHeure> naiss(Store::NbItems(f.CPPersDateId()));
    QString t = Store::CreerTxtFiche(f, naiss);
    t.replace(QLatin1Char('\r'), QStringLiteral("\r\n"));
    ASSERT_TRUE(
        EcrireFichier(dossBdD + f.CP_NomFich().toString() + QStringLiteral(".txt"), t.toUtf8()));
}

// Settings, flags and the fake user interface at their start values; a private configuration
// folder (the preferences folder) and an empty database folder.
class WinMainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        ASSERT_TRUE(m_base.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        // The user's data folder, where a quit keeps what it could not write: each test's own.
        qputenv("XDG_DATA_HOME", (m_config.path() + QStringLiteral("/donnees")).toUtf8());
        // QSettings reads that folder once a process: Qt's own settings (the file dialog's
        // QtProject.conf) would go to the first test's folder, made again in /tmp once removed.
        for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, m_config.path());
        ValeursDeDepart();
    }

    // The settings, the flags and the fake user interface at their start values.
    void ValeursDeDepart()
    {
        static_cast<AppSettings &>(theApp()) = AppSettings();
        Fncts::SetStartupDone(false);
        Fncts::SetJobRunning(false);
        Fncts::ArretUrg = false;
        Fncts::AlertVerAjour = false;
        Fncts::TexteVerMaJ.clear();
        testsupport::resetFakeUi();
        Ui::FileDialogSeam::clear();
        m_quits = 0;
    }

    void TearDown() override
    {
        m_fenetres.reset();
        m_win.reset();
        Fncts::SetJobRunning(false);
    }

    QString Config() const { return m_config.path() + u'/'; }
    QString Base() const { return m_base.path() + u'/'; }
    QString PrefsPath() const { return Config() + PrefsFichNom(); }

    // Writes a preferences file naming the database folder, as the program saves it; bounds: the
    // main window's place and content size.
    void EcrirePrefs(const QString &dossBdD, bool autoCheck = false,
                     const QDateTime &derLaunch = {}, const WinCoord &bounds = {20, 60, 700, 420})
    {
        App app;
        app.DossierPref = Config();
        app.DossBdD = dossBdD;
        app.AutoCheckUpdt = autoCheck;
        app.DateDuJour = derLaunch.isValid() ? derLaunch : Fncts::Maintenant();
        app.DiffTypes = {QStringLiteral("Cl"), QStringLiteral("Pr")};
        PrefsWinMain pw;
        pw.Bounds = bounds;
        pw.ColumnWidths = FicheListView::DefLargeCol();
        pw.HeadingIndex = 2;
        pw.RankIndex = 13; // ". . .": no rank filter
        pw.TypeSegments = {{QStringLiteral("Cl"), false}, {QStringLiteral("Pr"), false}};
        ASSERT_EQ(app.PrefsSauver(false, pw), PrefsSauvResult::Written);
    }

    // A window whose end of program is counted instead of leaving the test's event loop; over
    // session when one is given (as main() gives its own), else over a session of its own.
    WinMain &Fenetre(Session *session = nullptr)
    {
        m_win = session ? std::make_unique<WinMain>(*session) : std::make_unique<WinMain>();
        m_win->QuitApplication = [this] { ++m_quits; };
        return *m_win;
    }

    // Starts the window and waits until its first list build has ended.
    WinMain &Demarrer()
    {
        WinMain &w = m_win ? *m_win : Fenetre();
        w.Event_Open();
        return Attendre();
    }

    // A database folder of one record per name, its preferences written, then the window started
    // until its first list build has ended.
    WinMain &DemarrerAvec(const QStringList &noms)
    {
        EcrirePrefs(Base());
        for (const QString &nom : noms)
            EcrireFiche(Base(), FicheDe(nom));
        return Demarrer();
    }

    // Waits until the work started has ended and commands are allowed again.
    WinMain &Attendre()
    {
        WinMain &w = *m_win;
        EXPECT_TRUE(QTest::qWaitFor([] { return Fncts::DrapMenu(); }, 20000));
        EXPECT_TRUE(QTest::qWaitFor([&w] { return w.Executor().Idle(); }, 20000));
        return w;
    }

    // The other windows replaced by fakes in the window's session (made at the first call for
    // that window). The buttons "✍", "€" and "⧲" follow the fakes' open states after each
    // command, as the real windows make them.
    testsupport::FenetresFactices &Factices()
    {
        if (!m_fenetres || m_fenetres->Sess() != &m_win->Sess()) {
            m_fenetres.reset();
            m_fenetres.emplace(m_win->Sess());
            m_fenetres->apres = [this](const QString &) { BoutonsSuivent(); };
        }
        return *m_fenetres;
    }
    // The buttons set from the fakes' open states (a test that opened one by its flag).
    void BoutonsSuivent()
    {
        m_win->BevButtEditFichCP->SetValue(m_fenetres->fiche.ouverte);
        m_win->BevButtChiAff->SetValue(m_fenetres->chiAff.ouverte);
        m_win->BevButtEvnt->SetValue(m_fenetres->evnts.ouverte);
    }

    int Lignes() const { return m_win->ListboxFichCP->ficheModel()->rowCount(); }

    // The number of the record of that name in the index (-1: none), and its row in the list.
    int No(const QString &nom) const
    {
        const BaseDonnees &bd = m_win->Bd();
        for (int i = 0; i < bd.Fiches.size(); ++i)
            if (bd.Fiches.at(i).CP_NomFich() == nom)
                return i;
        return -1;
    }
    int Ligne(const QString &nom) const { return m_win->ChLignListBoxCP(No(nom), false); }

    QTemporaryDir m_config;
    QTemporaryDir m_base;
    std::unique_ptr<WinMain> m_win;
    std::optional<testsupport::FenetresFactices> m_fenetres;
    int m_quits = 0;
};

} // namespace wmtest

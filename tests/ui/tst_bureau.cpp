// The desktop's opener as the program starts it. An xdg-open found on the path is watched: one
// that ends with a status other than 0 (no program registered for what it was given) is said as
// no opener at all, one that ends with 0 says nothing, one still running never holds the window
// up. Without xdg-open the message comes at once.
#include "modalhelper.h"
#include "sansbureau.h"
#include "testsupport.h"

#include "common/fncts.h"
#include "common/localisation.h"
#include "ui/bureau.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

namespace tst_bureau {

namespace {

// A stand-in for xdg-open, first on the path while it lives: it notes its argument and ends with
// the status given; told to wait, not before Finir() (or half a minute).
class FauxXdgOpen
{
public:
    FauxXdgOpen(int statut, bool attendre)
        : m_path(qgetenv("PATH"))
    {
        QFile script(m_dossier.filePath(QStringLiteral("xdg-open")));
        const QByteArray dossier = m_dossier.path().toLocal8Bit();
        QByteArray texte = "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + dossier + "/appels.log'\n";
        if (attendre)
            texte += "n=0\nwhile [ ! -e '" + dossier
                     + "/fin' ] && [ $n -lt 600 ]; do\n"
                       "    sleep 0.05; n=$((n + 1))\ndone\n";
        texte += "exit " + QByteArray::number(statut) + "\n";
        m_pret = m_dossier.isValid() && script.open(QIODevice::WriteOnly)
                 && script.write(texte) == texte.size()
                 && script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", dossier + ':' + m_path);
    }
    ~FauxXdgOpen()
    {
        Finir();
        qputenv("PATH", m_path);
    }
    FauxXdgOpen(const FauxXdgOpen &) = delete;
    FauxXdgOpen &operator=(const FauxXdgOpen &) = delete;

    bool Pret() const { return m_pret; }
    QStringList Appels() const
    {
        QFile f(m_dossier.filePath(QStringLiteral("appels.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    void Finir()
    {
        QFile f(m_dossier.filePath(QStringLiteral("fin")));
        f.open(QIODevice::WriteOnly);
    }

private:
    QTemporaryDir m_dossier;
    QByteArray m_path;
    bool m_pret = false;
};

QString Texte(const QString &t, const QString &nom)
{
    return Fncts::FracTexte(t, 1) + nom + Fncts::FracTexte(t, 2);
}

struct Demande
{
    const char *quoi;
    std::function<bool()> ouvrir;
    QString argument; // what xdg-open is given
    QString message;  // what the user is told when nothing opens it
};

class Ouvreur : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetFakeUi();
        ASSERT_TRUE(m_dossier.isValid());
        QFile f(Fichier());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void TearDown() override
    {
        // Every opener started has ended before the next test.
        EXPECT_TRUE(uitest::spinUntil([] { return ::Bureau::OuverturesEnCours() == 0; }));
        testsupport::resetFakeUi();
    }

    QString Fichier() const { return m_dossier.filePath(QStringLiteral("Acme.txt")); }

    QList<Demande> Demandes() const
    {
        const QString dossier = m_dossier.path();
        const QString fichier = Fichier();
        return {
            {"web site",
             [] { return ::Bureau::OuvrirUrl(QUrl(QStringLiteral("http://exemple.fr"))); },
             QStringLiteral("http://exemple.fr"),
             Texte(Localisation::Txt_PasDeNavigateur(), QStringLiteral("http://exemple.fr"))},
            {"e-mail",
             [] { return ::Bureau::OuvrirMailto("mailto:a%40exemple.fr,b%40exemple.fr"); },
             QStringLiteral("mailto:a%40exemple.fr,b%40exemple.fr"),
             Texte(Localisation::Txt_PasDeNavigateur(),
                   QStringLiteral("mailto:a%40exemple.fr,b%40exemple.fr"))},
            {"folder", [dossier] { return ::Bureau::OuvrirUrl(QUrl::fromLocalFile(dossier)); },
             QString::fromLatin1(QUrl::fromLocalFile(dossier).toEncoded()),
             Texte(Localisation::Txt_PasDeGestFich(), QDir::toNativeSeparators(dossier))},
            {"file", [fichier] { return ::Bureau::OuvrirFichier(fichier); },
             QString::fromLatin1(QUrl::fromLocalFile(fichier).toEncoded()),
             Texte(Localisation::Txt_PasDEditeur(), QDir::toNativeSeparators(fichier))},
        };
    }

    QTemporaryDir m_dossier;
};

// An opener that ends with a status other than 0 found no program for what it was given: the
// user is told so as when there is no opener at all; one that ends with 0 says nothing.
TEST_F(Ouvreur, AnOpenerThatFailsIsSaidAsNoOpener)
{
    for (const int statut : {4, 1, 0}) {
        for (const Demande &d : Demandes()) {
            SCOPED_TRACE(testing::Message() << d.quoi << ", xdg-open ends with " << statut);
            testsupport::resetFakeUi();
            FauxXdgOpen xdg(statut, false);
            ASSERT_TRUE(xdg.Pret());
            EXPECT_TRUE(d.ouvrir());
            ASSERT_TRUE(uitest::spinUntil([&] { return !xdg.Appels().isEmpty(); }));
            EXPECT_EQ(xdg.Appels(), QStringList{d.argument});
            ASSERT_TRUE(uitest::spinUntil([] { return ::Bureau::OuverturesEnCours() == 0; }));
            QCoreApplication::processEvents();
            EXPECT_EQ(testsupport::fakeUi().messages,
                      statut == 0 ? QStringList{} : QStringList{d.message});
        }
    }
}

// With no opener on the path, the message comes at once.
TEST_F(Ouvreur, NoOpenerIsSaidAtOnce)
{
    SansBureau sansBureau;
    for (const Demande &d : Demandes()) {
        SCOPED_TRACE(d.quoi);
        testsupport::resetFakeUi();
        EXPECT_FALSE(d.ouvrir());
        EXPECT_EQ(testsupport::fakeUi().messages, QStringList{d.message});
        EXPECT_EQ(::Bureau::OuverturesEnCours(), 0);
    }
}

// An opener that keeps running (it waits for the program it started) never holds the program
// up: the call has returned, and the answer comes when the opener ends.
TEST_F(Ouvreur, AnOpenerStillRunningHoldsNothingUp)
{
    const Demande d = Demandes().first();
    FauxXdgOpen xdg(1, true);
    ASSERT_TRUE(xdg.Pret());
    EXPECT_TRUE(d.ouvrir());
    ASSERT_TRUE(uitest::spinUntil([&] { return !xdg.Appels().isEmpty(); }));
    EXPECT_EQ(::Bureau::OuverturesEnCours(), 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
    xdg.Finir();
    ASSERT_TRUE(uitest::spinUntil([] { return !testsupport::fakeUi().messages.isEmpty(); }));
    EXPECT_EQ(testsupport::fakeUi().messages, QStringList{d.message});
    EXPECT_EQ(::Bureau::OuverturesEnCours(), 0);
}

} // namespace

} // namespace tst_bureau

#pragma once
// A fake of the main window as the other windows command it (windows/commandesprincipale.h):
// calls noted, answers in fields.

#include "windows/commandesprincipale.h"

#include <QRect>
#include <QStringList>

#include <functional>

namespace testsupport {

// The main window as the other windows command it, installed for the life of the object.
class PrincipaleFactice final : public CommandesPrincipale
{
public:
    PrincipaleFactice() { Installer(this); }
    ~PrincipaleFactice() override { Installer(nullptr); }
    PrincipaleFactice(const PrincipaleFactice &) = delete;
    PrincipaleFactice &operator=(const PrincipaleFactice &) = delete;

    QStringList appels;
    // Run after each call is noted.
    std::function<void(const QString &appel)> apres;
    int ficheSelectionnee = -1;
    int ligne = -1; // SelectionnerLigne's answer; with ligneDe, computed from the record
    std::function<int(int noFiche)> ligneDe;
    QRect place;
    bool dossierTenu = true;
    PrefsOk::Taches taches{QStringLiteral("-"), QStringLiteral("-")};

    void Noter(const QString &appel)
    {
        appels << appel;
        if (apres)
            apres(appel);
    }

    int SelectionnerLigne(int noFiche) override
    {
        Noter(QStringLiteral("SelectionnerLigne %1").arg(noFiche));
        return ligneDe ? ligneDe(noFiche) : ligne;
    }
    int FicheSelectionnee() const override { return ficheSelectionnee; }
    QList<int> fichesOuvertes; // OuvrirFiche's records, in order
    void OuvrirFiche(int noFiche) override
    {
        fichesOuvertes << noFiche;
        Noter(QStringLiteral("OuvrirFiche %1").arg(noFiche));
    }
    void AvantPlan() override { Noter(QStringLiteral("AvantPlan")); }
    QRect Place() const override { return place; }
    void BarreMenus(QMainWindow &) override {}
    bool TenirDossier(const QString &dossier) override
    {
        Noter(QStringLiteral("TenirDossier ") + dossier);
        return dossierTenu;
    }
    void LancerTaches(const PrefsOk::Taches &t) override
    {
        taches = t;
        Noter(QStringLiteral("LancerTaches"));
    }
};

} // namespace testsupport

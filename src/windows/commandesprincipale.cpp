#include "windows/commandesprincipale.h"

namespace {

class PrincipaleAbsente final : public CommandesPrincipale
{
public:
    int SelectionnerLigne(int) override { return -1; }
    int FicheSelectionnee() const override { return -1; }
    void OuvrirFiche(int) override {}
    void AvantPlan() override {}
    QRect Place() const override { return {}; }
    void BarreMenus(QMainWindow &) override {}
    bool TenirDossier(const QString &) override { return true; }
    void LancerTaches(const PrefsOk::Taches &) override {}
};

PrincipaleAbsente s_absente;
CommandesPrincipale *s_installee = &s_absente;

} // namespace

CommandesPrincipale &CommandesPrincipale::Installee()
{
    return *s_installee;
}

bool CommandesPrincipale::EstInstallee()
{
    return s_installee != &s_absente;
}

void CommandesPrincipale::Installer(CommandesPrincipale *p)
{
    s_installee = p ? p : &s_absente;
}

/*
 * Supplies the windows an AutresFenetres starts with, which are never open. Absente adds to any
 * window's command interface a closed window's answers: Ouverte() false, and a beep for the closes
 * and comings forward a user asks for, while a close without question does nothing. Each window
 * kind adds the same to its own commands. One static instance per kind is shared, and the record
 * one serves both the record commands and the web-site input.
 */
#include "session/autresfenetres.h"

#include "common/fncts.h"

namespace {

// A window that is not there: the user's commands to it are refused with a beep.
template<class Commandes>
class Absente : public Commandes
{
public:
    bool Ouverte() const override { return false; }
    void Fermer() override { Fncts::Beep(); }
    void FermerSansQuestion() override {}
    void AvantPlan() override { Fncts::Beep(); }
};

class FicheAbsente final : public Absente<CommandesFiche>, public SaisieFiche
{
public:
    void Ouvrir(int, int, int) override { Fncts::Beep(); }
    // False: the user never chose to stay, so a caller goes on replacing the record.
    bool Stocker() override { return false; }
    QString NomSaisi() const override { return {}; }
    QString SiteWeb() const override { return {}; }
    void RemplirSiteWeb(const QString &) override {}
};

class ChiAffAbsente final : public Absente<CommandesChiAff>
{
public:
    void Ouvrir(int, bool) override { Fncts::Beep(); }
    void Stocker() override {}
};

class EvntsAbsente final : public Absente<CommandesEvnts>
{
public:
    void Ouvrir() override { Fncts::Beep(); }
    void AjouterEvnt(int) override { Fncts::Beep(); }
};

class InfosAbsente final : public CommandesInfos
{
public:
    void Montrer() override {}
};

// Stateless: one of each serves every session.
FicheAbsente s_fiche;
ChiAffAbsente s_chiAff;
EvntsAbsente s_evnts;
InfosAbsente s_infos;

} // namespace

AutresFenetres::AutresFenetres()
    : fiche(&s_fiche),
      saisieFiche(&s_fiche),
      chiAff(&s_chiAff),
      evnts(&s_evnts),
      infos(&s_infos)
{}

/*
 * Keeps the installed CommandesPrincipale in a file-level pointer, which starts at a do-nothing
 * PrincipaleAbsente and returns to it when null is installed.
 */
#include "windows/commandesprincipale.h"

namespace {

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

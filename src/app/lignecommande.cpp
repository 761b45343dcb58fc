#include "app/lignecommande.h"

#include "app/appshell.h"
#include "common/localisation.h"

#include <cstdio>
#include <cstring>

namespace {

// Writes text and a line end on standard output: 0 when it was written whole, else 1.
int Ecrire(const QString &texte)
{
    const QByteArray octets = texte.toUtf8() + '\n';
    const bool ecrit =
        std::fwrite(octets.constData(), 1, size_t(octets.size()), stdout) == size_t(octets.size())
        && std::fflush(stdout) == 0;
    return ecrit ? 0 : 1;
}

} // namespace

std::optional<int> OptionsLigneCommande(int argc, const char *const argv[])
{
    for (int i = 1; i < argc && argv[i]; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0)
            return Ecrire(Localisation::Txt_Utilisation());
        if (std::strcmp(argv[i], "--version") == 0)
            return Ecrire(QStringLiteral("Quellora ") + AppShell::ShortVersion());
    }
    return std::nullopt;
}

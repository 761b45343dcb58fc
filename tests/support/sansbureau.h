#pragma once
// A desktop where no program takes an address, a folder or a file: while it lives, the program
// finds no opener on the path (xdg-open, a browser) and none named by the environment, so that
// QDesktopServices::openUrl fails for every scheme no handler of the test takes.

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

class SansBureau
{
public:
    SansBureau()
    {
        Retenir("PATH");
        qputenv("PATH", m_vide.path().toLocal8Bit());
        for (const char *v : {"BROWSER", "DEFAULT_BROWSER"}) {
            Retenir(v);
            qunsetenv(v);
        }
    }
    ~SansBureau()
    {
        for (const auto &[nom, valeur] : m_retenues) {
            if (valeur)
                qputenv(nom, *valeur);
            else
                qunsetenv(nom);
        }
    }
    SansBureau(const SansBureau &) = delete;
    SansBureau &operator=(const SansBureau &) = delete;

private:
    void Retenir(const char *nom)
    {
        m_retenues.emplace_back(nom, qEnvironmentVariableIsSet(nom)
                                         ? std::optional<QByteArray>(qgetenv(nom))
                                         : std::nullopt);
    }

    QTemporaryDir m_vide;
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_retenues;
};

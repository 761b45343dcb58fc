#pragma once
// Dialogs, messages, beeps and sounds sent to silent stand-ins for the benchmarks that drive the
// real windows: every dialog gets the same answer, and what was asked is counted (the first one
// printed), so that a surprise question is seen in the figures.

#include "common/fncts.h"

#include <cstdio>

namespace benchmain {

inline void InstallSilentUi(int *compte, int reponse)
{
    Fncts::UiHooks h;
    h.dialogBox = [compte, reponse](const Fncts::DialogRequest &r) {
        if ((*compte)++ == 0)
            std::fprintf(stderr, "dialog: %s\n", qPrintable(r.message));
        return reponse;
    };
    h.plainMessage = [compte](const QString &m) {
        if ((*compte)++ == 0)
            std::fprintf(stderr, "message: %s\n", qPrintable(m));
    };
    h.beep = [] {};
    h.playSound = [](const QString &, bool) {};
    Fncts::SetUiHooks(std::move(h));
}

} // namespace benchmain

#pragma once
// Dialogs, messages, beeps and sounds sent to silent stand-ins for the benchmarks that drive the
// real windows: every dialog gets the same answer, and what was asked is counted (the first one
// printed), so that a surprise question is seen in the figures.

#include "common/fncts.h"

#include <cstdio>
#include <functional>

namespace benchmain {

// repondu, when given, is called as each dialog is answered (a stall measured from the answer
// on starts there).
inline void InstallSilentUi(int *compte, int reponse, std::function<void()> repondu = {})
{
    Fncts::UiHooks h;
    h.dialogBox = [compte, reponse, repondu](const Fncts::DialogRequest &r) {
        if ((*compte)++ == 0)
            std::fprintf(stderr, "dialog: %s\n", qPrintable(r.message));
        if (repondu)
            repondu();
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

#include "recordwindow/separfenetres.h"

#include "common/fncts.h"

#include <algorithm>

namespace RecordWindow {

SepMove SeparFenetres(const SepTops &tops, int h, int deltaY, QStringView ceSep)
{
    const int A = tops.A, B = tops.B, C = tops.C;
    int dA = 0, dB = 0, dC = 0;
    if (ceSep == u"SepA") {
        dA = deltaY;
    } else if (ceSep == u"SepB") {
        dB = deltaY;
    } else if (ceSep == u"SepC") {
        dC = deltaY;
    } else {
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, SeparFenetres\n"
                                     "Which case ?  CeSep = '")
                      + ceSep.toString() + u'\'');
    }

    if (deltaY < 0) {
        // Upwards, from the bottom splitter to the top one.
        dC = std::max(dC, kSepCMin - C);
        dB += std::min(0, (C + dC) - (B + kDistBC));
        dB = std::max(dB, kSepBMin - B);
        dA += std::min(0, (B + dB) - (A + kDistAB));
        dA = std::max(dA, kSepAMin - A);
    } else {
        // Downwards, from the top splitter to the bottom one.
        dA = std::min(dA, (h - kSepABas) - A);
        dB += std::max(0, (A + dA) - (B - kDistAB));
        dB = std::min(dB, (h - kSepBBas) - B);
        dC += std::max(0, (B + dB) - (C - kDistBC));
        dC = std::min(dC, (h - kSepCBas) - C);
    }
    return SepMove{SepTops{A + dA, B + dB, C + dC}, dA, dB, dC};
}

PaneHeights HauteursPanneaux(const SepTops &tops, int h)
{
    // From the layout: the establishments list begins at 148 and ends 6 above A; each pane's list
    // or area begins 32 below its splitter and ends 6 above the next one; the reports area ends
    // 21 above the window's bottom.
    return PaneHeights{tops.A - 142, tops.B - tops.A - 26, tops.C - tops.B - 26, h - tops.C - 53};
}

SepTops SepOuverture(int savedA, int savedB, int savedC, int h)
{
    SepTops t;
    t = SeparFenetres(t, h, savedC - t.C, u"SepC").tops;
    t = SeparFenetres(t, h, savedB - t.B, u"SepB").tops;
    t = SeparFenetres(t, h, savedA - t.A, u"SepA").tops;
    return t;
}

SepMove SepRedim(const SepTops &tops, int h, bool *needed)
{
    const int delta = (h - kSepCBas) - tops.C;
    if (needed)
        *needed = delta < 0;
    if (delta >= 0)
        return SepMove{tops, 0, 0, 0};
    return SeparFenetres(tops, h, delta, u"SepC");
}

} // namespace RecordWindow

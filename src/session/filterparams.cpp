#include "filterparams.h"

#include <algorithm>

namespace Recherche {

namespace {

const QChar kBlank = QLatin1Char(' ');
const QChar kQuote = QLatin1Char('"');
const QString kStar = QStringLiteral("★");

bool isWildcard(QChar c)
{
    return c == QLatin1Char('*') || c == QLatin1Char('%');
}

// The ranks from..to, each a digit and a star, one blank between them.
QString rankRange(int from, int to)
{
    QStringList ranks;
    for (int s = from; s <= to; ++s)
        ranks.append(QString::number(s) + kStar);
    return ranks.join(kBlank);
}

// Wildcard search: a "*" or "%" at an end frees that end, anything else ties it to a word
// boundary (a blank, since the searched text puts a blank around every value). Only the first and
// the last character are looked at, once each; a wildcard elsewhere is an ordinary character.
QString anchorWildcards(QString t)
{
    if (!t.isEmpty() && isWildcard(t.front()))
        t.remove(0, 1);
    else
        t.prepend(kBlank);
    if (!t.isEmpty() && isWildcard(t.back()))
        t.chop(1);
    else
        t.append(kBlank);
    return t;
}

// Quote search: the text is found anywhere, and a double quote at an end ties that end to a word
// boundary.
QString anchorQuotes(QString t)
{
    if (!t.isEmpty() && t.front() == kQuote)
        t[0] = kBlank;
    if (!t.isEmpty() && t.back() == kQuote)
        t[t.size() - 1] = kBlank;
    return t;
}

QString withoutLineEnds(const QString &t)
{
    QString r = t;
    r.remove(QLatin1Char('\r'));
    r.remove(QLatin1Char('\n'));
    return r;
}

} // namespace

const QStringList &RangRowTexts()
{
    static const QStringList rows = {
        QStringLiteral("≤4★"), QStringLiteral("≤3★"),   QStringLiteral("≤2★"),
        QStringLiteral("5★"),  QStringLiteral("4★"),    QStringLiteral("3★"),
        QStringLiteral("2★"),  QStringLiteral("1★"),    QStringLiteral("≥4★"),
        QStringLiteral("≥3★"), QStringLiteral("≥2★"),   QStringLiteral("≥1★"),
        QStringLiteral("--"),  QStringLiteral(". . ."),
    };
    return rows;
}

QString RangFilterText(const QString &rowText)
{
    if (rowText == RangRowTexts().at(RangRowNone) || rowText.trimmed().isEmpty())
        return {};
    const QChar first = rowText.front();
    if (first == QChar(0x2265) || first == QChar(0x2264)) { // "≥" or "≤"
        // A rank outside 1..5 cannot come from the pop-up's fixed rows; keep it in range so that
        // the filter stays a list of real ranks.
        const int d = rowText.size() > 1 ? std::clamp(rowText.at(1).digitValue(), 1, 5) : 1;
        return first == QChar(0x2265) ? rankRange(d, 5) : rankRange(1, d);
    }
    return rowText.trimmed();
}

bool Params::textActive() const
{
    for (QChar c : ThrPt2)
        if (c != kBlank)
            return true;
    return false;
}

Result InitRecherche(const Controls &in)
{
    Result r;
    Params &p = r.params;

    bool anyField = false;
    for (int k = 0; k < NbChamps; ++k) {
        p.ThrPdT[k] = in.champs[k];
        anyField = anyField || in.champs[k];
    }

    r.cleanedSearchText = withoutLineEnds(in.searchText);
    r.searchTextChanged = r.cleanedSearchText != in.searchText;
    p.ThrPt2 = r.cleanedSearchText;

    if (anyField)
        p.ThrPt2 = in.filtrChJocker ? anchorWildcards(p.ThrPt2) : anchorQuotes(p.ThrPt2);
    else if (!p.ThrPt2.isEmpty()) {
        // The text has nowhere to be searched: it is dropped from this build only, the other
        // filters still apply, and the field keeps what was typed.
        r.notice = Notice::ChpsRechPasUtil;
        p.ThrPt2.clear();
    }

    // Types: the loop follows the record types; a segment that does not exist is not selected.
    const qsizetype n = in.diffTypes.size() - 1;
    const qsizetype m = in.segTitles.size() - 1;
    if (n != m)
        r.internalErrors.append(
            QStringLiteral("Error ! Please contact the authors, InitRecherche\n")
            + QString::number(n) + QStringLiteral(" ≠ ") + QString::number(m));
    for (qsizetype j = 0; j <= n; ++j) {
        if (j < in.segTitles.size() && j < in.segSelected.size() && in.segSelected.at(j))
            p.ThrPtT[0] += in.segTitles.at(j);
    }

    p.ThrPtT[1] = RangFilterText(in.rangRowText);
    p.ThrPtT[2] = in.marqueRow == 0 ? QString() : in.marqueRowText;

    r.active = p.anyActive();
    return r;
}

} // namespace Recherche

/*
 * Converts a record's visit reports between the stored reports text and two parallel lists of
 * dates and texts. CreerTabRapp splits the text at each separator line. CreerTxtRapp writes the
 * lists back and finds the report a character position falls in. TriRapDate reorders both lists
 * together, newest first. TexteRapportValide and DateRapport prepare a report's text and date
 * before they enter the lists.
 */
#include "store/rapports.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/textclean.h"

#include <algorithm>
#include <numeric>

namespace Store {

namespace {
constexpr QStringView kSepRapp = u"--------------------------------------------------"; // 50 "-"
} // namespace

int CreerTabRapp(QStringView texte, PosJMA pos, const DateHeure &maintenant,
                 QList<DateHeure> &dates, QStringList &texts, int *nbIllisibles)
{
    // Only an empty text gives no report; any other text gives at least one, even with no
    // separator in it.
    if (texte.isEmpty())
        return -1;
    int last = -1;
    qsizetype from = 0;
    while (true) {
        // With no separator left, p is -1, the block runs to the text's end, and the loop stops
        // after it.
        const qsizetype p = texte.indexOf(kSepRapp, from);
        QStringView bloc = texte.sliced(from, (p < 0 ? texte.size() : p) - from);
        const qsizetype tab = bloc.indexOf(u'\t');
        if (tab >= 0)
            bloc = bloc.sliced(tab + 1);
        const qsizetype cr = bloc.indexOf(u'\r');
        const QStringView dateTxt = cr < 0 ? bloc : bloc.first(cr);
        QStringView txt = cr < 0 ? QStringView() : bloc.sliced(cr + 1);
        while (txt.endsWith(u'\r'))
            txt.chop(1);
        DateHeure d = GetDateheure(dateTxt, pos, true);
        if (d.isNull()) {
            d = maintenant;
            if (nbIllisibles)
                ++*nbIllisibles;
        }
        dates.append(d);
        texts.append(txt.toString());
        last = int(texts.size()) - 1;
        if (p < 0)
            break;
        // Only the 50 dashes are skipped, so the CR written after them starts the next block; it
        // goes with everything before that block's first TAB.
        from = p + kSepRapp.size();
    }
    return last;
}

QString CreerTxtRapp(const QList<DateHeure> &dates, const QStringList &texts, int pos, int last,
                     int noFormDate, int *noRapp)
{
    const int lastTxt = int(texts.size()) - 1;
    const int lastDate = int(dates.size()) - 1;
    if (last != lastTxt || last != lastDate) {
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, CreerTxtRapp\n\n"
                                     "They should be equal :\nFin_iNbre = %1\n"
                                     "UBound(RappVisDate) = %2\nUBound(RappVisText) = %3")
                          .arg(last)
                          .arg(lastDate)
                          .arg(lastTxt));
        last = std::min({last, lastTxt, lastDate});
    }
    int choisi = -1;
    QString out;
    for (int i = 0; i <= last; ++i) {
        if (i > 0) {
            out += kSepRapp;
            out += u'\r';
        }
        out += u'\t';
        out += DateHeureToTxt(dates.at(i), noFormDate, 2);
        out += u'\r';
        out += texts.at(i);
        out += u'\r';
        // The length is tested after each whole report, so a position inside report i chooses i;
        // for example, if report 0 ends at 30 characters, pos 25 picks report 0 and pos 31 picks
        // the first later report whose end reaches 31.
        if (choisi < 0 && out.size() >= pos)
            choisi = i;
    }
    if (choisi < 0) {
        if (pos >= -1)
            Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, CreerTxtRapp\n\n"
                                         "NoRapp = -1\nFin_iNbre = %1")
                              .arg(last));
        choisi = last;
    }
    if (noRapp)
        *noRapp = choisi;
    return out;
}

void TriRapDate(QList<DateHeure> &dates, QStringList &texts, int last)
{
    last = std::min({last, int(dates.size()) - 1, int(texts.size()) - 1});
    if (last < 1)
        return;
    // Sorting indices keeps each text with its date, stable_sort leaves equal dates in their
    // order, and only positions 0 to last are written back, so entries after last stay where they
    // were.
    QList<int> ordre(last + 1);
    std::iota(ordre.begin(), ordre.end(), 0);
    std::stable_sort(ordre.begin(), ordre.end(),
                     [&](int a, int b) { return dates.at(a) > dates.at(b); });
    QList<DateHeure> d;
    QStringList t;
    d.reserve(last + 1);
    t.reserve(last + 1);
    for (int i : ordre) {
        d.append(dates.at(i));
        t.append(texts.at(i));
    }
    for (int i = 0; i <= last; ++i) {
        dates[i] = d.at(i);
        texts[i] = t.at(i);
    }
}

QString TexteRapportValide(const QString &typed)
{
    const QString t =
        theApp().PurgeSep(Fncts::NormLineEnds(typed, QStringLiteral("\r")), true, true);
    return Fncts::PurgDerCar(t, QStringLiteral("\r\t "));
}

DateHeure DateRapport(const DateHeure &d)
{
    if (d.isNull())
        return d;
    // The QTime is built from hour and minute alone, so milliseconds are dropped along with the
    // seconds.
    return DateHeure(d.date, QTime(d.time.hour(), d.time.minute(), 0));
}

} // namespace Store

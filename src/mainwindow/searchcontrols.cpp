/*
 * Makes the search block's controls, puts each at the place WinMainLayout::Placements gives under
 * its objectName, and holds the block's logic over them. SearchControls keeps a reference to the
 * settings: DiffTypes decides how many type segments there are, both when they are made and when
 * they are reset. The filter button, or Return in the search field, goes through ActButtFiltr,
 * which asks either for a stop or for a build. InitRecherche turns a snapshot of the controls into
 * filter parameters and shows what follows from them. writePrefs and applyPrefs save the block's
 * state and restore part of it.
 */
#include "searchcontrols.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/prefs.h"
#include "mainwindow/mainlayout.h"
#include "mainwindow/segctrl.h"
#include "ui/menuvariantes.h"
#include "ui/modalblock.h"
#include "ui/polices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The base brand "⊂  ⊃" is told apart by the two blanks after its first character.
bool isBaseBrand(const QString &name)
{
    // The size test comes before at(1) and at(2), so any name shorter than three characters, such
    // as "A", is never taken for the base brand.
    return name.size() >= 3 && name.at(1) == QLatin1Char(' ') && name.at(2) == QLatin1Char(' ');
}

QString mismatch(const char *place, qsizetype a, qsizetype b)
{
    // Gives the caller's place name, then on a new line the two counts that should have matched,
    // such as "FaireSegCtrlChType\n4 ≠ 5".
    return QStringLiteral("Error ! Please contact the authors, ") + QLatin1String(place)
           + QLatin1Char('\n') + QString::number(a) + QStringLiteral(" ≠ ") + QString::number(b);
}

} // namespace

SearchControls::SearchControls(const AppSettings &settings, const SearchBlockWidgets &controls,
                               QObject *parent)
    : QObject(parent),
      TextFieldCherch(controls.TextFieldCherch),
      BevButtInitFiltr(controls.BevButtInitFiltr),
      ChBoxRech(controls.ChBoxRech),
      PopMenuChRang(controls.PopMenuChRang),
      SegCtrlChType(controls.SegCtrlChType),
      PopMenuMarques(controls.PopMenuMarques),
      PushButtFiltr(controls.PushButtFiltr),
      m_settings(settings)
{
    // A named object, so it can be looked up among the window's children.
    setObjectName(QStringLiteral("SearchControls"));
    // Behind a box of the program a press (a screen reader's) only beeps.
    connect(PushButtFiltr, &QPushButton::clicked, this, [this] {
        if (!Ui::RefusedByBox(PushButtFiltr))
            ActButtFiltr();
    });
    // Return and Enter in the search field start the filter and never reach the field.
    connect(TextFieldCherch, &QLineEdit::returnPressed, this, &SearchControls::ActButtFiltr);
    connect(BevButtInitFiltr, &ModifierButton::Action, this, [this](Qt::KeyboardModifiers m) {
        // Shift or Control clears the boxes and Alt clears the filters. Shift+Alt, the "Init tout"
        // menu variant, therefore clears the text, the boxes and the filters.
        InitButtFiltr(m & (Qt::ShiftModifier | Qt::ControlModifier), m & Qt::AltModifier);
    });
}

void SearchControls::FaireSegCtrlChType(const QString &selected)
{
    const QStringList wanted = selected.split(QLatin1Char('\t'));
    const QStringList &types = m_settings.DiffTypes;
    // last is one less than the number of types. Segments are removed or added one at a time until
    // the control's last index is last.
    const int last = int(types.size()) - 1;
    while (SegCtrlChType->lastSegmentIndex() > last)
        SegCtrlChType->removeLastSegment();
    while (SegCtrlChType->lastSegmentIndex() < last)
        SegCtrlChType->appendSegment();
    // When the counts still differ, both are reported, and the loop below still runs over every
    // type.
    if (SegCtrlChType->lastSegmentIndex() != last)
        Fncts::MsgBox(mismatch("FaireSegCtrlChType", last, SegCtrlChType->lastSegmentIndex()));
    // The width is shared out by integer division, minus 2 per segment: a control 300 wide with 5
    // types gives 300/5−2 = 58 each. With no types the width is 0 and the loop does not run.
    const int width = last >= 0 ? SegCtrlChType->width() / (last + 1) - 2 : 0;
    for (int i = 0; i <= last; ++i) {
        // A segment is selected when its type code is among the TAB-separated codes, in any letter
        // case; codes in selected that match no type are ignored.
        SegCtrlChType->setSegmentSelected(i, wanted.contains(types.at(i), Qt::CaseInsensitive));
        SegCtrlChType->setSegmentTitle(i, types.at(i));
        SegCtrlChType->setSegmentWidth(i, width);
    }
}

void SearchControls::FairePopMarques(const QStringList &tabMarques, const QStringList &tabMarqFich,
                                     const QString &selected)
{
    // The counts are only reported. The menu is then filled from tabMarques alone, and the counts
    // are shown as last indexes (size − 1).
    if (tabMarques.size() != tabMarqFich.size())
        Fncts::MsgBox(
            QStringLiteral("Please contact the authors.\nFairePopMarques\n"
                           "They should have same count of items :\nUBound(TabMarques) = ")
            + QString::number(tabMarques.size() - 1) + QStringLiteral("\n UBound(TabMarqFich) = ")
            + QString::number(tabMarqFich.size() - 1));
    PopMenuMarques->clear();
    PopMenuMarques->addItem(Localisation::Txt_TtesMarques());
    // Row 0, "Toutes marques", stays chosen when selected is empty or matches no brand. When
    // several brands match selected apart from letter case, the last one wins, because chosen is
    // overwritten.
    int chosen = 0;
    for (const QString &m : tabMarques) {
        // Because the base brand is skipped, a menu row does not equal the brand's index in
        // tabMarques plus one once the base brand has come before it.
        if (isBaseBrand(m))
            continue;
        PopMenuMarques->addItem(m);
        if (!selected.isEmpty() && m.compare(selected, Qt::CaseInsensitive) == 0)
            chosen = PopMenuMarques->count() - 1;
    }
    PopMenuMarques->setCurrentIndex(chosen);
}

void SearchControls::InitButtFiltr(bool clearBoxes, bool clearFilters)
{
    // The search text is always emptied, whatever the modifiers.
    TextFieldCherch->clear();
    if (clearBoxes)
        for (CheckBoxRech *b : ChBoxRech)
            b->setChecked(false);
    if (clearFilters) {
        const int last = int(m_settings.DiffTypes.size()) - 1;
        // The same count check as FaireSegCtrlChType; it reports, then every index from 0 to last
        // is deselected.
        if (last != SegCtrlChType->lastSegmentIndex())
            Fncts::MsgBox(mismatch("BevButtInitCherch", last, SegCtrlChType->lastSegmentIndex()));
        for (int i = 0; i <= last; ++i)
            SegCtrlChType->setSegmentSelected(i, false);
        // RangRowNone is the row the rank pop-up starts on in CreateSearchBlock.
        PopMenuChRang->setCurrentIndex(Recherche::RangRowNone);
        PopMenuMarques->setCurrentIndex(0);
    }
}

void SearchControls::ActButtFiltr()
{
    // A running job comes first: while one runs, the button only stops it, whatever DrapMenu
    // answers.
    if (Fncts::JobRunning()) {
        // A stop request; a second press while the job winds down changes nothing.
        if (Fncts::ArretUrg.load())
            return;
        Fncts::ArretUrg = true;
        if (m_settings.Sfx)
            Fncts::PlayT(QStringLiteral("Zoum"), true);
        Q_EMIT stopRequested();
        return;
    }
    if (Fncts::DrapMenu()) {
        Q_EMIT buildRequested();
        return;
    }
    // Reached only when no job runs and commands are not allowed, a state the button is not meant
    // to be pressed in.
    Fncts::Beep();
    Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, PushButtFiltr\n"
                                 "ProcessEnCours and DrapMenu are False at the same time !"));
}

Recherche::Controls SearchControls::controls() const
{
    // A snapshot of the values: segTitles and segSelected are filled in step, so index i of each
    // describes segment i. marqueRow 0 means all brands.
    Recherche::Controls c;
    c.searchText = TextFieldCherch->text();
    for (int k = 0; k < Recherche::NbChamps; ++k)
        c.champs[k] = ChBoxRech[k]->isChecked();
    for (int i = 0; i < SegCtrlChType->segmentCount(); ++i) {
        c.segTitles.append(SegCtrlChType->segmentTitle(i));
        c.segSelected.append(SegCtrlChType->isSegmentSelected(i));
    }
    c.rangRowText = PopMenuChRang->currentText();
    c.marqueRow = PopMenuMarques->currentIndex();
    c.marqueRowText = PopMenuMarques->currentText();
    c.filtrChJocker = m_settings.FiltrChJocker;
    c.diffTypes = m_settings.DiffTypes;
    return c;
}

Recherche::Result SearchControls::InitRecherche()
{
    Recherche::Result r = Recherche::InitRecherche(controls());
    // The field shows the cleaned text before any notice appears. A notice or error does not stop
    // r from being returned.
    if (r.searchTextChanged)
        TextFieldCherch->setText(r.cleanedSearchText);
    if (r.notice == Recherche::Notice::ChpsRechPasUtil) {
        Fncts::Beep();
        Fncts::MyDialogBox(Localisation::Txt_ChpsRechPasUtil(), QString(), Localisation::Btn_Ok());
    }
    for (const QString &msg : r.internalErrors)
        Fncts::MsgBox(msg);
    // Only ever switched to "Arrêter" here; putting "Filtrer" back is left to the callers of
    // setStopCaption.
    if (r.active)
        setStopCaption(true);
    return r;
}

void SearchControls::setStopCaption(bool stop)
{
    PushButtFiltr->setText(stop ? Localisation::Btn_Arreter() : Localisation::Btn_Filtrer());
}

QString SearchControls::selectedTypesText() const
{
    QStringList codes;
    for (int i = 0; i < SegCtrlChType->segmentCount(); ++i)
        if (SegCtrlChType->isSegmentSelected(i))
            codes.append(SegCtrlChType->segmentTitle(i));
    // The same TAB-separated form that FaireSegCtrlChType reads. Segments "A", "B" and "C" with A
    // and C selected give "A\tC", which selects A and C again.
    return codes.join(QLatin1Char('\t'));
}

QString SearchControls::selectedBrand() const
{
    // Row 0 is "Toutes marques" and gives an empty string, the value FairePopMarques treats as no
    // brand chosen.
    return PopMenuMarques->currentIndex() > 0 ? PopMenuMarques->currentText() : QString();
}

// ---- the search block ---------------------------------------------------------------------------

void SearchControls::writePrefs(PrefsWinMain &p) const
{
    p.RankCount = PopMenuChRang->count();
    p.SearchText = TextFieldCherch->text();
    // Only the boxes present in both the controls and the preferences are copied, so lists of
    // different lengths never overrun.
    for (int k = 0; k < int(ChBoxRech.size()) && k < int(p.SearchBoxes.size()); ++k)
        p.SearchBoxes[k] = ChBoxRech[k]->isChecked();
    p.RankIndex = PopMenuChRang->currentIndex();
    // The segments are written afresh each time, so a smaller set of types leaves no stale
    // entries.
    p.TypeSegments.clear();
    for (int i = 0; i < SegCtrlChType->segmentCount(); ++i)
        p.TypeSegments.append(
            {SegCtrlChType->segmentTitle(i), SegCtrlChType->isSegmentSelected(i)});
    p.BrandIndex = PopMenuMarques->currentIndex();
    p.BrandText = PopMenuMarques->currentText();
}

void SearchControls::applyPrefs(const PrefsWinMain &p)
{
    TextFieldCherch->setText(p.SearchText);
    for (int k = 0; k < int(ChBoxRech.size()) && k < int(p.SearchBoxes.size()); ++k)
        ChBoxRech[k]->setChecked(p.SearchBoxes[k]);
    // A saved rank row the pop-up does not have, such as one from a longer row list, is ignored
    // and the present rank stays.
    if (p.RankIndex >= 0 && p.RankIndex < PopMenuChRang->count())
        PopMenuChRang->setCurrentIndex(p.RankIndex);
}

QList<QWidget *> SearchControls::tabOrder() const
{
    QList<QWidget *> ordre = {TextFieldCherch, BevButtInitFiltr};
    for (int k : {0, 1, 2, 3})
        ordre.append(ChBoxRech[k]);
    ordre << PopMenuChRang << PushButtFiltr;
    for (int k : {4, 5, 6, 7})
        ordre.append(ChBoxRech[k]);
    ordre << PopMenuMarques;
    // Each segment is its own widget in the order, so Tab moves from segment to segment.
    for (int i = 0; i < SegCtrlChType->segmentCount(); ++i)
        ordre.append(SegCtrlChType->segment(i));
    // Box 9 comes before box 8 because it stands to its left on the same row: in Placements,
    // ChBoxRech9 is at x 408 and ChBoxRech8 at x 520, both at y 359.
    ordre << ChBoxRech[9] << ChBoxRech[8];
    return ordre;
}

namespace {

// Width of each placeholder type segment, before the record types are known.
constexpr int kPlaceholderSegWidth = 41;

// Captions of the ten boxes, in field order.
QString boxCaption(int k)
{
    using namespace Localisation;
    switch (k) {
    case Recherche::ChEtabliss:
        return ChBoxRchEtabliss();
    case Recherche::ChCodePost:
        return ChBoxRchCodePost();
    case Recherche::ChVille:
        return ChBoxRchVille();
    case Recherche::ChPays:
        return ChBoxRchPays();
    case Recherche::ChNomPers:
        return ChBoxRchNomPers();
    case Recherche::ChPrenomPers:
        return ChBoxRchPrenomPers();
    case Recherche::ChNotes:
        return ChBoxRchNotes();
    case Recherche::ChRapports:
        return ChBoxRchRapports();
    case Recherche::ChCodeClient:
        return ChBoxRchCodeClient();
    // ChAutres and any index not listed above get the "Autres" caption.
    default:
        return ChBoxRchAutres();
    }
}

} // namespace

void CheckBoxRech::nextCheckState()
{
    // A refused click never reaches QCheckBox::nextCheckState, so the box keeps its state.
    if (!Ui::RefusedByBox(this))
        QCheckBox::nextCheckState();
}

CheckBoxRech::CheckBoxRech(int index, QWidget *parent)
    : QCheckBox(boxCaption(index), parent),
      m_index(index)
{
    // The name must match the "ChBoxRech" entries of Placements, or CreateSearchBlock finds no
    // place for the box.
    setObjectName(QStringLiteral("ChBoxRech%1").arg(index));
    setProperty("index", index);
    setFixedWidth(index == Recherche::ChCodeClient ? 120 : 100);
    if (index == Recherche::ChAutres)
        setToolTip(Localisation::ChBoxRchAutres_HT());
}

SearchBlockWidgets CreateSearchBlock(QWidget *parent)
{
    SearchBlockWidgets b;

    b.TextFieldCherch = new QLineEdit(parent);
    b.TextFieldCherch->setObjectName(QStringLiteral("TextFieldCherch"));
    b.TextFieldCherch->setAccessibleName(Localisation::Acc_TextFieldCherch());
    b.TextFieldCherch->setMinimumWidth(60);

    b.BevButtInitFiltr = new ModifierButton(QStringLiteral("X"), parent);
    b.BevButtInitFiltr->setObjectName(QStringLiteral("BevButtInitFiltr"));
    b.BevButtInitFiltr->setAccessibleName(Localisation::Acc_BevButtInitFiltr());
    b.BevButtInitFiltr->setToolTip(Ui::AvecMenuVariantes(Localisation::Btn_InitCherch_HT()));
    // Each menu variant carries the modifiers that the Action signal hands to InitButtFiltr, as
    // mapped in the constructor.
    Ui::MenuVariantes(b.BevButtInitFiltr,
                      {{Localisation::Var_InitCherch(), {}},
                       {Localisation::Var_InitCases(), Qt::ShiftModifier},
                       {Localisation::Var_InitPopups(), Qt::AltModifier},
                       {Localisation::Var_InitTout(), Qt::ShiftModifier | Qt::AltModifier}});
    Ui::TaillePolice(b.BevButtInitFiltr, 9);

    b.PushButtFiltr = new QPushButton(Localisation::Btn_Filtrer(), parent);
    b.PushButtFiltr->setObjectName(QStringLiteral("PushButtFiltr"));
    // Neither default nor auto-default, so Return is not taken by the button; the search field's
    // returnPressed starts the filter instead.
    b.PushButtFiltr->setAutoDefault(false);
    b.PushButtFiltr->setDefault(false);
    b.PushButtFiltr->setMinimumWidth(80);

    b.PopMenuChRang = new QComboBox(parent);
    b.PopMenuChRang->setObjectName(QStringLiteral("PopMenuChRang"));
    b.PopMenuChRang->setAccessibleName(Localisation::Acc_PopMenuChRang());
    b.PopMenuChRang->addItems(Recherche::RangRowTexts());
    b.PopMenuChRang->setCurrentIndex(Recherche::RangRowNone);
    b.PopMenuChRang->setMinimumWidth(60);

    // The segments share out the control's width once the record types are known
    // (SearchControls::FaireSegCtrlChType).
    b.SegCtrlChType = new SegCtrl(parent);
    b.SegCtrlChType->setObjectName(QStringLiteral("SegCtrlChType"));
    b.SegCtrlChType->setAccessibleName(Localisation::Acc_SegCtrlChType());
    // Five placeholder segments, each 41 wide (205 in all, against the designed 206), stand in
    // until FaireSegCtrlChType rebuilds them from DiffTypes.
    for (const char *t : {"Aaa", "Bbb", "Ccc", "Ddd", "Eee"})
        b.SegCtrlChType->appendSegment(QString::fromLatin1(t), kPlaceholderSegWidth);

    b.PopMenuMarques = new QComboBox(parent);
    b.PopMenuMarques->setObjectName(QStringLiteral("PopMenuMarques"));
    b.PopMenuMarques->setAccessibleName(Localisation::Acc_PopMenuMarques());
    // The same first row that FairePopMarques always puts back.
    b.PopMenuMarques->addItem(Localisation::Txt_TtesMarques());
    b.PopMenuMarques->setFixedWidth(152);

    for (int k = 0; k < Recherche::NbChamps; ++k)
        b.ChBoxRech[k] = new CheckBoxRech(k, parent);

    QList<QWidget *> made = {b.TextFieldCherch, b.BevButtInitFiltr, b.PushButtFiltr,
                             b.PopMenuChRang,   b.SegCtrlChType,    b.PopMenuMarques};
    for (CheckBoxRech *box : b.ChBoxRech)
        made.append(box);
    // Each placement is matched by objectName against the widgets made here. Placements for the
    // list and the other buttons match none of them, and a widget with no matching placement keeps
    // the geometry it was made with.
    for (const WinMainLayout::Placement &p : WinMainLayout::Placements())
        for (QWidget *w : std::as_const(made))
            if (w->objectName() == QLatin1String(p.name))
                w->setGeometry(p.design);
    return b;
}

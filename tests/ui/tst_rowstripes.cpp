// The striped rows' delegate drawing texts from kept layouts draws exactly what the style draws:
// every cell of a table compared pixel for pixel with the style's own drawing, in each state a
// list shows (enabled, greyed, rows selected, another font), at the first paint and at the next
// ones drawn from the layouts.
#include "testsupport.h"

#include "ui/rowstripes.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

namespace tst_rowstripes {

namespace {

// Texts of every kind a list shows: short, accented and symbols, too wide for their column
// (elided), blanks and a tab, another script, empty, and texts the layouts leave to the style
// (several lines).
const QStringList kTextes = {
    QStringLiteral("Acme"),
    QStringLiteral("Événement ☆ ✓ — été"),
    QStringLiteral("Société des établissements Dupont-Martin et associés de la région lyonnaise"),
    QStringLiteral("  deux  blancs  "),
    QStringLiteral("avant\taprès"),
    QStringLiteral("مرحبا بالعالم"),
    QString(),
    QStringLiteral("2026-12-13"),
    QStringLiteral("☆"),
    QStringLiteral("ligne\nsuivante"),
    QStringLiteral("W"),
    QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"),
};

const Qt::Alignment kAlignements[] = {
    Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter,
    Qt::AlignLeft | Qt::AlignTop,     Qt::AlignRight | Qt::AlignBottom,
};

// Columns 20, 90, 200 and 37 pixels wide; each cell shows a text of the list and one of the
// alignments, so that every text meets every alignment and width.
std::unique_ptr<QStandardItemModel> Modele()
{
    const int colonnes = 4;
    const int lignes = int(kTextes.size() * std::size(kAlignements));
    auto m = std::make_unique<QStandardItemModel>(lignes, colonnes);
    for (int r = 0; r < lignes; ++r)
        for (int c = 0; c < colonnes; ++c) {
            auto *it = new QStandardItem(kTextes[(r + c) % kTextes.size()]);
            it->setData(int(kAlignements[(r / kTextes.size() + c) % std::size(kAlignements)]),
                        Qt::TextAlignmentRole);
            m->setItem(r, c, it);
        }
    return m;
}

struct Vue
{
    std::unique_ptr<QTableView> vue;
    RowStripes::Delegate *delegue = nullptr;
};

Vue FaireVue(QStandardItemModel *m, bool garde, int hauteurLigne)
{
    Vue v;
    v.vue = std::make_unique<QTableView>();
    v.delegue = new RowStripes::Delegate(v.vue.get());
    if (garde)
        v.delegue->KeepTextLayouts();
    v.vue->setItemDelegate(v.delegue);
    v.vue->setModel(m);
    v.vue->setWordWrap(false);
    v.vue->setShowGrid(false);
    v.vue->setSelectionBehavior(QAbstractItemView::SelectRows);
    v.vue->verticalHeader()->hide();
    v.vue->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v.vue->verticalHeader()->setDefaultSectionSize(hauteurLigne);
    const int largeurs[] = {20, 90, 200, 37};
    for (int c = 0; c < 4; ++c)
        v.vue->setColumnWidth(c, largeurs[c]);
    v.vue->resize(400, 40 + m->rowCount() * hauteurLigne);
    v.vue->show();
    return v;
}

QImage Image(QTableView &v)
{
    return v.viewport()->grab().toImage();
}

TEST(RowStripesDelegate, KeptLayoutsDrawWhatTheStyleDraws)
{
    const struct
    {
        const char *quoi;
        int hauteurLigne;
        std::function<void(QTableView &)> etat;
    } cases[] = {
        {"enabled", 22, [](QTableView &) {}},
        {"greyed", 22, [](QTableView &v) { v.setEnabled(false); }},
        {"rows selected", 22,
         [](QTableView &v) {
             v.selectRow(1);
             v.selectionModel()->select(v.model()->index(7, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
         }},
        {"rows selected, greyed", 22,
         [](QTableView &v) {
             v.selectRow(3);
             v.setEnabled(false);
         }},
        {"bold font", 22,
         [](QTableView &v) {
             QFont f = v.font();
             f.setBold(true);
             f.setPointSize(f.pointSize() + 3);
             v.setFont(f);
         }},
        {"rows lower than the text", 9, [](QTableView &) {}},
        {"tall rows", 40, [](QTableView &) {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quoi);
        const std::unique_ptr<QStandardItemModel> m = Modele();
        Vue style = FaireVue(m.get(), false, c.hauteurLigne);
        Vue gardee = FaireVue(m.get(), true, c.hauteurLigne);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(style.vue.get()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(gardee.vue.get()));
        c.etat(*style.vue);
        c.etat(*gardee.vue);
        const QImage attendue = Image(*style.vue);
        ASSERT_FALSE(attendue.isNull());
        // The first paint lays the texts out; the next ones draw them from the layouts kept.
        for (int passe = 0; passe < 2; ++passe) {
            SCOPED_TRACE(passe);
            const QImage vue = Image(*gardee.vue);
            ASSERT_EQ(vue.size(), attendue.size());
            int differents = 0;
            QPoint premier(-1, -1);
            for (int y = 0; y < vue.height(); ++y)
                for (int x = 0; x < vue.width(); ++x)
                    if (vue.pixel(x, y) != attendue.pixel(x, y)) {
                        if (differents++ == 0)
                            premier = QPoint(x, y);
                    }
            EXPECT_EQ(differents, 0) << "first at " << premier.x() << "," << premier.y();
        }
        // Greyed and given back: the same layouts in the other colours.
        style.vue->setEnabled(!style.vue->isEnabled());
        gardee.vue->setEnabled(!gardee.vue->isEnabled());
        EXPECT_EQ(Image(*gardee.vue), Image(*style.vue));
    }
}

} // namespace

} // namespace tst_rowstripes

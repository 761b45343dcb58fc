#include "columnwidths.h"

#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace ColumnWidths {

QList<Entry> Parse(const QString &text, int columnCount)
{
    const QStringList parts = text.split(QLatin1Char(','));
    QList<Entry> entries(std::max(columnCount, 0));
    for (int i = 0; i < entries.size() && i < parts.size(); ++i) {
        QString p = parts.at(i).trimmed();
        Entry e;
        if (p.endsWith(QLatin1Char('*'))) {
            p.chop(1);
            p = p.trimmed();
            bool ok = true;
            const int shares = p.isEmpty() ? 1 : p.toInt(&ok);
            e.star = true;
            e.value = ok && shares > 0 ? shares : 1;
        } else {
            bool ok = false;
            const int w = p.toInt(&ok);
            if (ok) {
                e.star = false;
                e.value = std::max(w, 0);
            }
        }
        entries[i] = e;
    }
    return entries;
}

QList<int> Compute(const QString &text, int columnCount, int available)
{
    const QList<Entry> entries = Parse(text, columnCount);
    QList<int> widths(entries.size(), 0);
    qint64 fixed = 0;
    qint64 shares = 0;
    int lastStar = -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].star) {
            shares += entries[i].value;
            lastStar = i;
        } else {
            widths[i] = entries[i].value;
            fixed += entries[i].value;
        }
    }
    const qint64 leftover = std::max<qint64>(available - fixed, 0);
    qint64 given = 0;
    for (int i = 0; i < entries.size(); ++i) {
        if (!entries[i].star)
            continue;
        const qint64 w = i == lastStar ? leftover - given : leftover * entries[i].value / shares;
        widths[i] = int(w);
        given += w;
    }
    return widths;
}

QString ToText(const QList<int> &widths)
{
    QStringList parts;
    parts.reserve(widths.size());
    for (int w : widths)
        parts.append(QString::number(std::max(w, 0)));
    return parts.join(QLatin1Char(','));
}

namespace {

// Keeps the star columns of one header in step with its width until the user resizes a column.
class Keeper : public QObject
{
public:
    explicit Keeper(QHeaderView *header)
        : QObject(header),
          m_header(header),
          m_headerObject(header),
          m_viewportObject(header->viewport())
    {
        setObjectName(QStringLiteral("ColumnWidthsKeeper"));
        header->installEventFilter(this);
        header->viewport()->installEventFilter(this);
        // Only a drag of a section's edge by the user fixes the widths; the view itself resizes
        // sections too (model resets, sections added), and those must not freeze "N*" columns.
        connect(header, &QHeaderView::sectionResized, this, [this] {
            if (!m_applying && m_userDrag)
                m_text.clear(); // resized by hand: the widths are the user's now
        });
        connect(header, &QHeaderView::sectionCountChanged, this, [this] {
            if (!m_text.isEmpty())
                apply();
        });
    }

    void setText(const QString &text, const QString &asGiven)
    {
        m_text = text;
        m_given = asGiven;
        apply();
    }

    // The text last applied, while no column was resized by hand since; else nothing.
    std::optional<QString> applied() const
    {
        if (m_text.isEmpty())
            return std::nullopt;
        return m_given;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Compared by address only: while the header is being destroyed its viewport still sends
        // events, and the header is no longer a QHeaderView then.
        if (watched == m_headerObject && event->type() == QEvent::Resize && !m_text.isEmpty())
            apply();
        else if (watched == m_viewportObject) {
            if (event->type() == QEvent::MouseButtonPress)
                m_userDrag = true;
            else if (event->type() == QEvent::MouseButtonRelease)
                m_userDrag = false;
        }
        return false;
    }

private:
    void apply()
    {
        if (!m_header)
            return;
        const int n = m_header->count();
        const QList<Entry> entries = Parse(m_text, n);
        const QList<int> widths = Compute(m_text, n, m_header->width());
        m_applying = true;
        for (int i = 0; i < n; ++i) {
            m_header->setSectionHidden(i, entries[i].hidden());
            if (!entries[i].hidden())
                m_header->resizeSection(i, std::max(widths[i], m_header->minimumSectionSize()));
        }
        m_applying = false;
    }

    QPointer<QHeaderView> m_header;
    QString m_text;
    QString m_given; // the text exactly as the caller applied it
    bool m_applying = false;
    bool m_userDrag = false;
    const QObject *m_headerObject;
    const QObject *m_viewportObject;
};

} // namespace

void Apply(QHeaderView *header, const QString &text)
{
    if (!header)
        return;
    auto *keeper = header->findChild<Keeper *>(QStringLiteral("ColumnWidthsKeeper"),
                                               Qt::FindDirectChildrenOnly);
    if (!keeper) {
        header->setStretchLastSection(false);
        keeper = new Keeper(header);
    }
    // A text that is only empty would hand every column "1*": that is what an empty saved text
    // should mean, so keep it, but remember something non-empty so resizes still follow.
    keeper->setText(text.isEmpty() ? QStringLiteral("*") : text, text);
}

QString Current(const QHeaderView *header)
{
    const auto *keeper = header ? header->findChild<Keeper *>(QStringLiteral("ColumnWidthsKeeper"),
                                                              Qt::FindDirectChildrenOnly)
                                : nullptr;
    const std::optional<QString> applied = keeper ? keeper->applied() : std::nullopt;
    if (applied && !applied->isEmpty()) {
        // Nobody resized a column: what was applied still holds, star columns included, one
        // entry per column; a column hidden since counts as hidden.
        const QStringList parts = applied->split(QLatin1Char(','));
        const QList<Entry> entries = Parse(*applied, header->count());
        QStringList out;
        out.reserve(entries.size());
        for (int i = 0; i < entries.size(); ++i) {
            const Entry &e = entries.at(i);
            if (header->isSectionHidden(i) || e.hidden())
                out.append(QStringLiteral("0"));
            else if (!e.star)
                out.append(QString::number(e.value));
            else if (i < parts.size() && parts.at(i).trimmed() == QLatin1String("*"))
                out.append(QStringLiteral("*"));
            else
                out.append(QString::number(e.value) + QLatin1Char('*'));
        }
        return out.join(QLatin1Char(','));
    }
    QList<int> widths;
    if (header) {
        for (int i = 0; i < header->count(); ++i)
            widths.append(header->isSectionHidden(i) ? 0 : header->sectionSize(i));
    }
    return ToText(widths);
}

} // namespace ColumnWidths

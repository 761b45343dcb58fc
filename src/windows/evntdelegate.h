#pragma once
// The events window's cell delegate (WinEvnts, winevnts.h).

#include "ui/rowstripes.h"

class WinEvnts;

namespace EventsWindow {

// The today line stands out in both appearances; the other rows are striped.
class EvntDelegate : public RowStripes::Delegate
{
public:
    // The texts are laid out once (RowStripes::Delegate::KeepTextLayouts).
    EvntDelegate(WinEvnts *win, QObject *parent)
        : RowStripes::Delegate(parent),
          m_win(win)
    {
        KeepTextLayouts();
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // A committed edit goes to the window, which cleans it and keeps the event lists in step.
    void setModelData(QWidget *editor, QAbstractItemModel *,
                      const QModelIndex &index) const override;

private:
    WinEvnts *m_win;
};

} // namespace EventsWindow

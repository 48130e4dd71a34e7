#include "VogGUI/VogBaseView.h"

#include <QHeaderView>

namespace VogGUI {

VogBaseView::~VogBaseView() = default;

void VogBaseView::SetColumnResizeToContents(int column)
{
    if (column < 0)
        return;
    m_resizeToContents.insert(column);
    ApplyColumnSettings();
}

void VogBaseView::ApplyColumnSettings()
{
    QHeaderView *header = BaseHeader();
    if (!header)
        return;
    for (int column : qAsConst(m_resizeToContents)) {
        // A header without the section yet would be asked about a section it does not hold.
        if (column < header->count())
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

} // namespace VogGUI

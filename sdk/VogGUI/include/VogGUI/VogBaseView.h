#pragma once

#include <QSet>

class QHeaderView;

namespace VogGUI {

// What the kit's tree and table views share, beside their Qt view: column settings that hold
// whatever model the view shows later. A column set before the model has it takes effect when
// the model brings it, and again after every model reset.
class VogBaseView
{
public:
    virtual ~VogBaseView();

    // The column sizes itself to its contents.
    void SetColumnResizeToContents(int column);

protected:
    // The header whose sections are the view's columns.
    virtual QHeaderView *BaseHeader() const = 0;
    // Puts the column settings on the header's present sections; the views call it whenever the
    // header's sections change.
    void ApplyColumnSettings();

private:
    QSet<int> m_resizeToContents;
};

} // namespace VogGUI

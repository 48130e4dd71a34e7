#pragma once

// What a preset row asks of the PTZ panel that lists it. The panel implements it and binds itself
// to each row (PrepointWidget::SetPtzPanel).
class IPrepointPanel
{
public:
    virtual ~IPrepointPanel() = default;

    // True while a cruise runs: the rows then refuse every action.
    virtual bool IsCruising() const = 0;
    // Shows the tab's empty-list hint when its list has no entry (presets true, cruises false).
    virtual void ShowEmptyHint(bool presets) = 0;
};

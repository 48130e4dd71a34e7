#pragma once

#include "CircleDisplay/CircleDisplayPlan.h"

// A plan that runs its tasks in a fixed rotation, each for its stay time in minutes, from the
// moment it starts and for ever.
class ImmediateCircleDisplayPlan : public CircleDisplayPlan
{
    Q_OBJECT
public:
    // Stays are given in minutes; one below a minute counts as a minute, one above a year as a year
    // (TourStay::PlanStepMs).
    static constexpr int kMinuteMs = 60000;

    explicit ImmediateCircleDisplayPlan(QObject *parent = nullptr);

    int LoadPlan(const CircleDisplayPlanInfo_t *record) override;
    void StartPlan() override;
    void StopPlan() override;

    int NextIndex() const { return m_nextIndex; }

public slots:
    void onTaskSwitch() override;

private:
    int m_detailCount = 0;
    int m_nextIndex = 0;
};

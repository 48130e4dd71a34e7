#pragma once

#include <QObject>
#include <QPropertyAnimation>

// Runs every slide and scroll of the object and its children to its end; an end may start the
// next one, which is run out too.
inline void FinishAnimations(QObject *root)
{
    for (int round = 0; round < 6; ++round) {
        bool ran = false;
        for (QPropertyAnimation *animation : root->findChildren<QPropertyAnimation *>()) {
            if (animation->state() == QAbstractAnimation::Running) {
                animation->setCurrentTime(animation->totalDuration());
                ran = true;
            }
        }
        if (!ran)
            return;
    }
}

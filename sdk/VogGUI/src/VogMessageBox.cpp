#include "VogGUI/VogMessageBox.h"
#include "VogGUI/VogDialog.h"
#include "SimState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace VogGUI {

namespace sim {

void QueueMessageBoxAnswer(int button)
{
    QMutexLocker lock(&State().mutex);
    State().queuedAnswers.enqueue(button);
}

void SetDefaultMessageBoxAnswer(int button)
{
    QMutexLocker lock(&State().mutex);
    State().defaultAnswer = button;
}

QList<ShownBox> ShownBoxes()
{
    QMutexLocker lock(&State().mutex);
    return State().boxes;
}

void ClearShownBoxes()
{
    QMutexLocker lock(&State().mutex);
    State().boxes.clear();
}

} // namespace sim

int VogMessageBox::ShowInformation(QWidget *parent, const QString &title, const QString &text, int buttons)
{
    const bool twoButtons = (buttons & Cancel) != 0;
    int scripted = 0;
    {
        QMutexLocker lock(&sim::State().mutex);
        scripted = sim::State().queuedAnswers.isEmpty() ? sim::State().defaultAnswer
                                                        : sim::State().queuedAnswers.dequeue();
    }

    int answer = 0;
    if (scripted != 0) {
        answer = scripted;
    } else {
        VogDialog box(parent);
        box.setObjectName("VogMessageBox");
        box.setMinimumWidth(360);
        box.SetTitle(title);
        auto *layout = new QVBoxLayout(box.GetCentralWidget());
        auto *label = new QLabel(text, &box);
        label->setObjectName("messageText");
        label->setWordWrap(true);
        layout->addWidget(label);
        auto *row = new QHBoxLayout;
        row->addStretch();
        auto *ok = new QPushButton(QObject::tr("OK"), &box);
        ok->setObjectName("okButton");
        row->addWidget(ok);
        answer = twoButtons ? Cancel : Ok;
        QObject::connect(ok, &QPushButton::clicked, &box, [&] {
            answer = Ok;
            box.accept();
        });
        if (twoButtons) {
            auto *cancel = new QPushButton(QObject::tr("Cancel"), &box);
            cancel->setObjectName("cancelButton");
            row->addWidget(cancel);
            QObject::connect(cancel, &QPushButton::clicked, &box, [&] {
                answer = Cancel;
                box.reject();
            });
        }
        layout->addLayout(row);
        box.exec();
    }

    QMutexLocker lock(&sim::State().mutex);
    sim::State().boxes.append(sim::ShownBox{title, text, buttons, answer});
    return answer;
}

} // namespace VogGUI

#include "DownCenter/EmptyListHint.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QEvent>

namespace {
// Room kept between the text and the edges of the rows' area.
constexpr int kMargin = 24;
// A longer line is broken: the eye takes in a short one at once.
constexpr int kLineWidth = 640;
} // namespace

EmptyListHint::EmptyListHint(QAbstractItemView *view, const QString &text)
    : QLabel(text, view->viewport())
    , m_pView(view)
{
    setObjectName(QStringLiteral("emptyHint"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    // The list under it still takes the clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    view->viewport()->installEventFilter(this);
    if (QAbstractItemModel *model = view->model()) {
        for (auto change : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
            connect(model, change, this, &EmptyListHint::Follow);
        connect(model, &QAbstractItemModel::modelReset, this, &EmptyListHint::Follow);
        connect(model, &QAbstractItemModel::layoutChanged, this, &EmptyListHint::Follow);
    }
    Follow();
}

void EmptyListHint::Follow()
{
    const QAbstractItemModel *model = m_pView->model();
    setVisible(!model || model->rowCount() == 0);
    const QRect area = m_pView->viewport()->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const int width = qMin(area.width(), kLineWidth);
    setGeometry(area.x() + (area.width() - width) / 2, area.y(), width, area.height());
}

bool EmptyListHint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pView->viewport() && event->type() == QEvent::Resize)
        Follow();
    return QLabel::eventFilter(watched, event);
}

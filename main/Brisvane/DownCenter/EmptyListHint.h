#pragma once

#include <QLabel>

class QAbstractItemView;

// A short text in the middle of an empty list's rows' area that says what comes there and where
// it comes from. It gives way to the first row and comes back when the last one goes. The list's
// model must be set before; the hint is a child of the list's viewport, named "emptyHint" for
// the skin.
class EmptyListHint : public QLabel
{
    Q_OBJECT
public:
    EmptyListHint(QAbstractItemView *view, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Follow();

    QAbstractItemView *m_pView = nullptr;
};

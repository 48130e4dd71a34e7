#include "UICommonModule/AlarmSuspend/CAlarmMessageWidget.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextFrame>

namespace {
constexpr int kLineHeightPercent = 85;
}

CAlarmMessageWidget::CAlarmMessageWidget(QWidget *parent)
    : QWidget(parent)
{
    resize(123, 81);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pStackedWidget = new QStackedWidget(this);
    layout->addWidget(m_pStackedWidget);

    auto *textPage = new QWidget(m_pStackedWidget);
    auto *pageLayout = new QHBoxLayout(textPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_pTextEdit = new QTextEdit(textPage);
    m_pTextEdit->setObjectName(QStringLiteral("textEdit"));
    m_pTextEdit->setReadOnly(true);
    m_pTextEdit->setFocusPolicy(Qt::NoFocus);
    m_pTextEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTextEdit->setStyleSheet(
        QStringLiteral("QTextEdit#textEdit{background-color:transparent;border:none;color:#606366;font-size:12px;}"));
    m_pTextEdit->viewport()->setCursor(Qt::ArrowCursor);
    m_pTextEdit->document()->setDocumentMargin(0);
    pageLayout->addWidget(m_pTextEdit);
    m_pStackedWidget->addWidget(textPage);
    m_pStackedWidget->addWidget(new QWidget(m_pStackedWidget));

    // The cover lies over the text area and follows it; presses go on to the panel below.
    m_pCover = new QWidget(textPage);
    m_pCover->setObjectName(QStringLiteral("textCover"));
    m_pCover->setAttribute(Qt::WA_TranslucentBackground);
    m_pCover->setStyleSheet(QStringLiteral("background:transparent;border:none;"));
    m_pCover->setCursor(Qt::ArrowCursor);
    m_pCover->setGeometry(m_pTextEdit->geometry());
    m_pCover->raise();
    m_pTextEdit->installEventFilter(this);
    // The text's height changes with the text and with the line's width.
    connect(m_pTextEdit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        &CAlarmMessageWidget::PlaceText);
}

void CAlarmMessageWidget::SetText(const QString &text)
{
    m_strText = text;
    m_pTextEdit->clear();
    m_pTextEdit->setHtml(text);
    m_pTextEdit->setAlignment(Qt::AlignLeft);
    // The panel shows a line's first 37 pixels: three lines of text fit when they sit close.
    QTextCursor cursor(m_pTextEdit->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(kLineHeightPercent, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
    PlaceText();
}

void CAlarmMessageWidget::SetTextPlace(int middle, int shown)
{
    m_nTextMiddle = middle;
    m_nShownHeight = shown;
    PlaceText();
}

void CAlarmMessageWidget::PlaceText()
{
    if (m_nTextMiddle < 0)
        return;
    // The space above the text is the top margin of the document's frame: the text area keeps its
    // place in the line, and so does the cover over it.
    QTextDocument *document = m_pTextEdit->document();
    QTextFrame *root = document->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    const qreal height = document->documentLayout()->documentSize().height() - format.topMargin();
    const int top = qBound(0, qRound(m_nTextMiddle - height / 2), qMax(0, int(m_nShownHeight - height)));
    if (qRound(format.topMargin()) == top)
        return;
    format.setTopMargin(top);
    root->setFrameFormat(format);
}

QFont CAlarmMessageWidget::TextFont() const
{
    m_pTextEdit->ensurePolished();
    return m_pTextEdit->font();
}

bool CAlarmMessageWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pTextEdit && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        m_pCover->setGeometry(m_pTextEdit->geometry());
    return QWidget::eventFilter(watched, event);
}

/*
 * Provides a search field with a clear and a search button placed inside it, and reports what the
 * user does as signals. Typed text goes through OnLineEditChanged, mouse presses through the event
 * filter, and the buttons through OnSearch and ClearText. No list is opened here: the receiver of
 * sgnSearch decides that from the typing flag.
 */
#include "AlarmManage/AlarmLink/QRedeploySearchBox.h"

#include "CommonModule/SkinStyleSheet.h"
#include "VideoWnd/StyledBackground.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

QRedeploySearchBox::QRedeploySearchBox(QWidget *parent)
    : QWidget(parent)
{
    m_pSearchEdit = new QLineEdit(this);
    m_pSearchEdit->setObjectName(QStringLiteral("searchEdit"));
    m_pSearchEdit->resize(160, 24);
    connect(m_pSearchEdit, &QLineEdit::textChanged, this, &QRedeploySearchBox::OnLineEditChanged, Qt::UniqueConnection);
    m_pSearchEdit->installEventFilter(this);

    m_pClearButton = new QPushButton(m_pSearchEdit);
    m_pClearButton->setFixedSize(14, 14);
    m_pClearButton->setCursor(Qt::PointingHandCursor);
    m_pClearButton->setObjectName(QStringLiteral("m_pClearButton"));
    m_pClearButton->hide();
    connect(m_pClearButton, &QPushButton::clicked, this, [this](bool) { ClearText(); });

    auto *search = new QPushButton(m_pSearchEdit);
    search->setCursor(Qt::PointingHandCursor);
    search->setFixedSize(14, 14);
    search->setToolTip(tr("search"));
    search->setObjectName(QStringLiteral("btnSearch"));

    const QMargins margins = m_pSearchEdit->textMargins();
    // The right margin keeps text from running under the buttons: 14 + 23 = 37 px, while the
    // layout below takes 14 + 2 + 14 + 5 = 35 px.
    m_pSearchEdit->setTextMargins(margins.left(), margins.top(), search->width() + 23, margins.bottom());
    m_pSearchEdit->setPlaceholderText(tr("search"));
    auto *inside = new QHBoxLayout(m_pSearchEdit);
    inside->setSpacing(0);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addStretch();
    inside->addWidget(m_pClearButton);
    inside->addSpacing(2);
    inside->addWidget(search);
    inside->addSpacing(5);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pSearchEdit);
    connect(search, &QPushButton::clicked, this, &QRedeploySearchBox::OnSearch);
    setObjectName(QStringLiteral("QRedeploySearchBox"));
    setStyleSheet(SkinStyleSheet::Read(objectName()));
    m_pSearchEdit->show();
}

QString QRedeploySearchBox::GetText() const { return m_pSearchEdit->text(); }

// Only presses on the field itself are handled. They are consumed even when the box is disabled,
// so the line edit does not place its cursor by mouse; other events pass through.
bool QRedeploySearchBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pSearchEdit && event->type() == QEvent::MouseButtonPress) {
        if (isEnabled())
            emit sgnSearch(m_pSearchEdit->text(), false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Serves two callers. When the line edit's textChanged is the sender, the text was edited and a
// search is due; for a call from elsewhere the cast gives null and the field is just filled.
void QRedeploySearchBox::OnLineEditChanged(const QString &text)
{
    if (qobject_cast<QLineEdit *>(sender()))
        emit sgnSearch(text, true);
    // A name picked in the list fills the field without a new search.
    disconnect(m_pSearchEdit, &QLineEdit::textChanged, this, &QRedeploySearchBox::OnLineEditChanged);
    // The signal is disconnected around this call because a changed text would otherwise re-enter
    // the slot with the line edit as sender and start a search.
    m_pSearchEdit->setText(text);
    connect(m_pSearchEdit, &QLineEdit::textChanged, this, &QRedeploySearchBox::OnLineEditChanged, Qt::UniqueConnection);
    m_pClearButton->setVisible(!text.isEmpty());
}

void QRedeploySearchBox::OnSearch() { emit sgnSearch(m_pSearchEdit->text(), false); }

void QRedeploySearchBox::ClearText()
{
    // Clearing a filled field first runs OnLineEditChanged, so receivers get sgnSearch with an
    // empty text and then sgnSearchClear.
    m_pSearchEdit->clear();
    emit sgnSearchClear();
}

void QRedeploySearchBox::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    PaintStyledBackground(this, painter);
}

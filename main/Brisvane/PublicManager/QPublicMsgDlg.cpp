/*
 * Builds, styles and fills a frameless announcement window that is hidden between uses. The
 * constructor makes only the widget tree, through BuildForm; InitUI then adds window flags,
 * connections, fonts and the skin. SetTitle and SetContent replace the former text, so they can be
 * called for each new announcement. Showing the window is left to the owner.
 */
#include "PublicManager/QPublicMsgDlg.h"

#include "CommonModule/LocalConfig.h"
#include "CommonModule/SkinStyleSheet.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

const char kFontFamily[] = "Microsoft YaHei";

} // namespace

const char QPublicMsgDlg::kScrollBarStyleSheet[]
    = "QScrollBar{background-color:rgb(255,255,255); width:16px;\t\t\tmargin-left:10px;margin-right:0px;}"
      "QScrollBar::handle{background-color:#e8e8e8; border-radius:3px;}"
      "QScrollBar::handle:hover{background-color:#e8e8e8;}"
      "QScrollBar::sub-line{background:transparent;}"
      "QScrollBar::add-line{background:transparent;}";

QPublicMsgDlg::QPublicMsgDlg(QWidget *parent)
    : QWidget(parent)
{
    BuildForm();
}

QPublicMsgDlg::~QPublicMsgDlg() = default;

void QPublicMsgDlg::BuildForm()
{
    setObjectName("QPublicMsgDlg");
    setMaximumSize(560, 600);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_pBgWidget = new QWidget(this);
    m_pBgWidget->setObjectName("bgWidget");
    // Minimum and maximum together fix the heading part at 200 pixels, which leaves at most 400 of
    // the dialog's 600 for the text and the button.
    m_pBgWidget->setMinimumHeight(200);
    m_pBgWidget->setMaximumSize(560, 200);
    auto *upper = new QVBoxLayout(m_pBgWidget);

    auto *closeStrip = new QWidget(m_pBgWidget);
    // Style sheets can select widgets by object name, here and below, so renaming one may drop its
    // styling without any error.
    closeStrip->setObjectName("widget_3");
    auto *closeLayout = new QHBoxLayout(closeStrip);
    closeLayout->setContentsMargins(0, 0, 0, 0);
    closeLayout->addStretch(1);
    m_pCloseBtn = new QPushButton(closeStrip);
    m_pCloseBtn->setObjectName("closeBtn");
    m_pCloseBtn->setFixedSize(20, 20);
    closeLayout->addWidget(m_pCloseBtn);

    m_pMsgTitleLab = new QLabel(m_pBgWidget);
    m_pMsgTitleLab->setObjectName("MsgTitleLab");
    m_pMsgTitleLab->setMinimumHeight(34);

    upper->addWidget(closeStrip);
    upper->addWidget(m_pMsgTitleLab);
    upper->addStretch(1);

    auto *lower = new QWidget(this);
    lower->setObjectName("widget");
    auto *grid = new QGridLayout(lower);

    auto *titleStrip = new QWidget(lower);
    titleStrip->setObjectName("widget_2");
    auto *titleLayout = new QHBoxLayout(titleStrip);
    titleLayout->setContentsMargins(18, 0, 0, 0);
    m_pTitleLab = new QLabel(titleStrip);
    m_pTitleLab->setObjectName("titleLab");
    titleLayout->addWidget(m_pTitleLab);

    m_pContentBrowser = new QTextBrowser(lower);
    m_pContentBrowser->setObjectName("contentBrowser");
    // The text takes the height that the title and button rows leave over.
    m_pContentBrowser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    m_pFinishBtn = new QPushButton(lower);
    m_pFinishBtn->setObjectName("finishBtn");
    m_pFinishBtn->setFixedSize(80, 32);
    buttonRow->addWidget(m_pFinishBtn);
    buttonRow->addStretch(1);

    grid->addWidget(titleStrip, 0, 0);
    grid->addWidget(m_pContentBrowser, 1, 0);
    grid->addLayout(buttonRow, 2, 0);

    outer->addWidget(m_pBgWidget);
    outer->addWidget(lower, 1);
}

void QPublicMsgDlg::InitUI()
{
    // Changing the flags hides a visible window, so this belongs before the first show.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName("QPublicMsgDlg");
    // Modality takes effect when a window is shown; setting it on a visible one would change
    // nothing until the next show.
    setWindowModality(Qt::ApplicationModal);

    // Set on the bar itself, where it wins over the dialog's style sheet if the two conflict.
    m_pContentBrowser->verticalScrollBar()->setStyleSheet(QString::fromLatin1(kScrollBarStyleSheet));

    m_pFinishBtn->setText(tr("I know"));
    // Slots run in the order of connection, so the dialog is hidden before the owner hears of it.
    // A second InitUI would connect both again and emit the signal twice per click.
    for (QPushButton *button : { m_pCloseBtn, m_pFinishBtn }) {
        connect(button, &QPushButton::clicked, this, &QWidget::hide);
        connect(button, &QPushButton::clicked, this, &QPublicMsgDlg::sgnPublicMsgDlgClose);
    }

    // The label takes ownership of the effect. With a blur of 1 and an offset of 4 the shadow is
    // an almost sharp copy just below the letters.
    auto *shadow = new QGraphicsDropShadowEffect(m_pMsgTitleLab);
    shadow->setBlurRadius(1);
    shadow->setOffset(0, 4);
    shadow->setColor(ShadowColorFor(LocalConfig::Instance()->GetProgram()));
    m_pMsgTitleLab->setGraphicsEffect(shadow);

    QFont headingFont(kFontFamily);
    headingFont.setPointSize(34);
    headingFont.setBold(true);
    m_pMsgTitleLab->setFont(headingFont);
    m_pMsgTitleLab->setText(tr("Notice"));
    m_pMsgTitleLab->setAlignment(Qt::AlignCenter);

    QFont titleFont(kFontFamily);
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    m_pTitleLab->setFont(titleFont);

    QFont contentFont(kFontFamily);
    contentFont.setPointSize(14);
    contentFont.setWeight(QFont::Normal);
    m_pContentBrowser->setFont(contentFont);

    hide();
    // The object name is the key to the skin, so it has to be set before this read. An empty
    // result leaves the default look.
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

QColor QPublicMsgDlg::ShadowColorFor(const QString &program)
{
    // The comparison is exact and case-sensitive; any other name gets the blue at the end.
    if (program == QLatin1String("NimbrelCommunity"))
        return QColor(77, 137, 255, 255);
    if (program == QLatin1String("NimbrelSeravo"))
        return QColor(246, 93, 78, 255);
    return QColor(58, 92, 225, 255);
}

void QPublicMsgDlg::SetTitle(const QString &title)
{
    m_pTitleLab->setText(title);
    m_pTitleLab->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void QPublicMsgDlg::SetContent(const QString &content)
{
    // setText detects by itself whether the content is rich or plain text. It also discards the
    // old blocks with their formats, so the line distance has to be applied anew each time.
    m_pContentBrowser->setText(content);

    QTextDocument *document = m_pContentBrowser->document();
    QTextCursor cursor(document);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Starting from the block's present format keeps its alignment, margins and indents; only
        // the line height changes.
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(kLineDistance, QTextBlockFormat::LineDistanceHeight);
        // Without a selection, setBlockFormat affects just the block the cursor stands in.
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    // The loop leaves the cursor in the last block; moving it back makes a long announcement open
    // at its top.
    cursor.movePosition(QTextCursor::Start);
    m_pContentBrowser->setTextCursor(cursor);
}

void QPublicMsgDlg::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

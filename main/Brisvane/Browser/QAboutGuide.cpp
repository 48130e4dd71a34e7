/*
 * Builds a frameless, translucent tool window with a title and text above two buttons, and turns
 * the buttons' clicks into its own signals. The constructor creates the widgets first, then sets
 * fonts, texts and style sheet, and only then measures the text, because the needed height depends
 * on all of these. SetMode later changes the captions, widths and visibility of the buttons
 * without touching the text panel.
 */
#include "Browser/QAboutGuide.h"

#include "CommonModule/LocalConfig.h"
#include "CommonModule/SkinStyleSheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

QAboutGuide::QAboutGuide(QWidget *parent)
    : QWidget(parent)
{
    // Must come first: everything below uses the labels and buttons it creates.
    BuildForm();
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_nMode = 0;

    connect(m_pSkipBtn, &QPushButton::clicked, this, &QAboutGuide::sgnAboutGuideSkip);
    connect(m_pContinueBtn, &QPushButton::clicked, this, &QAboutGuide::sgnAboutGuideContinue);
    m_pSkipBtn->installEventFilter(this);
    m_pContinueBtn->installEventFilter(this);

    // On Qt 5's weight scale 75 is bold and 50 is normal.
    m_pTitle->setFont(QFont("Microsoft YaHei", 14, 75));
    m_pText->setFont(QFont("Microsoft YaHei", 14, 50));
    m_pTitle->setWordWrap(true);
    m_pText->setWordWrap(true);

    // The translation files key on this exact source text, odd spacing included.
    m_pText->setText("<p style='line-height:24px; width:100% ; white-space: pre-wrap; '>"
        + tr("It supports viewing user manuals, video tutorials, and FAQs, n allowing you to quickly "
             "\t\t\t\t\t\t\t\tfamiliarize yourself with the platform business and easily use the functions")
        + "</p>");
    m_pTitle->setText(TitleForProgram(LocalConfig::Instance()->GetProgram()));

    m_pContinueBtn->setText(tr("continue"));
    m_pSkipBtn->setText(tr("skip"));
    // Replaces the name BuildForm gave, and the style sheet is read under this new name.
    setObjectName("QAboutGuide");
    setStyleSheet(SkinStyleSheet::Read(objectName()));
    // Comes last, as fonts, word wrap, texts and style sheet all change the heights measured.
    FitTextPanel();
}

void QAboutGuide::FitTextPanel()
{
    // The text panel's 111 pixels, or what its two texts need at its width; the guide grows as much.
    ensurePolished();
    QWidget *panel = m_pTitle->parentWidget();
    const QMargins margins = panel->layout()->contentsMargins();
    // With side margins of 20 each, the labels get 306 - 40 = 266 pixels.
    const int textWidth = kGuideWidth - margins.left() - margins.right();
    // Margins and spacing take 23 + 16 + 2 = 41. At the labels' minimum heights, 19 and 43, the
    // sum is 103 and the panel stays at 111. A title of 48 and a text of 72 need 161, so the panel
    // becomes 161 and the guide 298 + 50 = 348.
    const int needed = margins.top() + margins.bottom() + panel->layout()->spacing()
        + qMax(m_pTitle->minimumHeight(), m_pTitle->heightForWidth(textWidth))
        + qMax(m_pText->minimumHeight(), m_pText->heightForWidth(textWidth));
    if (needed <= kTextPanelHeight)
        return;
    panel->setFixedHeight(needed);
    setFixedSize(kGuideWidth, kGuideHeight + needed - kTextPanelHeight);
}

QAboutGuide::~QAboutGuide() = default;

void QAboutGuide::BuildForm()
{
    setObjectName("QAboutGuideWidget");
    setFixedSize(kGuideWidth, kGuideHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *upper = new QWidget(this);
    upper->setObjectName("GuideWidget");
    upper->setMinimumSize(306, 111);
    upper->setMaximumWidth(306);
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setSpacing(0);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    // Takes the height left over and so keeps the text panel at the bottom: 298 less the button
    // row's 32 and the spacing of 16 leaves 250, of which the panel uses 111 and this spacer 139.
    upperLayout->addItem(new QSpacerItem(20, 152, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *textPanel = new QWidget(upper);
    textPanel->setObjectName("widgetText");
    textPanel->setFixedHeight(kTextPanelHeight);
    auto *textLayout = new QVBoxLayout(textPanel);
    textLayout->setSpacing(2);
    textLayout->setContentsMargins(20, 23, 20, 16);
    m_pTitle = new QLabel(textPanel);
    m_pTitle->setObjectName("GuideText1");
    m_pTitle->setMinimumHeight(19);
    m_pText = new QLabel(textPanel);
    m_pText->setObjectName("GuideText2");
    m_pText->setMinimumHeight(43);
    textLayout->addWidget(m_pTitle);
    textLayout->addWidget(m_pText);
    upperLayout->addWidget(textPanel);

    auto *buttonRow = new QWidget(this);
    buttonRow->setObjectName("Guide");
    buttonRow->setFixedHeight(32);
    auto *rowLayout = new QHBoxLayout(buttonRow);
    rowLayout->setSpacing(8);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addItem(new QSpacerItem(153, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The constructor replaces both captions with other source texts before the guide is shown.
    m_pSkipBtn = new QPushButton(tr("跳过"), buttonRow);
    m_pSkipBtn->setObjectName("btn_skip");
    m_pContinueBtn = new QPushButton(tr("继续"), buttonRow);
    m_pContinueBtn->setObjectName("btn_continue");
    rowLayout->addWidget(m_pSkipBtn);
    rowLayout->addWidget(m_pContinueBtn);

    layout->addWidget(upper);
    layout->addWidget(buttonRow);
}

QString QAboutGuide::TitleForProgram(const QString &program)
{
    // The match is exact and case-sensitive; any other name, an empty one included, gets the last
    // title.
    if (program == "NimbrelSeravo")
        return tr("Click to enter the \"Fenmoor Seravo\" Help Center");
    if (program == "NimbrelCommunity")
        return tr("Click to enter the \"Fenmoor Community\" Help Center");
    return tr("Click to enter the \"Tarvex Fenmoor \" Help Center");
}

// Any value but 1 gives the two-button form, yet GetMode returns the value as passed. The
// constructor does not call this, so the fixed button widths apply only from the first call on.
void QAboutGuide::SetMode(int mode)
{
    m_nMode = mode;
    if (mode == 1) {
        m_pContinueBtn->setText(tr("I know"));
        m_pContinueBtn->setFixedWidth(80);
        m_pContinueBtn->show();
        m_pSkipBtn->hide();
    } else {
        m_pContinueBtn->setText(tr("continue"));
        m_pContinueBtn->setFixedWidth(52);
        m_pContinueBtn->show();
        m_pSkipBtn->show();
    }
    update();
}

bool QAboutGuide::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pSkipBtn || watched == m_pContinueBtn) {
        if (event->type() == QEvent::Enter) {
            // The cursor is set on the guide and shows over the buttons because they have none of
            // their own. Returning true keeps the event from the button.
            setCursor(Qt::PointingHandCursor);
            return true;
        }
        if (event->type() == QEvent::Leave) {
            setCursor(Qt::ArrowCursor);
            return true;
        }
        // Clicks and all other events go on to the button, so its clicked signal still works.
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

/*
 * Builds a page of labels and one button, fills them from ClientInfo and LocalConfig, and opens a
 * dialog with a local web view on demand. Construction runs in a fixed order: widgets and layouts,
 * then texts, then the skin's style sheet, and last the sizing of the two underlined statements,
 * which depends on all three. Two static helpers turn plain configuration strings into the rich
 * text of the link labels, which open their targets outside the client.
 */
#include "Browser/VersionWidget.h"

#include "Browser/QLocalWeb.h"
#include "CommonModule/ClientInfo.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/SkinStyleSheet.h"
#include "VogGUI/VogDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace {

const QString kLinkColour = QStringLiteral("#006cff");

// Fixed width: one on each side keeps the content column 71 pixels from the page's edges.
QSpacerItem *SideSpacer() { return new QSpacerItem(71, 20, QSizePolicy::Fixed, QSizePolicy::Minimum); }

// Expanding: the spacers above, between and below the content rows share the spare height, so the
// rows spread out as the page grows.
QSpacerItem *VerticalSpacer() { return new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding); }

} // namespace

VersionWidget::VersionWidget(QWidget *parent)
    : QWidget(parent)
{
    BuildForm();
    FillTexts();
    setObjectName("VersionWidget");
    // Lets the skin paint the page's own background.
    setAttribute(Qt::WA_StyledBackground);
    // The sheet is looked up by the object name, so the name has to be set before this.
    setStyleSheet(SkinStyleSheet::Read(objectName()));
    // Comes after the texts and the sheet, since both the wording and the skin's fonts decide the
    // measured widths.
    FitStatements();
    connect(m_pOpenSource, &QPushButton::clicked, this, &VersionWidget::OnOpenSourceClick);
}

void VersionWidget::FitStatements()
{
    // Both are underlined by a border of their own: each is made as wide as its text (within its
    // largest width), so that the line runs under the text alone, and both as tall as the taller,
    // standing on one line, so that the two lines are level.
    m_pOpenSource->ensurePolished();
    // A style sheet's font normally reaches a widget only when it is first shown; polishing now
    // makes the metrics below use the final font.
    m_pTermsLink->ensurePolished();
    // The label holds HTML; measuring it raw would count the tags and the address as visible text.
    const QString terms = QTextDocumentFragment::fromHtml(m_pTermsLink->text()).toPlainText();
    // With a limit of 86, a text 60 pixels wide gives 62 and one of 100 gives 86. Fixing the width
    // also lowers the maximum to that value, so a second call could not widen the button again for
    // a longer text.
    m_pOpenSource->setFixedWidth(
        qMin(m_pOpenSource->maximumWidth(), m_pOpenSource->fontMetrics().horizontalAdvance(m_pOpenSource->text()) + 2));
    m_pTermsLink->setFixedWidth(
        qMin(m_pTermsLink->maximumWidth(), m_pTermsLink->fontMetrics().horizontalAdvance(terms) + 2));
    const int height = qMax(m_pOpenSource->sizeHint().height(), m_pTermsLink->sizeHint().height());
    m_pOpenSource->setFixedHeight(height);
    m_pTermsLink->setFixedHeight(height);
}

VersionWidget::~VersionWidget() = default;

void VersionWidget::BuildForm()
{
    // Each widget is a child of the page and is freed with it. The object names are what style
    // sheet selectors match, so renaming one detaches it from its rules.
    m_pIcon = new QLabel(this);
    m_pIcon->setObjectName("Icon");
    m_pIcon->setFixedSize(56, 56);
    m_pAppName = new QLabel(this);
    m_pAppName->setObjectName("AppName");
    m_pVersion = new QLabel(this);
    m_pVersion->setObjectName("Version");
    m_pTroduce = new QLabel(this);
    m_pTroduce->setObjectName("Troduce");
    m_pTroduce->setMinimumHeight(30);
    m_pConetent = new QLabel(this);
    m_pConetent->setObjectName("Conetent");
    m_pConetent->setMinimumHeight(45);
    m_pLink = new QLabel(this);
    m_pLink->setObjectName("Link");
    m_pLink->setMinimumHeight(30);
    m_pLinkContent = new QLabel(this);
    m_pLinkContent->setObjectName("LinkContent");
    m_pLinkContent->setMinimumHeight(30);
    m_pService = new QLabel(this);
    m_pService->setObjectName("Service");
    m_pService->setMinimumHeight(30);
    m_pOpenSource = new QPushButton(this);
    m_pOpenSource->setObjectName("OpenSource");
    m_pOpenSource->setMaximumWidth(86);
    m_pOpenSource->setCursor(Qt::PointingHandCursor);
    m_pTermsLink = new QLabel(this);
    m_pTermsLink->setObjectName("labTermsServicePrivacy");
    m_pTermsLink->setMaximumWidth(130);

    auto *nameStack = new QVBoxLayout();
    nameStack->setSpacing(4);
    nameStack->setContentsMargins(5, 0, 0, 0);
    nameStack->addWidget(m_pAppName);
    nameStack->addWidget(m_pVersion);
    auto *titleRow = new QHBoxLayout();
    titleRow->setSpacing(6);
    titleRow->addWidget(m_pIcon);
    titleRow->addLayout(nameStack);

    auto *introduce = new QVBoxLayout();
    introduce->setSpacing(8);
    introduce->addWidget(m_pTroduce);
    introduce->addWidget(m_pConetent);

    auto *links = new QGridLayout();
    links->setVerticalSpacing(4);
    links->setHorizontalSpacing(0);
    // The heading spans both columns; the link and the service text share the row beneath it.
    links->addWidget(m_pLink, 0, 0, 1, 2);
    links->addWidget(m_pLinkContent, 1, 0);
    links->addWidget(m_pService, 1, 1);

    auto *statements = new QGridLayout();
    statements->setVerticalSpacing(4);
    statements->addWidget(m_pOpenSource, 0, 0, Qt::AlignLeft | Qt::AlignBottom);
    statements->addWidget(m_pTermsLink, 0, 1, Qt::AlignLeft | Qt::AlignBottom);

    // Content sits in the odd rows of the middle column, with stretching spacers in the even rows
    // 0 to 8.
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addItem(SideSpacer(), 1, 0);
    grid->addItem(SideSpacer(), 1, 2);
    grid->addItem(VerticalSpacer(), 0, 1);
    grid->addLayout(titleRow, 1, 1);
    grid->addItem(VerticalSpacer(), 2, 1);
    grid->addLayout(introduce, 3, 1);
    grid->addItem(VerticalSpacer(), 4, 1);
    grid->addLayout(links, 5, 1);
    grid->addItem(VerticalSpacer(), 6, 1);
    grid->addLayout(statements, 7, 1);
    grid->addItem(VerticalSpacer(), 8, 1);
}

void VersionWidget::FillTexts()
{
    const ClientInfo *info = ClientInfo::Instance();
    m_pAppName->setText(info->GetName());
    m_pVersion->setText(info->GetVersion());
    m_pTroduce->setText(info->GetIntroduce());
    m_pConetent->setText(info->GetIntroduceContent());
    m_pConetent->setWordWrap(true);
    m_pConetent->setAlignment(Qt::AlignLeft);
    m_pLink->setText(info->GetLink());
    m_pService->setText(info->GetService());
    m_pOpenSource->setText(info->GetOpensource());

    // The label opens a clicked link itself through the desktop, so no linkActivated handler is
    // needed.
    m_pLinkContent->setOpenExternalLinks(true);
    m_pLinkContent->setContextMenuPolicy(Qt::NoContextMenu);
    m_pLinkContent->setText(BuildLinkText(info->GetLinkContent()));

    m_pTermsLink->setOpenExternalLinks(true);
    m_pTermsLink->setContextMenuPolicy(Qt::NoContextMenu);
    // The bottom border serves as the underline and repeats the colour of kLinkColour; change both
    // together.
    m_pTermsLink->setStyleSheet("border:0px solid red;border-bottom:1px solid #006cff;padding-bottom: 1px;margin:0px;");
    m_pTermsLink->setText(BuildTermsLinkText(LocalConfig::Instance()->GetPlatformUrl(), info->GetTermslink()));
}

QString VersionWidget::BuildLinkText(const QString &linkContent)
{
    // The link content is both the visible text and the target, so it must come without a scheme.
    // The three-argument arg() replaces all places in one pass, so a "%1" inside the content stays
    // as it is.
    return QStringLiteral("<a style= 'color:%1;' href=\"https://%2\"> %3</a>")
        .arg(kLinkColour, linkContent, linkContent);
}

QString VersionWidget::BuildTermsLinkText(const QString &platformUrl, const QString &termsLink)
{
    QString host = platformUrl;
    // The scheme is taken off because the template below adds it again: host "h" and link "terms"
    // give "h/terms.pdf" as the target, while only "terms" is shown.
    host.remove("https://");
    const QString document = host + "/" + termsLink + ".pdf";
    return QStringLiteral("<a style= 'color:%1;text-decoration: none;' href=\"https://%2\"> %3</a>")
        .arg(kLinkColour, document, termsLink);
}

void VersionWidget::OnOpenSourceClick()
{
    // Dialog and view are created at the first click and kept as the page's children, so later
    // clicks just show the same dialog again.
    if (!m_pOpenSourceDlg) {
        m_pOpenSourceDlg = new VogGUI::VogDialog(this, Qt::WindowFlags(1));
        m_pOpenSourceDlg->SetTitle(tr("OpenSource"));
        m_pOpenSourceDlg->setFixedSize(780, 500);
        m_pOpenSourceDlg->hide();
        m_pOpenSourceWeb = new QLocalWeb(m_pOpenSourceDlg->GetCentralWidget());
        m_pOpenSourceWeb->setFixedSize(780, 500);
        m_pOpenSourceDlg->AddCentralWidget(m_pOpenSourceWeb);
    }
    m_pOpenSourceDlg->show();
}

#include "ZEBInboxNo.h"

#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBLetterText.h"
#include "ZEBResourcePaths.h"
#include "ZEBResponseData.h"
#include "ZEBRowDate.h"
#include "ZEBSpinner.h"
#include "ZEBTranslator.h"
#include "ZEBWebLink.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// A block: a container whose horizontal layout holds one label.
QWidget* block(QLabel* label, const QMargins& margins, bool stretchAround)
{
    auto* w = new QWidget;
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    if (stretchAround)
        layout->addStretch();
    layout->addWidget(label, stretchAround ? 1 : 0);
    if (stretchAround)
        layout->addStretch();
    return w;
}
} // namespace

ZEBInboxNo::ZEBInboxNo(bool, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZEBInboxNo"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_content = new QWidget(this);
    m_content->setAttribute(Qt::WA_StyledBackground);
    m_content->setStyleSheet(QStringLiteral("background-color: #111113; border:none;"));
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    page->addWidget(m_content);
    m_layout = new QVBoxLayout(m_content);
    showEmpty();
}

void ZEBInboxNo::clear()
{
    clearLayout(m_layout);
    m_title = m_date = m_text = nullptr;
    m_dateBlock = m_textBlock = nullptr;
}

void ZEBInboxNo::showEmpty()
{
    clear();
    setAutoFillBackground(true);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignCenter);
    m_layout->addStretch();
    m_layout->addSpacing(8);
    auto* image = new QLabel;
    image->setObjectName(QStringLiteral("inboxEmptyImage"));
    image->setFixedSize(184, 160);
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(QPixmap(imageSetting(QStringLiteral("IMG_Empty"))));
    m_layout->addWidget(image, 0, Qt::AlignHCenter);
    m_layout->addSpacing(21);
    auto* text = new QLabel(ZEBTranslator::instance()->translate(ZEBTranslator::Setting, QStringLiteral("lbl_empty-inbox")));
    text->setObjectName(QStringLiteral("inboxEmptyText"));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("font-size: 18px;color: #807a7c85"));
    m_layout->addWidget(text, 0, Qt::AlignHCenter);
    m_layout->addStretch();
}

void ZEBInboxNo::showLetter(ZEBResInbox letter)
{
    clear();
    m_layout->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(makeSpinner(kLargeSpinner, QLatin1String(kSpinnerMargins)), 0, Qt::AlignCenter);
    m_hasDetail = false;
    m_letter = letter;
    // A newer letter cuts the older one's reply off.
    ZEBRequest* request = m_request.replace(
        ZEBApiSession::instance()->postJson(urlInboxLetterDetails(), ZEBApiBodies::letterDetails(letter.id)));
    connect(request, &ZEBRequest::sendSignal, this, &ZEBInboxNo::onDetail);
}

void ZEBInboxNo::onDetail(const QJsonObject& obj, int status)
{
    clear();
    ZEBResponseData<ZEBResInboxDetail> envelope(obj);
    if (status == 200 && envelope.result && envelope.first()) {
        m_detail = *envelope.first();
        m_hasDetail = true;
    }
    envelope.deleteRecords();
    m_layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_title = new QLabel(m_hasDetail ? m_detail.title : m_letter.title);
    m_title->setObjectName(QStringLiteral("letterTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral("color: #CCffffff; font-size: 20px;font-weight: bold;"));
    QWidget* titleBlock = block(m_title, QMargins(24, 10, 38, 10), true);
    titleBlock->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_layout->addWidget(titleBlock);

    auto* scroll = new QScrollArea;
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget;
    inner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->setSpacing(0);
    innerLayout->setAlignment(Qt::AlignTop);
    scroll->setWidget(inner);
    m_layout->addWidget(scroll);

    innerLayout->addSpacing(5);
    // The date is always the list's: the list is what the user clicked.
    m_date = new QLabel(rowDate(m_letter.createAt, false));
    m_date->setObjectName(QStringLiteral("letterDate"));
    m_date->setWordWrap(true);
    m_date->setStyleSheet(QStringLiteral("color: #807F7F7F; font-size: 14px; margin-top: 5px;margin-bottom : 10px;"
                                         "font-style: normal;line-height: 1.43;text-align: left;"));
    m_dateBlock = block(m_date, QMargins(24, 0, 24, 0), false);
    innerLayout->addWidget(m_dateBlock);

    innerLayout->addSpacing(5);
    m_text = new QLabel(letterRichText(m_hasDetail ? m_detail.content : m_letter.content));
    m_text->setObjectName(QStringLiteral("letterText"));
    m_text->setTextFormat(Qt::RichText);
    m_text->setOpenExternalLinks(false);
    m_text->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::TextSelectableByMouse);
    connect(m_text, &QLabel::linkActivated, this, [](const QString& link) { openWebLink(link); });
    m_text->setStyleSheet(QStringLiteral("color: #80ffffff; font-size: 18px; font-weight: normal;font-style: normal;"
                                         "line-height: 1.56;margin-right: 38px;"));
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setWordWrap(true);
    m_textBlock = block(m_text, QMargins(24, 0, 38, 0), false);
    innerLayout->addWidget(m_textBlock);
    resizeEvent(nullptr);
}

void ZEBInboxNo::resizeEvent(QResizeEvent*)
{
    // Both blocks follow the view's width, inside their side margins.
    if (m_dateBlock) {
        m_dateBlock->setFixedWidth(width());
        m_date->setFixedWidth(qMax(0, width() - 48));
    }
    if (m_textBlock) {
        m_textBlock->setFixedWidth(qMax(0, width() - 38));
        m_text->setFixedWidth(qMax(0, width() - 38 - 62));
        m_text->setMinimumHeight(qMax(0, height() - 100));
    }
}

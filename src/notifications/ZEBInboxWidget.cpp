#include "ZEBInboxWidget.h"

#include "ZEBApiUrls.h"
#include "ZEBElidedLabel.h"
#include "ZEBImageUrl.h"
#include "ZEBResourcePaths.h"
#include "ZEBRowDate.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString kTransparent = QStringLiteral("background-color:transparent");

void setClass(QWidget* w, const QString& name)
{
    addWidgetClass(w, "class", name, true);
    // A changed property is matched again only after a re-polish.
    w->style()->unpolish(w);
    w->style()->polish(w);
}
} // namespace

ZEBInboxWidget::ZEBInboxWidget(const ZEBResInbox& letter, int row, QWidget* parent)
    : QWidget(parent)
    , m_letter(letter)
    , m_row(row)
{
    setObjectName(QStringLiteral("inboxRow"));
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(kTransparent);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stripe = new QWidget(this);
    m_stripe->setAttribute(Qt::WA_StyledBackground);
    m_stripe->setFixedSize(2, kHeight);
    layout->addWidget(m_stripe);
    m_body = new QWidget(this);
    m_body->setAttribute(Qt::WA_StyledBackground);
    addWidgetClass(m_body, QStringLiteral("NoticationHover"));
    layout->addWidget(m_body);

    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addSpacing(1);
    auto* line = new QFrame(m_body);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedSize(324, 1);
    line->setStyleSheet(QStringLiteral("background-color: #242425;margin-top: 0px;margin-bottom: 0px;"));
    body->addWidget(line);
    auto* part = new QHBoxLayout;
    part->setContentsMargins(0, 0, 0, 0);
    part->setSpacing(0);
    body->addLayout(part);

    auto* iconColumn = new QWidget(m_body);
    iconColumn->setFixedWidth(56);
    auto* iconLayout = new QVBoxLayout(iconColumn);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    iconLayout->setAlignment(Qt::AlignTop);
    m_icon = new QLabel(iconColumn);
    m_icon->setFixedSize(40, 40);
    m_icon->setScaledContents(true);
    addWidgetClass(m_icon, QStringLiteral("Notification-Content-Icon"));
    iconLayout->addWidget(m_icon);
    part->addWidget(iconColumn);

    auto* textColumn = new QWidget(m_body);
    textColumn->setFixedWidth(274);
    auto* text = new QVBoxLayout(textColumn);
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(0);
    text->setAlignment(Qt::AlignTop);
    text->addSpacing(13);
    m_title = new ZEBElidedLabel(letter.title, textColumn);
    m_title->setFixedSize(232, 45);
    m_title->setFrameShape(QFrame::NoFrame);
    m_title->setMaxLines(2);
    text->addWidget(m_title);
    text->addSpacing(4);
    m_date = new QLabel(rowDate(letter.createAt, true), textColumn);
    m_date->setTextFormat(Qt::PlainText);
    m_date->setFixedSize(232, 20);
    text->addWidget(m_date);
    text->addSpacing(8);
    m_content = new ZEBElidedLabel(letter.content, textColumn);
    m_content->setFixedSize(232, 45);
    m_content->setFrameShape(QFrame::NoFrame);
    m_content->setMaxLines(2);
    text->addWidget(m_content);
    text->addSpacing(10);
    part->addWidget(textColumn);

    m_iconFetch = new ZEBImageUrl(this);
    connect(m_iconFetch, &ZEBImageUrl::onReplyGetImage, this, &ZEBInboxWidget::onReplyIconFinished);
    setRead(letter.status != 0);
}

QString ZEBInboxWidget::titleText() const
{
    return m_title->text();
}

void ZEBInboxWidget::setRead(bool read)
{
    m_read = read;
    const QString state = read ? QStringLiteral("Read") : QStringLiteral("Unread");
    setClass(m_date, QStringLiteral("DateNotificationMotiondetection") + state);
    setClass(m_title, QStringLiteral("LabelTitleNotificationMotiondetection") + state);
    setClass(m_content, QStringLiteral("LabelNotificationMotiondetection") + state);
    setStyleSheet(kTransparent);
    const QString key = QStringLiteral("icon_inbox_type_%1%2").arg(m_letter.letterType).arg(read ? "_read" : "");
    m_iconFetch->get(remoteImageUrl(key), true, QStringLiteral("WDLCamera"));
}

void ZEBInboxWidget::setSelected(bool selected)
{
    m_selected = selected;
    m_body->setStyleSheet(selected ? QStringLiteral("background-color:#282a2f") : kTransparent);
    m_stripe->setStyleSheet(selected ? QStringLiteral("background-color:#1a1b1d") : kTransparent);
    setStyleSheet(selected ? QStringLiteral("background-color:#1a1b1d") : kTransparent);
}

void ZEBInboxWidget::onReplyIconFinished(QByteArray data)
{
    const QImage icon = ZEBImageUrl::decode(data);
    if (!icon.isNull())
        m_icon->setPixmap(QPixmap::fromImage(icon));
}

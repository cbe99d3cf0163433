#include "ZEBGridUIError.h"

#include "ZEBButton.h"
#include "ZEBResourcePaths.h"
#include "ZEBTranslator.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
const char* const kTitleHtml = "<div align='center' style='font-size: 20px; color: #CCFFFFFF; font-weight: normal; "
                               "font-style: normal; line-height: 1.4; letter-spacing: normal; '>%1</div>";
const char* const kDescriptionHtml = "<div align='center' style='font-size: 16px; font-weight: normal; "
                                     "font-style: normal; line-height: 1.38; letter-spacing: normal; "
                                     "color: #80FFFFFF; '>%1</div>";

struct ErrorPage
{
    const char* icon;
    // Translation keys of the home category, or fixed texts when fixedTexts is set.
    const char* title;
    const char* description;
    const char* action;
    bool fixedTexts;
};

// Indexed by the process's error kind.
const ErrorPage kPages[] = {
    {"IMG_Caution", "cam-no-package-title", "cam-no-package-des", "cam-no-package-action", false},
    {"IMG_Offline", "cam-offline-title", "cam-offline-des", "cam-offline-action", false},
    {"IMG_Network", "cam-lost-connect-title", "cam-lost-connect-des", "cam-lost-connect-action", false},
    {"IMG_Caution", "cam-no-package-title", "cam-no-package-des", "cam-no-package-action", false},
    {"IMG_Caution", "cam-unpaid-title", "cam-unpaid-des", "cam-unpaid-action", false},
    // Storage expiry has no translation keys: the same text in every language.
    {"IMG_Offline", "Tạm ngừng quan sát", "Gói lưu trữ đã hết hạn <br/>sử dụng.", "Làm mới", true},
    {"IMG_UserMax", "cam-maxccu-title", "cam-maxccu-des", "cam-maxccu-action", false},
};

QString pageText(const ErrorPage& page, const char* text)
{
    if (page.fixedTexts)
        return QString::fromUtf8(text);
    return ZEBTranslator::instance()->translate(ZEBTranslator::Home, QString::fromLatin1(text));
}

QString retryButtonStyle(const QString& name)
{
    return QStringLiteral("#%1 {font-size: 18px;font: Bold;border-radius:12px;color: #ffffff;background-color: "
                          "qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 #222225, stop:1 #47474c);}"
                          "#%1:hover:!pressed {background-color: qlineargradient(x1:0, y1:1, x2:0, y2:0, "
                          "stop:0 #3f3f43, stop:1 #4c4c51);color: #ffffff;}"
                          "#%1:hover:pressed {background-color: qlineargradient(x1:0, y1:1, x2:0, y2:0, "
                          "stop:0 #47474c, stop:1 #222225);}")
        .arg(name);
}

QLabel* transparentLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("background-color: transparent"));
    return label;
}
} // namespace

ZEBGridUIError::ZEBGridUIError(QWidget* parent)
    : QLabel(parent)
{
    setScaledContents(true);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_mask = new QLabel(this);
    m_mask->setAttribute(Qt::WA_StyledBackground);
    m_mask->setStyleSheet(QStringLiteral("background-color: #e61a1b1d"));
    outer->addWidget(m_mask);

    auto* inner = new QVBoxLayout(m_mask);
    m_icon = transparentLabel(m_mask);
    m_icon->setAlignment(Qt::AlignCenter);
    m_title = new QLabel(m_mask);
    m_title->setStyleSheet(QStringLiteral("background-color: transparent;font-size: 20px;"));
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_title->setTextFormat(Qt::RichText);
    m_title->setEnabled(false);
    m_description = transparentLabel(m_mask);
    m_description->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_description->setTextFormat(Qt::RichText);
    m_description->setEnabled(false);

    auto* buttonRow = new QWidget(m_mask);
    buttonRow->setStyleSheet(QStringLiteral("background-color: transparent"));
    auto* rowLayout = new QHBoxLayout(buttonRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    m_action = new ZEBButton(QStringLiteral("Thử lại"), ZEBButton::primary, 0, buttonRow);
    m_action->setObjectName(QStringLiteral("m_mask_retry"));
    m_action->setFixedWidth(152);
    m_action->setFocusPolicy(Qt::NoFocus);
    m_action->setStyleSheet(retryButtonStyle(m_action->objectName()));
    rowLayout->addWidget(m_action);

    inner->addStretch();
    inner->addWidget(m_icon);
    inner->addWidget(m_title);
    inner->addWidget(m_description);
    inner->addWidget(buttonRow);
    inner->addStretch();

    connect(m_action, &ZEBButton::clicked, this, &ZEBGridUIError::snActionClick);
}

void ZEBGridUIError::setErrorKind(ZEBCamProcessV2::eStreamErr kind)
{
    const int index = int(kind);
    if (index < 0 || index >= int(sizeof(kPages) / sizeof(kPages[0])))
        return;
    const ErrorPage& page = kPages[index];
    m_iconPath = imageHome(QString::fromLatin1(page.icon));
    m_icon->setPixmap(QPixmap(m_iconPath));
    m_title->setText(QString::fromLatin1(kTitleHtml).arg(pageText(page, page.title)));
    m_description->setText(QString::fromLatin1(kDescriptionHtml).arg(pageText(page, page.description)));
    m_action->setText(pageText(page, page.action));
}

void ZEBGridUIError::hideDetails()
{
    m_icon->hide();
    m_description->hide();
}

void ZEBGridUIError::showDetails()
{
    m_icon->show();
    m_description->show();
}

void ZEBGridUIError::setLastImage(const QPixmap& pixmap)
{
    m_lastImage = pixmap;
    setPixmap(m_lastImage.isNull() ? QPixmap() : m_lastImage.scaled(size(), Qt::IgnoreAspectRatio));
}

void ZEBGridUIError::slSetPixLstImg(QPixmap ppix)
{
    setLastImage(ppix);
}

void ZEBGridUIError::resizeEvent(QResizeEvent* event)
{
    if (!m_lastImage.isNull())
        setPixmap(m_lastImage.scaled(event->size().width(), event->size().height(), Qt::IgnoreAspectRatio,
                                     Qt::FastTransformation));
    QLabel::resizeEvent(event);
}

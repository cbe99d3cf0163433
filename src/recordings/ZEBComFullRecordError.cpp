/*
 * Builds one of three message pages in the constructor, chosen by the type argument, and never
 * rebuilds it: showing another kind takes a new widget. The small helpers make the parts, each
 * label a child of the page so that it goes with it. The no-data page returns first and stays
 * transparent and free in height, while the other two share a dark background and fix their
 * height. The only thing that comes back out is the retry click, passed on as a signal for the
 * owner to act on.
 */
#include "ZEBComFullRecordError.h"

#include "ZEBButton.h"
#include "ZEBResourcePaths.h"
#include "ZEBTranslator.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
// Looks the key up in the FullRecord group. The labels take the result once, at construction, so
// they keep that text for the life of the page.
QString translated(const char* key)
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::FullRecord, QLatin1String(key));
}

QLabel* image(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // A picture that cannot be loaded gives a null pixmap: the label stays empty and nothing is
    // reported.
    label->setPixmap(QPixmap(imageHome(name)));
    label->setStyleSheet(QStringLiteral("border: none; background-color: rgba(0,0,0,0%);"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel* text(const QString& value, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(value, parent);
    // QLabel guesses the format by default; plain text keeps a translation with markup characters
    // from being drawn as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    return label;
}

// The rules select by object name, so they reach only the widget that bears it. One arg() call
// fills all three %1 places.
QString retryStyle(const QString& name)
{
    return QStringLiteral("#%1 {font-size: 18px;font: Bold;border-radius:12px;color: #ffffff;background-color: "
                          "qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 #222225, stop:1 #47474c);}"
                          "#%1:hover:!pressed {background-color: qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 "
                          "#3f3f43, stop:1 #4c4c51);color: #ffffff;}"
                          "#%1:hover:pressed {background-color: qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 "
                          "#47474c, stop:1 #222225);}")
        .arg(name);
}
} // namespace

ZEBComFullRecordError::ZEBComFullRecordError(QWidget* parent, int type)
    : QWidget(parent)
    , m_type(type)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignCenter);
    if (type == NoData) {
        layout->addWidget(image(QStringLiteral("IMG_FullRecordCameraIn"), this));
        layout->addWidget(text(translated("err_nodata"),
                               QStringLiteral("QLabel {color : rgba(122, 125, 133, 0.5); font-size: 18px;"
                                              "background-color: rgba(0,0,0,0%);margin-top:17px;}"),
                               this));
        return;
    }
    // A QWidget subclass paints a style sheet background only with this attribute set. The sheet
    // has no selector and so reaches the children too, which is why the labels set a transparent
    // background of their own.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background: #111113;"));
    if (type == ConnectionError) {
        setFixedHeight(220);
        layout->addWidget(image(QStringLiteral("IMG_Network"), this));
        layout->addWidget(text(QStringLiteral("Lỗi kết nối"),
                               QStringLiteral("QLabel {color : rgba(255, 255, 255, 0.8); font-size: 20px;"
                                              "background-color: rgba(0,0,0,0%);}"),
                               this));
        layout->addWidget(text(translated("err_connection"),
                               QStringLiteral("QLabel {color : rgba(255, 255, 255, 0.5); font-size: 16px;"
                                              "background-color: rgba(0,0,0,0%);}"),
                               this));
        layout->addSpacing(15);
        auto* retry = new ZEBButton(QStringLiteral("Thử lại"), ZEBButton::primary, 0, this);
        // Must come before the style is set: retryStyle() reads the name back, and with an empty
        // one its selectors would match nothing.
        retry->setObjectName(QStringLiteral("m_btnRetry"));
        retry->setFixedWidth(152);
        retry->setStyleSheet(retryStyle(retry->objectName()));
        layout->addWidget(retry, 0, Qt::AlignCenter);
        connect(retry, &QPushButton::clicked, this, &ZEBComFullRecordError::snActionRetryClicked);
        return;
    }
    // Whatever is neither NoData nor ConnectionError ends here, so a type of 7 also shows the
    // offline page, while type() still returns 7.
    setFixedHeight(150);
    layout->addWidget(image(QStringLiteral("IMG_Offline"), this));
    layout->addWidget(text(translated("err_retry_cam_off_title"),
                           QStringLiteral("QLabel {color : rgba(255, 255, 255, 0.8); font-size: 20px;"
                                          "background-color: rgba(0,0,0,0%);margin-top:12px;}"),
                           this));
    layout->addWidget(text(translated("err_retry_cam_off_content"),
                           QStringLiteral("QLabel {color : rgba(255, 255, 255, 0.5); font-size: 16px;"
                                          "background-color: rgba(0,0,0,0%);margin-top:8px;}"),
                           this));
}

/*
 * Builds a row 40 pixels high with an icon and the text "Không có dữ liệu" (no data), centred side
 * by side at the top of the widget.
 */
#include "ZEBEmptyWidget.h"

#include "ZEBResourcePaths.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

ZEBEmptyWidget::ZEBEmptyWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZEBEmptyWidget"));
    m_container = new QWidget(this);
    m_container->setFixedHeight(40);
    m_container->setStyleSheet(QStringLiteral("background-color:#25272c;"));
    m_layout = new QHBoxLayout(m_container);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_icon = new QLabel(m_container);
    m_icon->setFixedSize(20, 20);
    // Scales the image to the 20 x 20 label, whatever its own size.
    m_icon->setScaledContents(true);
    m_icon->setPixmap(QPixmap(imageTitleBar(QStringLiteral("IMG_Error"))));
    m_text = new QLabel(QString::fromUtf8("Không có dữ liệu"), m_container);
    m_text->setStyleSheet(
        QStringLiteral("color: #807A7D85;font-size: 18px;text-align: center;background-color:#25272c;"));
    // This stretch and the one after the text share the spare width equally, which centres the
    // pair.
    m_layout->addStretch();
    m_layout->addWidget(m_icon);
    m_layout->addWidget(m_text);
    m_layout->addStretch();
    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_verticalLayout->setSpacing(0);
    // Keeps the row at the top when the widget is taller than 40 pixels.
    m_verticalLayout->setAlignment(Qt::AlignTop);
    m_verticalLayout->addWidget(m_container);
}

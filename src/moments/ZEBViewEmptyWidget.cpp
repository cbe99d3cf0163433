/*
 * Builds a static page once in its constructor: a picture above a line of translated text, held in
 * the middle by stretches at both ends.
 */
#include "ZEBViewEmptyWidget.h"

#include "ZEBResourcePaths.h"
#include "ZEBTranslator.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

ZEBViewEmptyWidget::ZEBViewEmptyWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("momentsEmpty"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("background-color: #111113"));

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    m_picture = new QLabel(this);
    m_picture->setFixedSize(184, 160);
    m_picture->setAlignment(Qt::AlignCenter);
    // Fitted inside 184x160 without distortion; the label centres whatever is narrower or lower
    // than that.
    m_picture->setPixmap(QPixmap(resourceImagePath(QStringLiteral("Moments"), QStringLiteral("IMG_Emty"), 3))
                             .scaled(184, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    // The translation writes its line break as the two characters \n.
    const QString text = ZEBTranslator::instance()
                             ->translate(ZEBTranslator::Moments, QStringLiteral("msi_moments-empty"))
                             .replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    m_text = new QLabel(text, this);
    // Shows the translation literally, with no markup read from it, and keeps the line break made
    // above, which rich text would turn into a space.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setStyleSheet(QStringLiteral("font-size: 18px;color: #807A7D85;"));
    m_text->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    layout->addStretch();
}

/*
 * Looks up the sign-in screens' texts through the shared translator and builds the edition label
 * from one of them. The incomplete-reply text is built in, so it needs no translation key.
 */
#include "ZEBAccountTexts.h"

#include "ZEBTranslator.h"

#include <QLabel>

QString ZEBAccountTexts::user(const QString& key)
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::User, key);
}

QString ZEBAccountTexts::incompleteReply()
{
    return QString::fromUtf8("Phản hồi của máy chủ không đầy đủ. Vui lòng thử lại.");
}

QLabel* ZEBAccountTexts::makeEditionLabel(QWidget* parent)
{
    auto* label = new QLabel(user(QStringLiteral("lbl_enterprise-version")), parent);
    label->setObjectName(QStringLiteral("editionLabel"));
    QFont font = label->font();
    font.setPixelSize(10);
    font.setWeight(75);
    label->setFont(font);
    QPalette palette = label->palette();
    // The first two hex digits are alpha: 0x80 is 128 of 255, about half-opaque white.
    palette.setColor(QPalette::All, QPalette::WindowText, QColor(QStringLiteral("#80ffffff")));
    label->setPalette(palette);
    return label;
}

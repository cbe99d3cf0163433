#include "ZEBFakeDesktopImages.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>

#include <mutex>

namespace {
// Three times the size the client shows them at (the login picture twice: it fills the 540 x 488
// column of the login window, scaled to the page), the bell rows show 52 x 40, the inbox rows 40 x 40,
// the title logo 16 x 16.
const QSize kLoginSize(1080, 976);
const QSize kNotifySize(156, 120);
const QSize kInboxSize(120, 120);
const QSize kTitleSize(48, 48);
// Pictures kept once drawn; the keys name types, so a few dozen cover every scenario.
constexpr int kMaxKept = 64;

const QColor kAccent("#0960bd");
const QColor kAccentLight("#4099f9");
const QColor kInk("#ccffffff");

QImage blank(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A wall camera seen from the side: mount, arm and a body with its lens, in a box of the given size.
void drawCamera(QPainter& p, const QRectF& box, const QColor& body, const QColor& lens)
{
    const qreal w = box.width();
    const qreal h = box.height();
    p.save();
    p.translate(box.topLeft());
    p.setPen(Qt::NoPen);
    p.setBrush(body.darker(130));
    p.drawRoundedRect(QRectF(w * 0.78, h * 0.05, w * 0.12, h * 0.5), w * 0.03, w * 0.03);
    p.drawRect(QRectF(w * 0.6, h * 0.2, w * 0.2, h * 0.08));
    p.translate(w * 0.45, h * 0.32);
    p.rotate(12);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(-w * 0.45, -h * 0.18, w * 0.62, h * 0.36), w * 0.06, w * 0.06);
    p.setBrush(body.darker(160));
    p.drawEllipse(QPointF(-w * 0.45, 0), h * 0.17, h * 0.17);
    p.setBrush(lens);
    p.drawEllipse(QPointF(-w * 0.45, 0), h * 0.1, h * 0.1);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(-w * 0.47, -h * 0.03), h * 0.025, h * 0.025);
    p.restore();
}

QImage loginPicture()
{
    QImage image = blank(kLoginSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = image.width();
    const qreal h = image.height();
    QLinearGradient sky(0, 0, w * 0.3, h);
    sky.setColorAt(0, QColor("#123d73"));
    sky.setColorAt(0.55, QColor("#0b1d38"));
    sky.setColorAt(1, QColor("#0a0b0f"));
    p.fillRect(image.rect(), sky);
    // Soft lights behind the camera.
    const struct { qreal x, y, r; int alpha; } lights[] = {
        {0.2, 0.18, 0.22, 60}, {0.78, 0.3, 0.3, 45}, {0.55, 0.62, 0.18, 35}, {0.12, 0.72, 0.12, 30}};
    for (const auto& l : lights) {
        QRadialGradient glow(QPointF(w * l.x, h * l.y), w * l.r);
        glow.setColorAt(0, QColor(64, 153, 249, l.alpha));
        glow.setColorAt(1, QColor(64, 153, 249, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(w * l.x, h * l.y), w * l.r, w * l.r);
    }
    drawCamera(p, QRectF(w * 0.3, h * 0.3, w * 0.56, h * 0.3), QColor("#e8edf3"), QColor("#0b1d38"));
    // What the camera watches: three arcs in front of its lens.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(QColor(64, 153, 249, 200 - 50 * i), w * 0.012, Qt::SolidLine, Qt::RoundCap));
        const qreal r = w * (0.08 + 0.06 * i);
        p.drawArc(QRectF(QPointF(w * 0.3 - r, h * 0.4 - r), QSizeF(2 * r, 2 * r)), 150 * 16, 80 * 16);
    }
    // Ground line, leaving the bottom dark for the edition text the client lays over it.
    p.setPen(QPen(QColor(255, 255, 255, 25), w * 0.004));
    p.drawLine(QPointF(w * 0.08, h * 0.78), QPointF(w * 0.92, h * 0.78));
    return image;
}

QImage titleIcon()
{
    QImage image = blank(kTitleSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(image.rect()), 10, 10);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(24, 24), 14, 14);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(24, 24), 8, 8);
    return image;
}

// The colour of a type's group (its first three digits).
QColor groupColour(int type)
{
    switch (QString::number(type).left(3).toInt()) {
    case 101: return QColor("#ff4a25"); // motion
    case 102: return kAccentLight; // camera state
    case 105: return QColor("#2fb56a");
    case 107: return QColor("#f5a623");
    case 202: return kAccentLight;
    case 205: return QColor("#2fb56a");
    case 207: return QColor("#a66bf2");
    default: return QColor("#8a8f98");
    }
}

QImage notificationIcon(int type)
{
    QImage image = blank(kNotifySize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = groupColour(type);
    QColor back = colour;
    back.setAlpha(60);
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(image.rect()).adjusted(6, 6, -6, -6), 18, 18);
    if (QString::number(type).startsWith(QLatin1String("101"))) {
        // Motion: the camera with its arcs.
        drawCamera(p, QRectF(30, 28, 110, 64), kInk, colour);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(14, 36, 36, 36), 150 * 16, 80 * 16);
    } else {
        // Anything else: a bell.
        QPainterPath bell;
        bell.moveTo(52, 82);
        bell.cubicTo(60, 74, 58, 40, 78, 34);
        bell.cubicTo(98, 40, 96, 74, 104, 82);
        bell.closeSubpath();
        p.setBrush(colour);
        p.drawPath(bell);
        p.drawEllipse(QPointF(78, 90), 7, 7);
    }
    return image;
}

QImage letterIcon(int type, bool read)
{
    QImage image = blank(kInboxSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QColor colour = read ? QColor("#5d6169") : groupColour(type);
    p.setPen(Qt::NoPen);
    QColor back = colour;
    back.setAlpha(read ? 40 : 60);
    p.setBrush(back);
    p.drawEllipse(QRectF(image.rect()).adjusted(4, 4, -4, -4));
    // An envelope.
    const QRectF envelope(30, 40, 60, 42);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(read ? QColor("#80ffffff") : kInk, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRoundedRect(envelope, 5, 5);
    p.drawPolyline(QPolygonF() << envelope.topLeft() + QPointF(4, 4) << QPointF(60, 64)
                               << envelope.topRight() + QPointF(-4, 4));
    if (!read) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(88, 38), 10, 10);
    }
    return image;
}

QImage pictureFor(const QString& key)
{
    static const QRegularExpression notify(QStringLiteral("^icon_notify_type_(\\d{1,9})$"));
    static const QRegularExpression inbox(QStringLiteral("^icon_inbox_type_(\\d{1,9})(_read)?$"));
    static const QRegularExpression title(QStringLiteral("^icon_title_[0-9.]{1,20}$"));
    if (key == QLatin1String("icon_login"))
        return loginPicture();
    if (title.match(key).hasMatch())
        return titleIcon();
    QRegularExpressionMatch m = notify.match(key);
    if (m.hasMatch())
        return notificationIcon(m.captured(1).toInt());
    m = inbox.match(key);
    if (m.hasMatch())
        return letterIcon(m.captured(1).toInt(), !m.captured(2).isEmpty());
    return QImage();
}
} // namespace

QByteArray ZEBFakeDesktopImages::png(const QString& fileName)
{
    static const QString suffix = QStringLiteral("_3x.png");
    if (!fileName.endsWith(suffix))
        return QByteArray();
    const QString key = fileName.left(fileName.size() - suffix.size());
    // Drawn once per key: the login picture takes a moment, and the bell asks for its icons row by row.
    static std::mutex mutex;
    static QHash<QString, QByteArray> drawn;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = drawn.constFind(key);
    if (it != drawn.constEnd())
        return it.value();
    const QImage image = pictureFor(key);
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    if (drawn.size() < kMaxKept)
        drawn.insert(key, bytes);
    return bytes;
}

// Writes every image listed in images.txt at 1x, 2x and 3x, the loading spinner GIF, and a .qrc
// listing them. Each line of the list: Folder Name Shape [size] [#colour]; a line starting with '#' is a
// comment.

#include "GifWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>

namespace {

// The colour is #AARRGGBB: white at alpha 0xcc, which is 80 percent opaque.
const QColor kDefaultInk("#ccffffff");

// One line of the list; size and ink keep these defaults when the line leaves them out.
struct Entry
{
    QString folder;
    QString name;
    QString shape;
    int size = 24;
    QColor ink = kDefaultInk;
};

// Draws with the pen the caller has set. At s = 24, dir 0 joins (7.2, 9.6), (12, 14.4) and (16.8,
// 9.6), and any value other than 0, 1 or 2 points right.
void drawChevron(QPainter& p, qreal s, int dir)
{
    // dir: 0 down, 1 up, 2 left, 3 right
    QPolygonF pl;
    const qreal a = s * 0.3, b = s * 0.5, c = s * 0.7;
    switch (dir) {
    case 0: pl << QPointF(a, s * 0.4) << QPointF(b, s * 0.6) << QPointF(c, s * 0.4); break;
    case 1: pl << QPointF(a, s * 0.6) << QPointF(b, s * 0.4) << QPointF(c, s * 0.6); break;
    case 2: pl << QPointF(s * 0.6, a) << QPointF(s * 0.4, b) << QPointF(s * 0.6, c); break;
    default: pl << QPointF(s * 0.4, a) << QPointF(s * 0.6, b) << QPointF(s * 0.4, c); break;
    }
    p.drawPolyline(pl);
}

// Every position is a fraction of s, so one drawing serves all three scales. It leaves its own
// pen, brush and font set on the painter, so each image needs a fresh one.
void drawShape(QPainter& p, const Entry& e, qreal s)
{
    // The stroke grows with the image, 2 pixels at 24 and 6 at 72, but never gets thinner than one
    // pixel.
    QPen pen(e.ink, qMax<qreal>(1.0, s / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QString& k = e.shape;
    const QRectF inner(s * 0.2, s * 0.2, s * 0.6, s * 0.6);
    if (k == "close") {
        p.drawLine(inner.topLeft(), inner.bottomRight());
        p.drawLine(inner.topRight(), inner.bottomLeft());
    } else if (k == "closebadge") {
        // A cross on a filled tile: readable over any video, and the tile fills the icon's own window.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#e62b2c2f"));
        p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.12, s * 0.12);
        // The tile was filled without an outline; the cross needs the ink pen back.
        p.setPen(pen);
        const QRectF cross(s * 0.32, s * 0.32, s * 0.36, s * 0.36);
        p.drawLine(cross.topLeft(), cross.bottomRight());
        p.drawLine(cross.topRight(), cross.bottomLeft());
    } else if (k == "minus") {
        p.drawLine(QPointF(s * 0.25, s * 0.5), QPointF(s * 0.75, s * 0.5));
    } else if (k == "plus") {
        p.drawLine(QPointF(s * 0.25, s * 0.5), QPointF(s * 0.75, s * 0.5));
        p.drawLine(QPointF(s * 0.5, s * 0.25), QPointF(s * 0.5, s * 0.75));
    } else if (k == "square") {
        p.drawRect(inner);
    } else if (k == "restore") {
        p.drawRect(QRectF(s * 0.2, s * 0.35, s * 0.45, s * 0.45));
        // Traces just the visible edges of the rear window. The front square is not filled, so a
        // full second square would show through it.
        p.drawPolyline(QPolygonF() << QPointF(s * 0.35, s * 0.35) << QPointF(s * 0.35, s * 0.2)
                                   << QPointF(s * 0.8, s * 0.2) << QPointF(s * 0.8, s * 0.65)
                                   << QPointF(s * 0.65, s * 0.65));
    } else if (k == "down") {
        drawChevron(p, s, 0);
    } else if (k == "up") {
        drawChevron(p, s, 1);
    } else if (k == "left") {
        drawChevron(p, s, 2);
    } else if (k == "right") {
        drawChevron(p, s, 3);
    } else if (k == "check") {
        p.drawPolyline(QPolygonF() << QPointF(s * 0.22, s * 0.52) << QPointF(s * 0.42, s * 0.72)
                                   << QPointF(s * 0.78, s * 0.3));
    } else if (k == "box" || k == "boxfocus" || k == "boxchecked" || k == "toggle") {
        if (k == "boxfocus")
            p.setPen(QPen(QColor("#0960bd"), pen.widthF()));
        // These two swap the outline for a fill, and the tick is drawn afterwards in white so that
        // it lies on top. A plain box keeps the ink outline and boxfocus only recolours it.
        if (k == "boxchecked" || k == "toggle") {
            p.setBrush(QColor(k == "toggle" ? "#0960bd" : "#4099f9"));
            p.setPen(Qt::NoPen);
        }
        p.drawRoundedRect(inner, s * 0.08, s * 0.08);
        if (k == "boxchecked" || k == "toggle") {
            p.setPen(QPen(Qt::white, pen.widthF(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF() << QPointF(s * 0.3, s * 0.5) << QPointF(s * 0.45, s * 0.65)
                                       << QPointF(s * 0.7, s * 0.35));
        }
    } else if (k == "play") {
        p.setBrush(e.ink);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9));
        p.setBrush(QColor("#202124"));
        p.drawPolygon(QPolygonF() << QPointF(s * 0.4, s * 0.3) << QPointF(s * 0.72, s * 0.5)
                                  << QPointF(s * 0.4, s * 0.7));
    } else if (k == "pause") {
        p.setBrush(e.ink);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(s * 0.3, s * 0.25, s * 0.13, s * 0.5));
        p.drawRect(QRectF(s * 0.57, s * 0.25, s * 0.13, s * 0.5));
    } else if (k == "linestart" || k == "linecenter" || k == "linefinish") {
        // A piece of the record timeline: the vertical line joins the rows, the dot marks this one.
        QPen line(e.ink, qMax(1.0, s * 0.05));
        // Flat caps stop the line exactly at its end points; the round caps of the other shapes
        // would carry it past the centre.
        line.setCapStyle(Qt::FlatCap);
        p.setPen(line);
        // The first piece runs from the centre down and the last from the top to the centre. The
        // middle one spans the full height, so pieces stacked without a gap form one line.
        const qreal top = k == "linestart" ? s * 0.5 : 0;
        const qreal bottom = k == "linefinish" ? s * 0.5 : s;
        p.drawLine(QPointF(s * 0.5, top), QPointF(s * 0.5, bottom));
        p.setBrush(e.ink);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(s * 0.4, s * 0.4, s * 0.2, s * 0.2));
    } else if (k == "dot") {
        p.setBrush(e.ink);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(s * 0.3, s * 0.3, s * 0.4, s * 0.4));
    } else if (k == "circle") {
        p.drawEllipse(inner);
    } else if (k == "funnel") {
        const QPolygonF funnel(QVector<QPointF>{QPointF(s * 0.2, s * 0.25), QPointF(s * 0.8, s * 0.25), QPointF(s * 0.57, s * 0.52),
                               QPointF(s * 0.57, s * 0.78), QPointF(s * 0.43, s * 0.7), QPointF(s * 0.43, s * 0.52)});
        p.drawPolygon(funnel);
    } else if (k == "bell") {
        QPainterPath path;
        path.moveTo(s * 0.25, s * 0.7);
        path.lineTo(s * 0.3, s * 0.45);
        // The curve does not reach its control points at s * 0.2; the dome peaks at about s *
        // 0.26.
        path.cubicTo(s * 0.3, s * 0.2, s * 0.7, s * 0.2, s * 0.7, s * 0.45);
        path.lineTo(s * 0.75, s * 0.7);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(s * 0.45, s * 0.8), QPointF(s * 0.55, s * 0.8));
    } else if (k == "gear") {
        p.drawEllipse(QRectF(s * 0.38, s * 0.38, s * 0.24, s * 0.24));
        for (int i = 0; i < 8; ++i) {
            // Eight teeth, 45 degrees apart, run from radius s * 0.2 to s * 0.32 and leave a gap
            // around the hub, whose radius is s * 0.12.
            const qreal a = i * M_PI / 4;
            p.drawLine(QPointF(s * 0.5 + qCos(a) * s * 0.2, s * 0.5 + qSin(a) * s * 0.2),
                       QPointF(s * 0.5 + qCos(a) * s * 0.32, s * 0.5 + qSin(a) * s * 0.32));
        }
    } else if (k == "user") {
        p.drawEllipse(QRectF(s * 0.38, s * 0.2, s * 0.24, s * 0.24));
        // Qt counts arc angles in sixteenths of a degree, so this is the upper half of the
        // ellipse, drawn as shoulders.
        p.drawArc(QRectF(s * 0.25, s * 0.5, s * 0.5, s * 0.5), 0, 180 * 16);
    } else if (k == "camera") {
        p.drawRoundedRect(QRectF(s * 0.15, s * 0.32, s * 0.5, s * 0.36), s * 0.05, s * 0.05);
        p.drawPolygon(QPolygonF() << QPointF(s * 0.65, s * 0.45) << QPointF(s * 0.85, s * 0.32)
                                  << QPointF(s * 0.85, s * 0.68) << QPointF(s * 0.65, s * 0.55));
    } else if (k == "folder") {
        p.drawPolygon(QPolygonF() << QPointF(s * 0.15, s * 0.28) << QPointF(s * 0.4, s * 0.28) << QPointF(s * 0.47, s * 0.36)
                                  << QPointF(s * 0.85, s * 0.36) << QPointF(s * 0.85, s * 0.75) << QPointF(s * 0.15, s * 0.75));
    } else if (k == "photo") {
        p.drawRoundedRect(QRectF(s * 0.15, s * 0.32, s * 0.7, s * 0.46), s * 0.05, s * 0.05);
        p.drawLine(QPointF(s * 0.38, s * 0.32), QPointF(s * 0.43, s * 0.24));
        p.drawLine(QPointF(s * 0.43, s * 0.24), QPointF(s * 0.57, s * 0.24));
        p.drawLine(QPointF(s * 0.57, s * 0.24), QPointF(s * 0.62, s * 0.32));
        p.drawEllipse(QRectF(s * 0.38, s * 0.4, s * 0.24, s * 0.24));
    } else if (k.startsWith("grid")) {
        // The number after "grid" picks 1, 2 or 4 cells per side: grid4 gives 2 by 2 and grid16
        // gives 4 by 4. A missing or unreadable number reads as 0 and gives a single cell.
        const int n = k.mid(4).toInt() <= 1 ? 1 : (k.mid(4).toInt() <= 4 ? 2 : 4);
        const qreal cell = s * 0.6 / n;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                p.drawRect(QRectF(s * 0.2 + c * cell, s * 0.2 + r * cell, cell, cell));
    } else if (k == "warning") {
        p.drawPolygon(QPolygonF() << QPointF(s * 0.5, s * 0.15) << QPointF(s * 0.88, s * 0.82)
                                  << QPointF(s * 0.12, s * 0.82));
        p.drawLine(QPointF(s * 0.5, s * 0.4), QPointF(s * 0.5, s * 0.6));
        // With the round pen a point comes out as a dot as wide as the stroke.
        p.drawPoint(QPointF(s * 0.5, s * 0.7));
    } else if (k == "logo") {
        // The logo has fixed colours and ignores the entry's ink.
        p.setBrush(QColor("#0960bd"));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9), s * 0.2, s * 0.2);
        p.setPen(Qt::white);
        QFont f = p.font();
        // Sized in pixels and not points, so the letter scales with the image whatever the screen
        // resolution.
        f.setPixelSize(int(s * 0.5));
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, "e");
    } else {
        // Anything else: a framed letter, enough to tell the images apart.
        p.drawRoundedRect(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8), s * 0.15, s * 0.15);
        QFont f = p.font();
        f.setPixelSize(qMax(6, int(s * 0.45)));
        p.setFont(f);
        // The shared prefix is skipped, or all such names would show the same letter: IMG_Lock
        // shows "L".
        const QString letter = e.name.startsWith("IMG_") ? e.name.mid(4, 1) : e.name.left(1);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, letter);
    }
}

// Draws one full turn in twelve frames, with the bright part moving on by one spoke per frame.
QVector<QImage> spinnerFrames(int size)
{
    QVector<QImage> frames;
    const int count = 12;
    for (int f = 0; f < count; ++f) {
        QImage img(size, size, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < count; ++i) {
            const qreal a = 2 * M_PI * i / count;
            // Tells how many frames ago spoke i was the leading one. Adding count keeps the left
            // side of % from going negative: in frame 0, spoke 11 has age 1. Spokes 0, 11, 10 and
            // 9 are then the four at full alpha, and since y grows downwards the turn runs
            // clockwise.
            const int age = (f - i + count) % count;
            QColor c(255, 255, 255, age < 4 ? 255 : 90);
            p.setPen(QPen(c, size / 12.0, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(size / 2.0 + qCos(a) * size * 0.22, size / 2.0 + qSin(a) * size * 0.22),
                       QPointF(size / 2.0 + qCos(a) * size * 0.42, size / 2.0 + qSin(a) * size * 0.42));
        }
        frames << img;
    }
    return frames;
}

// Makes missing folders first. A failure there is not tested, but shows up when the file cannot be
// opened.
bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(data) == data.size();
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object is created, which reads it. No display is needed
    // then, while drawing text still needs the application object.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Tested after the application object has taken its own Qt options out of argc. Wrong usage
    // returns 2, any other failure 1.
    if (argc < 3) {
        QTextStream(stderr) << "usage: eklv-imagegen images.txt outdir\n";
        return 2;
    }
    QFile list(QString::fromLocal8Bit(argv[1]));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream(stderr) << "cannot read " << argv[1] << "\n";
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QStringList qrcFiles;

    while (!list.atEnd()) {
        // Whole-line comments only: '#' also starts a colour.
        const QString line = QString::fromUtf8(list.readLine());
        if (line.trimmed().startsWith('#'))
            continue;
        // Tabs and runs of spaces count as one separator, and the line end is dropped.
        const QStringList parts = line.simplified().split(' ', Qt::SkipEmptyParts);
        // Blank lines and lines with fewer than three fields are passed over without a message.
        if (parts.size() < 3)
            continue;
        Entry e;
        e.folder = parts[0];
        e.name = parts[1];
        e.shape = parts[2];
        // Size and colour may come in either order, and the last of each wins. "Common IMG_Add
        // plus 16 #ff0000" gives a red plus at size 16.
        for (int i = 3; i < parts.size(); ++i) {
            if (parts[i].startsWith('#'))
                e.ink = QColor(parts[i]);
            else
                e.size = parts[i].toInt();
        }
        // A size of 24 gives images of 24, 48 and 72 pixels.
        for (int scale = 1; scale <= 3; ++scale) {
            const int px = e.size * scale;
            QImage img(px, px, QImage::Format_ARGB32);
            // A new QImage holds undefined pixels, so it must be cleared before drawing.
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            drawShape(p, e, px);
            // Drawing has to be finished before the image is saved.
            p.end();
            const QString rel = QString("Resources/Images/%1/png/%2@%3x.png").arg(e.folder, e.name).arg(scale);
            QDir().mkpath(QFileInfo(out + "/" + rel).absolutePath());
            if (!img.save(out + "/" + rel, "PNG")) {
                QTextStream(stderr) << "cannot write " << rel << "\n";
                return 1;
            }
            // Paths stay relative to the output folder because images.qrc is written there and its
            // entries are resolved from its own place.
            qrcFiles << rel;
        }
    }

    const QString gif = "Resources/Gif/GIF_Refesh.gif";
    // Twelve frames of 8 hundredths of a second make one turn in 0.96 seconds.
    if (!writeFile(out + "/" + gif, GifWriter::encode(spinnerFrames(56), 8)))
        return 1;
    qrcFiles << gif;

    // Built last: any failure above returns first, so a new list names only files written in this
    // run.
    QByteArray qrc = "<RCC>\n  <qresource prefix=\"/\">\n";
    for (const QString& f : qrcFiles)
        qrc += "    <file>" + f.toUtf8() + "</file>\n";
    qrc += "  </qresource>\n</RCC>\n";
    return writeFile(out + "/images.qrc", qrc) ? 0 : 1;
}

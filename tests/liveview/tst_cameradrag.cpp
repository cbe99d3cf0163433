/*
 * Checks how ZEBCameraDrag writes a dragged camera into mime data, reads it back and finds the
 * cell it came from. The encoders are compared with plain QDataStream lists, and their output then
 * feeds the table of decode() next to damaged or foreign bytes made by hand. The last test skips
 * the mime data and fills a Payload directly, with the ids of real windows.
 */
#include "EklvTest.h"

#include "ZEBCameraDrag.h"

#include <QDataStream>
#include <QMimeData>

namespace {
// Builds lists the encoders would not produce, such as an empty one or one with a value too many.
// The stream keeps its default version.
QByteArray streamed(const QVariantList& list)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << list;
    return bytes;
}

// A mime object whose formats come in the given order (QMimeData sorts nothing, keeps insertion).
QMimeData* mimeOf(const QList<QPair<QString, QByteArray>>& entries)
{
    // Has no parent, so the caller owns it; the tests hold it in a QScopedPointer.
    auto* mime = new QMimeData;
    for (const auto& entry : entries)
        mime->setData(entry.first, entry.second);
    return mime;
}
} // namespace

Q_DECLARE_METATYPE(ZEBCameraDrag::Payload)

class TestCameraDrag : public QObject
{
    Q_OBJECT
private slots:
    // The formats as the drop side reads them: a list of variants, the serial first.
    void encodedFormats()
    {
        QByteArray item = ZEBCameraDrag::encodeItem(QStringLiteral("CAM-1"));
        QDataStream in(item);
        // QDataStream writes a list as a quint32 count followed by its elements. Reading both by
        // hand pins the layout: a count of 1, one text variant, then the end.
        quint32 count = 0;
        in >> count;
        QCOMPARE(count, 1u);
        QVariant first;
        in >> first;
        QCOMPARE(first, QVariant(QStringLiteral("CAM-1")));
        QVERIFY(in.atEnd());
        QCOMPARE(ZEBCameraDrag::encodeItem(QStringLiteral("CAM-1")), streamed({QStringLiteral("CAM-1")}));

        const QVariantList cell = [] {
            // The stream keeps its own copy of the bytes, so the temporary from encodeCell() need
            // not outlive this line.
            QDataStream in(ZEBCameraDrag::encodeCell(QStringLiteral("CAM-2"), 77));
            QVariantList list;
            in >> list;
            return list;
        }();
        QCOMPARE(cell.size(), 2);
        QCOMPARE(cell.at(0).toString(), QStringLiteral("CAM-2"));
        // Compared after conversion, so the test does not fix which integer type carries the id.
        QCOMPARE(cell.at(1).toULongLong(), 77ull);
    }

    // In rows that are not accepted the serial and winId columns are placeholders: decode()
    // returns before it compares them.
    void decode_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<quint64>("winId");
        const QString item = QString::fromLatin1(ZEBCameraDrag::kItemFormat);
        const QString cell = QString::fromLatin1(ZEBCameraDrag::kCellFormat);
        const QByteArray good = ZEBCameraDrag::encodeItem(QStringLiteral("CAM-1"));
        QTest::newRow("side-bar row") << item << good << true << "CAM-1" << quint64(0);
        QTest::newRow("cell") << cell << ZEBCameraDrag::encodeCell(QStringLiteral("CAM-2"), 42) << true << "CAM-2"
                              << quint64(42);
        QTest::newRow("foreign format") << "text/plain" << QByteArray("CAM-1") << false << "" << quint64(0);
        QTest::newRow("old private format") << "application/x-eklv-camera" << QByteArray("CAM-1") << false << ""
                                            << quint64(0);
        // The bytes end with the serial in UTF-16, two bytes a character. Of the ten text bytes of
        // CAM-1 seven are left, while the stored length still says ten.
        QTest::newRow("cut short") << item << good.left(good.size() - 3) << false << "" << quint64(0);
        QTest::newRow("empty bytes") << item << QByteArray() << false << "" << quint64(0);
        QTest::newRow("empty list") << item << streamed({}) << false << "" << quint64(0);
        // The count promises 255 values and no byte follows it.
        QTest::newRow("count larger than the data") << item << QByteArray::fromHex("000000ff") << false << ""
                                                    << quint64(0);
        // These bytes are accepted under the item format in the first row; under the cell format
        // the second value is missing.
        QTest::newRow("cell without window id") << cell << good << false << "" << quint64(0);
        // 0 is what a side-bar row reports as its source window, so a cell has to bring another
        // id.
        QTest::newRow("cell with window id 0") << cell << ZEBCameraDrag::encodeCell(QStringLiteral("CAM-2"), 0)
                                               << false << "" << quint64(0);
        QTest::newRow("cell with text id") << cell << streamed({QStringLiteral("CAM-2"), QStringLiteral("x")})
                                           << false << "" << quint64(0);
        // The largest quint32, 4294967295. A reader that reserved room by the count before reading
        // would ask for that many elements.
        QTest::newRow("huge count") << item << QByteArray::fromHex("ffffffff") << false << "" << quint64(0);
        // The first two values alone would make a valid cell, so the length of the list has to
        // match exactly.
        QTest::newRow("more values than ours")
            << cell << streamed({QStringLiteral("CAM-2"), 42, 1}) << false << "" << quint64(0);
        // An int variant converts to the text "12", so a check on toString() alone would let this
        // one through.
        QTest::newRow("serial not a text") << item << streamed({12}) << false << "" << quint64(0);
        QTest::newRow("empty serial") << item << streamed({QString()}) << false << "" << quint64(0);
    }
    void decode()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QFETCH(QString, serial);
        QFETCH(quint64, winId);
        QScopedPointer<QMimeData> mime(mimeOf({{format, bytes}}));
        ZEBCameraDrag::Payload payload;
        // A marker no row expects as its serial: a refused payload must leave it in place, an
        // accepted one must replace it.
        payload.serial = QStringLiteral("untouched");
        QCOMPARE(ZEBCameraDrag::decode(mime.data(), &payload), accepted);
        if (!accepted) {
            QCOMPARE(payload.serial, QStringLiteral("untouched"));
            return;
        }
        QCOMPARE(payload.format, format);
        QCOMPARE(payload.serial, serial);
        QCOMPARE(payload.sourceWinId, winId);
    }

    // Only the first format counts: a camera payload behind another format is not read.
    void firstFormatOnly()
    {
        QScopedPointer<QMimeData> mime(
            mimeOf({{QStringLiteral("text/plain"), QByteArray("x")},
                    {QString::fromLatin1(ZEBCameraDrag::kItemFormat), ZEBCameraDrag::encodeItem("CAM-1")}}));
        ZEBCameraDrag::Payload payload;
        QVERIFY(!ZEBCameraDrag::decode(mime.data(), &payload));
        // A null mime object is refused like a foreign one, not dereferenced.
        QVERIFY(!ZEBCameraDrag::decode(nullptr, &payload));
    }

    void sourceOnlyAmongOurCells()
    {
        QWidget grid;
        auto* a = new QWidget(&grid);
        auto* b = new QWidget(&grid);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QWidget stranger;
        stranger.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stranger));

        // The source looked for is b, the second entry, so the search has to go past a cell that
        // does not match.
        const QList<QWidget*> cells{a, b};
        ZEBCameraDrag::Payload payload;
        payload.format = QString::fromLatin1(ZEBCameraDrag::kCellFormat);
        payload.serial = QStringLiteral("CAM-1");
        // winId() makes a child widget native if it is not yet, so b has an id of its own,
        // different from the grid's.
        payload.sourceWinId = quint64(b->winId());
        QCOMPARE(ZEBCameraDrag::sourceAmong(payload, cells), b);

        // A window that is not one of the cells, or no window at all.
        payload.sourceWinId = quint64(stranger.winId());
        QCOMPARE(ZEBCameraDrag::sourceAmong(payload, cells), static_cast<QWidget*>(nullptr));
        payload.sourceWinId = 123456789;
        QCOMPARE(ZEBCameraDrag::sourceAmong(payload, cells), static_cast<QWidget*>(nullptr));
        // A side-bar payload has no source cell.
        payload.format = QString::fromLatin1(ZEBCameraDrag::kItemFormat);
        // Back to the id that found b above, so the format alone accounts for the null result.
        payload.sourceWinId = quint64(b->winId());
        QCOMPARE(ZEBCameraDrag::sourceAmong(payload, cells), static_cast<QWidget*>(nullptr));
    }
};

EKLV_TEST_MAIN(TestCameraDrag)
#include "tst_cameradrag.moc"

#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QWidget>

class QDrag;
class QMimeData;
class QMouseEvent;

// Camera drags between the side bar and the grid cells: their two payload formats, the checked
// reading of a drop, and the drag of a cell.
//
// A side-bar row carries "ZEBComCamItem": a data-stream list of one variant, the serial. A cell
// carries "ZEBComCameraView_V2": the serial and the cell's window id. The main window is told when
// any drag starts and ends, so every cell can show where a camera may go.
class ZEBCameraDrag
{
public:
    static constexpr const char* kItemFormat = "ZEBComCamItem";
    static constexpr const char* kCellFormat = "ZEBComCameraView_V2";

    // What a drop carried, once checked.
    struct Payload
    {
        QString format;
        QString serial;
        // The source cell's window id ("ZEBComCameraView_V2" only).
        quint64 sourceWinId = 0;
    };

    static QByteArray encodeItem(const QString& serial);
    static QByteArray encodeCell(const QString& serial, quint64 winId);

    // Reads a drop: its first format must be one of the two, the stream must read without error and
    // hold as many values as the format needs, the serial must not be empty. False for anything else.
    static bool decode(const QMimeData* mime, Payload* payload);

    // The source of a cell drop, found among the cells the grid has; null when it is none of them.
    template<typename Cell>
    static Cell* sourceAmong(const Payload& payload, const QList<Cell*>& cells)
    {
        if (payload.format != QLatin1String(kCellFormat) || payload.sourceWinId == 0)
            return nullptr;
        for (Cell* cell : cells) {
            if (cell && quint64(cell->internalWinId()) == payload.sourceWinId)
                return cell;
        }
        return nullptr;
    }

    void press(QMouseEvent* event);
    // Starts a cell drag once the mouse moved far enough with the left button held; returns after
    // the drop with true and the drop's action, or false when no drag started.
    bool move(QWidget* source, QMouseEvent* event, const QString& serial, Qt::DropAction* action = nullptr);

    // Runs one drag with the move action and the drag cursor; the main window hears of its start and
    // end. running, when given, gets the drag before it runs (so that it can be cancelled); the caller
    // clears it afterwards. Gives the
    // drop's action.
    static Qt::DropAction run(QWidget* source, const QString& format, const QByteArray& data,
                              QPointer<QDrag>* running = nullptr);

private:
    QPoint m_pressPos;
    bool m_pressed = false;
};

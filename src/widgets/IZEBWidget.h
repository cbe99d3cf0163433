/*
 * Declares a start-up in ordered steps and the abstract widget built on it. IZEBStucture::init()
 * fixes the order, and subclasses fill in the steps they need. IZEBWidget adds initData() and
 * initUi() before those steps and leaves both to the subclass. The drag and drop setters only
 * store values, which the handlers read at the next press, move or drop, so they may be changed at
 * any time.
 */
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDropEvent;

// Plain interface of a widget initialised in fixed steps.
class IZEBStucture
{
public:
    virtual ~IZEBStucture() = default;
    virtual void init()
    {
        // An override of init() has to call this one, or the three steps never run.
        initConnections();
        initStep2();
        initStep3();
    }
    virtual void initConnections() {}
    virtual void initStep2() {}
    virtual void initStep3() {}
};

// A widget with a fixed initialisation order that can act as drag source or drop target.
// Subclasses call initialize() as the last statement of their constructor.
class IZEBWidget : public QWidget, public IZEBStucture
{
    Q_OBJECT
public:
    explicit IZEBWidget(QWidget* parent = nullptr);

    void initialize();
    bool eventFilter(QObject* watched, QEvent* event) override;

    void init() override;
    void initConnections() override {}

    bool isInitDone() const { return m_initDone; }

    // True makes initialize() skip initData() and initUi(); the signal and the steps behind it
    // still run.
    void setBuilt(bool built) { m_built = built; }
    void setDragEnabled(bool on) { m_dragEnabled = on; }
    void setDropEnabled(bool on) { m_dropEnabled = on; }
    // The hot spot is in pixmap coordinates; the default puts the cursor on the top left corner.
    void setDragPixmap(const QPixmap& pixmap, const QPoint& hotSpot = QPoint())
    {
        m_dragPixmap = pixmap;
        m_hotSpot = hotSpot;
    }
    // While this is empty no drag starts, even with dragging enabled.
    void setMimeFormat(const QString& format) { m_mimeFormat = format; }
    void setDragPayload(const QVariantList& payload) { m_payload = payload; }
    // Compared whole and case-sensitively; an empty list refuses each drop.
    void setAcceptedFormats(const QStringList& formats) { m_acceptedFormats = formats; }

    // Qt's stream form of a QVariantList; a payload cut short reads as an empty list.
    static QByteArray encodePayload(const QVariantList& payload);
    static QVariantList decodePayload(const QByteArray& bytes);

signals:
    void snInitFinished();
    void snDragStart();
    void snDragOk();
    void snDragFail();
    void snDragEnd();
    void snDropData(QString format, QVariantList data);

private slots:
    void _sl_InitFinished();

protected:
    virtual void setupWidget();
    // The results of these handlers do not stop an event: eventFilter() lets it go on to its
    // target either way.
    virtual bool onMousePress(QMouseEvent* event);
    virtual bool onMouseRelease(QMouseEvent* event) { return true; }
    virtual bool onMouseDoubleClick(QMouseEvent* event) { return true; }
    virtual bool onMouseMove(QMouseEvent* event);
    virtual bool onHoverEnter(QHoverEvent* event) { return true; }
    virtual bool onHoverLeave(QHoverEvent* event) { return true; }
    virtual bool onHoverMove(QHoverEvent* event) { return true; }
    virtual bool onDragEnter(QDragEnterEvent* event);
    virtual bool onDragLeave(QDragLeaveEvent* event);
    virtual bool onDrop(QDropEvent* event);
    virtual bool onShow(QShowEvent* event) { return true; }
    virtual bool onHide(QHideEvent* event) { return true; }
    virtual bool onResize(QResizeEvent* event) { return true; }
    virtual bool onPaint(QPaintEvent* event) { return true; }
    virtual void initData() = 0;
    virtual void initUi() = 0;

    bool m_built = false;
    bool m_initDone = false;
    bool m_dragEnabled = false;
    bool m_dropEnabled = false;
    QPixmap m_dragPixmap;
    QPoint m_hotSpot;
    QString m_mimeFormat;
    QVariantList m_payload;
    QStringList m_acceptedFormats;
    // In the coordinates of the widget that got the press, so it compares only with moves on that
    // same widget.
    QPoint m_pressPoint;
};

#pragma once

#include <QFrame>

class QPainter;

// A label that wraps its text over at most a given number of lines and elides the last one.
class ZEBElidedLabel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool isElided READ isElided NOTIFY elisionChanged)
public:
    explicit ZEBElidedLabel(QWidget* parent = nullptr);
    explicit ZEBElidedLabel(const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setMaxLines(int lines) { m_maxLines = lines; }
    int maxLines() const { return m_maxLines; }
    bool isElided() const { return m_elided; }
    // The height the text needs at the current width, before anything is painted; 0 for no text.
    int textHeight() const;

signals:
    void elisionChanged(bool elided);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Lines
    {
        int count = 0;
        bool elided = false;
    };
    // Lays the text out in lines of the widget's width, the last one elided; draws it when given a painter.
    Lines layoutLines(const QString& text, const QFont& font, QPainter* painter) const;

    int m_maxLines = 1;
    bool m_elided = false;
    QString m_text;
};

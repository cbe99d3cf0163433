#pragma once

#include "ZEBResInbox.h"

#include <QWidget>

class QLabel;
class ZEBElidedLabel;
class ZEBImageUrl;

// One row of the inbox list: type icon, title, date and the start of the text; unread rows look
// brighter, the selected row raised.
class ZEBInboxWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 326;
    static constexpr int kHeight = 152;

    ZEBInboxWidget(const ZEBResInbox& letter, int row, QWidget* parent = nullptr);

    void setSelected(bool selected);
    void setRead(bool read);
    bool isSelected() const { return m_selected; }
    bool isRead() const { return m_read; }
    int row() const { return m_row; }
    QString titleText() const;

public slots:
    void onReplyIconFinished(QByteArray data);

private:
    ZEBResInbox m_letter;
    int m_row;
    bool m_selected = false;
    bool m_read = false;
    QWidget* m_stripe = nullptr;
    QWidget* m_body = nullptr;
    QLabel* m_icon = nullptr;
    ZEBElidedLabel* m_title = nullptr;
    QLabel* m_date = nullptr;
    ZEBElidedLabel* m_content = nullptr;
    ZEBImageUrl* m_iconFetch = nullptr;
};

#pragma once

#include "ZEBLatestRequest.h"
#include "ZEBResInbox.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

// The letter view beside the inbox list: an illustration until a letter is chosen, then the letter's
// title, date and text with its web addresses as links. The details come from the service; when
// they cannot be had, the list's own copy of the letter is shown.
class ZEBInboxNo : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBInboxNo(bool unused = false, QWidget* parent = nullptr);

    bool hasDetail() const { return m_hasDetail; }
    const ZEBResInbox& letter() const { return m_letter; }
    // The labels of the letter shown; null in the empty state and while loading.
    QLabel* titleLabel() const { return m_title; }
    QLabel* dateLabel() const { return m_date; }
    QLabel* textLabel() const { return m_text; }

public slots:
    void showLetter(ZEBResInbox letter);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showEmpty();
    void onDetail(const QJsonObject& obj, int status);
    void clear();

    QWidget* m_content = nullptr;
    QVBoxLayout* m_layout = nullptr;
    ZEBResInbox m_letter;
    ZEBResInboxDetail m_detail;
    bool m_hasDetail = false;
    QLabel* m_title = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_text = nullptr;
    QWidget* m_dateBlock = nullptr;
    QWidget* m_textBlock = nullptr;
    ZEBLatestRequest m_request;
};

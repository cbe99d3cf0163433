#pragma once

#include "ZEBButton.h"
#include "ZEBCombobox.h"
#include "ZEBInputTextMultiLine.h"
#include "ZEBLatestRequest.h"
#include "ZEBResSupportTopic.h"
#include "ZEBSettingPage.h"

#include <QList>
#include <QPointer>

#include <QLabel>

class QVBoxLayout;

// The support request form: the user picks a topic and a problem, whose prepared text fills the
// description; once it has at least 32 characters it can be sent, and a toast tells how it went.
class ZEBSupport : public ZEBSettingPage
{
    Q_OBJECT
public:
    static constexpr int kMinLength = 32;

    explicit ZEBSupport(QWidget* parent = nullptr);

    void resetScreen() override;
    void reload() override;
    void cancelRequests() override;
    void showAccessState(QWidget* page) override;

    ZEBCombobox* topicBox() const { return m_topicBox; }
    ZEBCombobox* problemBox() const { return m_problemBox; }
    ZEBInputTextMultiLine* description() const { return m_description; }
    QLabel* counter() const { return m_counter; }
    ZEBButton* sendButton() const { return m_send; }
    bool isLoading() const { return m_loading; }

public slots:
    void themeIndexChanged(int index);
    void problemIndexChanged(int index);
    void multiLineChanged();
    void sendSupport();

private:
    void onTopics(const QJsonObject& obj, int status);
    void buildForm();
    void onSent(const QJsonObject& obj, int status);
    void setFormEnabled(bool enabled);
    void clearContent();

    QWidget* m_title = nullptr;
    QWidget* m_separator = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QList<ZEBResSupportTopic> m_topics;
    QPointer<ZEBCombobox> m_topicBox;
    QPointer<ZEBCombobox> m_problemBox;
    QPointer<ZEBInputTextMultiLine> m_description;
    QPointer<QLabel> m_counter;
    QPointer<ZEBButton> m_send;
    bool m_loading = false;
    bool m_suppressProblemChange = false;
    int m_generation = 0;
    ZEBLatestRequest m_topicsRequest;
    ZEBLatestRequest m_sendRequest;
};

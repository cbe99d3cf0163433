/*
 * Runs the support form from loading its topics to sending the request. reload() shows a spinner
 * and asks for the topics; onTopics() stores them and buildForm() replaces the spinner with the
 * inputs. Choosing a topic fills the problem list, choosing a problem fills the description, and
 * each edit of the description updates the counter and the send button. The form is thrown away
 * and rebuilt on each load, so its widgets are held in QPointers. m_generation tells a load that
 * is still awaited from one that has been answered or cancelled.
 */
#include "ZEBSupport.h"

#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBButton.h"
#include "ZEBCombobox.h"
#include "ZEBInputTextMultiLine.h"
#include "ZEBNotificationSystem.h"
#include "ZEBPageParts.h"
#include "ZEBResourcePaths.h"
#include "ZEBResponseData.h"
#include "ZEBSpinner.h"
#include "ZEBTranslator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {
QString settingText(const char* key)
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::Setting, QLatin1String(key));
}
} // namespace

ZEBSupport::ZEBSupport(QWidget* parent)
    : ZEBSettingPage(parent)
{
    setObjectName(QStringLiteral("ZEBSupport"));
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground);
    auto* page = new QHBoxLayout(this);
    page->setSpacing(0);
    page->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(this);
    addWidgetClass(body, QStringLiteral("sp"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral(".sp{background-color: #111113;}"));
    page->addWidget(body);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_title = makePageTitle(settingText("lbl_your-description"), body);
    layout->addWidget(m_title);
    m_separator = makePageSeparator(body);
    layout->addWidget(m_separator);
    // Only this part is emptied and refilled. The title and the line stay outside it, so they are
    // hidden while loading instead of being deleted.
    auto* content = new QWidget(body);
    content->setObjectName(QStringLiteral("supportContent"));
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    layout->addWidget(content);
}

// Removes the spinner, the form or the lost-access page, whichever is there, and undoes the left
// margin that buildForm() sets.
void ZEBSupport::clearContent()
{
    m_accessPage = nullptr;
    clearLayout(m_contentLayout);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
}

void ZEBSupport::reload()
{
    m_loading = true;
    clearContent();
    m_contentLayout->addWidget(makeSpinner(kLargeSpinner, QLatin1String(kSpinnerMargins)), 0, Qt::AlignCenter);
    // Hidden until buildForm() shows them again.
    m_title->hide();
    m_separator->hide();
    resetScreen();
}

// Asks for the topics without touching the content in view; reload() puts up the spinner before
// calling it.
void ZEBSupport::resetScreen()
{
    m_topics.clear();
    ZEBRequest* request = m_topicsRequest.replace(
        ZEBApiSession::instance()->postMap(urlSupportTopicList(), ZEBApiBodies::supportTopicList()));
    const int generation = ++m_generation;
    connect(request, &ZEBRequest::sendSignal, this, &ZEBSupport::onTopics);
    // A reply diverted as a lost-access code never comes; the form is built without topics then.
    connect(request, &QObject::destroyed, this, [this, generation]() {
        // True only if nothing has happened since the request was made. For example, the first
        // load takes number 1; its reply makes buildForm() raise it to 2, so the request's end
        // finds 1 ≠ 2 and the form is not built twice.
        if (generation == m_generation)
            buildForm();
    });
}

void ZEBSupport::cancelRequests()
{
    // Raised before the drop, so the end of the dropped topics request cannot build a form on the
    // page being cleared.
    ++m_generation;
    m_topicsRequest.drop();
    m_sendRequest.drop();
    // The form goes too, along with any text typed in it; the page stays empty until the next
    // reload().
    clearContent();
    m_loading = false;
}

void ZEBSupport::showAccessState(QWidget* page)
{
    // Must come first, as it clears the content and resets m_accessPage.
    cancelRequests();
    m_accessPage = page;
    m_contentLayout->addWidget(page);
    // Adding the page to a layout gives it a new parent but does not show it at once.
    page->show();
}

void ZEBSupport::onTopics(const QJsonObject& obj, int status)
{
    ZEBResponseData<ZEBResSupportTopic> envelope(obj);
    if (status == 200 && envelope.result) {
        // Copied by value, because the envelope's records are released right after.
        for (const ZEBResSupportTopic* topic : envelope.data)
            m_topics.append(*topic);
    }
    envelope.deleteRecords();
    // Built after a failure as well; the topic box is then empty and nothing can be sent.
    buildForm();
}

void ZEBSupport::buildForm()
{
    // Raised before the request is dropped, so the destroyed handler does not call this method
    // again.
    ++m_generation;
    m_topicsRequest.drop();
    m_loading = false;
    clearContent();
    m_contentLayout->setContentsMargins(24, 0, 0, 0);
    m_contentLayout->addSpacing(10);

    // The widgets are made without a parent; adding them to the layout gives them one.
    m_topicBox = new ZEBCombobox;
    m_topicBox->setObjectName(QStringLiteral("supportTopic"));
    QStringList topics;
    for (const ZEBResSupportTopic& t : m_topics)
        topics << t.title;
    m_topicBox->setModel(new QStringListModel(topics, m_topicBox));
    m_topicBox->setEnabledStyle(true);
    m_topicBox->setFixedWidth(456);
    // A combo box picks row 0 when it gets a filled model; −1 takes that back so the user has to
    // choose.
    m_topicBox->setCurrentIndex(-1);
    m_topicBox->setPlaceholder(settingText("lbl_choose-group"));
    m_contentLayout->addWidget(m_topicBox);
    m_contentLayout->addSpacing(15);

    m_problemBox = new ZEBCombobox;
    m_problemBox->setObjectName(QStringLiteral("supportProblem"));
    m_problemBox->setModel(new QStringListModel(m_problemBox));
    m_problemBox->setEnabledStyle(false);
    m_problemBox->setFixedWidth(456);
    m_problemBox->setPlaceholder(settingText("lbl_choose-problem"));
    m_problemBox->setCurrentIndex(-1);
    m_contentLayout->addWidget(m_problemBox);
    m_contentLayout->addSpacing(15);

    m_description = new ZEBInputTextMultiLine;
    m_description->setObjectName(QStringLiteral("supportDescription"));
    m_description->setPlaceholderText(QStringLiteral("Nhập nội dung chi tiết"));
    m_description->setFixedSize(456, 248);
    m_description->setEnabledStyle(false);
    m_contentLayout->addWidget(m_description);
    m_contentLayout->addSpacing(5);

    m_counter = new QLabel(QStringLiteral("0/512"));
    m_counter->setObjectName(QStringLiteral("supportCounter"));
    m_counter->setStyleSheet(QStringLiteral("color: #747474; font-size: 14px;font-size: 14px;font-weight: normal;"
                                            "font-style: normal;line-height: 1.43;"));
    m_contentLayout->addWidget(m_counter);
    m_contentLayout->addSpacing(15);

    m_send = new ZEBButton(settingText("btn_send"));
    m_send->setObjectName(QStringLiteral("supportSend"));
    m_send->setFixedWidth(152);
    m_send->setEnabled(false);
    m_contentLayout->addWidget(m_send);
    m_contentLayout->addStretch();

    // Connected last: the index changes made while filling the boxes would otherwise reach slots
    // that use widgets not yet created.
    connect(m_topicBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ZEBSupport::themeIndexChanged);
    connect(m_problemBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ZEBSupport::problemIndexChanged);
    connect(m_description, &QTextEdit::textChanged, this, &ZEBSupport::multiLineChanged);
    connect(m_send, &QPushButton::clicked, this, &ZEBSupport::sendSupport);
    m_title->show();
    m_separator->show();
}

void ZEBSupport::themeIndexChanged(int index)
{
    // The index is −1 when the form is reset after sending; the problem list is then left as it
    // is.
    if (index < 0 || index >= m_topics.size())
        return;
    m_problemBox->setEnabledStyle(true);
    m_description->setEnabledStyle(false);
    // Text prepared for the previous topic no longer fits. Clearing it also runs
    // multiLineChanged(), which sets the counter to 0 and turns the send button off.
    m_description->clear();
    QStringList problems;
    for (const ZEBResSupportProblem& p : m_topics.at(index).problems)
        problems << p.title;
    // The box moves its current row while its model is replaced: that is no choice of the user's.
    m_suppressProblemChange = true;
    // The box deletes the model it owns when it is given a new one.
    m_problemBox->setModel(new QStringListModel(problems, m_problemBox));
    m_suppressProblemChange = false;
    // No problem is chosen yet; problemIndexChanged() ignores −1, so the description stays empty
    // and disabled.
    m_problemBox->setCurrentIndex(-1);
}

// Looks the text up by both indexes: topic 1 with problem 2 takes the content of
// m_topics[1].problems[2]. Both are checked against the stored lists first.
void ZEBSupport::problemIndexChanged(int index)
{
    const int topic = m_topicBox ? m_topicBox->currentIndex() : -1;
    if (index >= 0 && !m_suppressProblemChange && topic >= 0 && topic < m_topics.size()
        && index < m_topics.at(topic).problems.size()) {
        m_description->setEnabledStyle(true);
        // Replaces what the user has typed. The change runs multiLineChanged(), so a prepared text
        // of 32 characters or more enables sending straight away.
        m_description->setPlainText(m_topics.at(topic).problems.at(index).content);
    }
    m_suppressProblemChange = false;
}

void ZEBSupport::multiLineChanged()
{
    const int n = m_description->toPlainText().size();
    m_counter->setText(QStringLiteral("%1/512").arg(n));
    // 31 characters keep the button off and 32 turn it on. Spaces and line breaks count.
    m_send->setEnabled(n >= kMinLength);
}

// Covers the three inputs only; callers switch the send button themselves.
void ZEBSupport::setFormEnabled(bool enabled)
{
    m_problemBox->setEnabledStyle(enabled);
    m_topicBox->setEnabledStyle(enabled);
    m_description->setEnabledStyle(enabled);
}

void ZEBSupport::sendSupport()
{
    const int topic = m_topicBox->currentIndex();
    const int problem = m_problemBox->currentIndex();
    // The button depends on the length of the text alone, so the choice of topic and problem has
    // to be checked here.
    if (topic < 0 || topic >= m_topics.size() || problem < 0 || problem >= m_topics.at(topic).problems.size())
        return;
    // Button and inputs stay off until onSent(), so the same request is not sent twice and the
    // text does not change meanwhile.
    m_send->setEnabled(false);
    setFormEnabled(false);
    ZEBRequest* request = m_sendRequest.replace(ZEBApiSession::instance()->postMap(
        urlSupportCreate(),
        ZEBApiBodies::supportCreate(m_topics.at(topic).problems.at(problem).id, m_description->toPlainText())));
    connect(request, &ZEBRequest::sendSignal, this, &ZEBSupport::onSent);
}

void ZEBSupport::onSent(const QJsonObject& obj, int status)
{
    // The form may have been deleted while the request was under way.
    if (!m_send)
        return;
    ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
    // Needs a JSON true: the number 1 or the text "true" counts as a failure.
    if (status == 200 && obj.value(QLatin1String("result")) == QJsonValue(true)) {
        // Brings the form back to its first state with the topics already loaded, so another
        // request can be written without a reload.
        m_description->clear();
        m_topicBox->setCurrentIndex(-1);
        m_topicBox->setEnabledStyle(true);
        m_problemBox->setCurrentIndex(-1);
        m_problemBox->setEnabledStyle(false);
        m_description->setEnabledStyle(false);
        m_send->setEnabled(false);
        toast->showNotificationSystem(settingText("suc_tit_send-support"), settingText("suc_cont_send-support"), 1, 5);
        return;
    }
    toast->showNotificationSystem(settingText("err_tit_send-support"), settingText("err_cont_send-support"), 1, 5);
    // After a failure the choices and the text are kept, so the user can try again at once.
    m_send->setEnabled(true);
    setFormEnabled(true);
}

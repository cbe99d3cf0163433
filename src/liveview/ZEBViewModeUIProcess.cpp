/*
 * Loads a custom view's details and shows a loading picture meanwhile, or an error page with a
 * retry button. loadViewMode takes the view from the entry itself, the local table or the service,
 * and ends in snDisplayGrid or in the Failed state. setState and setUiMode emit only on a real
 * change, and the connected slots then switch the page, the margins and the header. m_viewMode
 * remembers the view last asked for, both for retrying and for recognising late answers.
 */
#include "ZEBViewModeUIProcess.h"

#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBButton.h"
#include "ZEBComCusViewMode.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBDBMViewMode.h"
#include "ZEBResCustomView.h"
#include "ZEBResourcePaths.h"
#include "ZEBResponseData.h"
#include "ZEBTranslator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
const char* const kTitleStyle =
    "font-size: 20px;font-weight: bold;font-style: normal;line-height: 1.4;text-align: left;color: #CCffffff;";
const char* const kErrorTitle = "<div align='center' style='font-size: 20px; color: #CCFFFFFF; font-weight: normal; "
                                "font-style: normal; letter-spacing: normal;'>%1</div>";
// Every %1 is replaced by the button's object name, so the rules apply to that one button and not
// to other widgets.
const char* const kRetryStyle =
    "#%1 {font-size: 18px;font: Bold;border-radius:12px;color: #ffffff;background-color: qlineargradient(x1:0, "
    "y1:1, x2:0, y2:0, stop:0 #222225, stop:1 #47474c);}"
    "#%1:hover:!pressed {background-color: qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 #3f3f43, stop:1 "
    "#4c4c51);color: #ffffff;}"
    "#%1:hover:pressed {background-color: qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 #47474c, stop:1 "
    "#222225);}";
const char* const kErrorDescription = "<div align='center' style='font-size: 16px; font-weight: normal; font-style: "
                                      "normal; letter-spacing: normal; color: #80FFFFFF;'>%1</div>";

// Guarded, so instance() builds a new page if the old one has been destroyed along with a parent
// it was given.
QPointer<ZEBViewModeUIProcess>& single()
{
    static QPointer<ZEBViewModeUIProcess> page;
    return page;
}
} // namespace

QPointer<ZEBViewModeUIProcess> ZEBViewModeUIProcess::instance()
{
    if (!single())
        single() = new ZEBViewModeUIProcess();
    return single();
}

ZEBViewModeUIProcess::ZEBViewModeUIProcess()
    : QWidget(nullptr)
{
    setObjectName(QStringLiteral("viewModeUIProcess"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color: #111113;"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);

    m_header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    auto* title = new QLabel(ZEBTranslator::instance()->translate(ZEBTranslator::Home, QStringLiteral("grid-header")),
                             m_header);
    title->setStyleSheet(QLatin1String(kTitleStyle));
    auto* icon = new QLabel(m_header);
    icon->setFixedSize(32, 32);
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(imageHome(QStringLiteral("IMG_GridBtn_Dis"))));
    headerLayout->addWidget(title);
    headerLayout->addStretch();
    headerLayout->addWidget(icon);

    auto* content = new QWidget(this);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_stack = new QStackedLayout(content);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    m_loading = new QLabel(content);
    m_loading->setObjectName(QStringLiteral("viewModeLoading"));
    m_loading->setAlignment(Qt::AlignCenter);
    auto* movie = new QMovie(QStringLiteral(":/Resources/Gif/GIF_Refesh.gif"), QByteArray(), m_loading);
    movie->setScaledSize(QSize(48, 48));
    m_loading->setMovie(movie);
    movie->start();
    // The order fixes the indexes sl_stateChanged uses: 0 is loading, 1 is the error page.
    m_stack->addWidget(m_loading);
    // buildErrorPage also creates m_retry, so it must run before the button is connected below.
    m_stack->addWidget(buildErrorPage());

    m_mainLayout->addWidget(m_header);
    m_mainLayout->addWidget(content);

    connect(this, &ZEBViewModeUIProcess::ui_modeChanged, this, &ZEBViewModeUIProcess::sl_ui_modeChanged);
    connect(this, &ZEBViewModeUIProcess::stateChanged, this, &ZEBViewModeUIProcess::sl_stateChanged);
    connect(m_retry, &QPushButton::clicked, this, &ZEBViewModeUIProcess::sl_retry_clicked);
    // Both slots are called by hand, because the setters emit nothing when the value equals the
    // one already held; without these calls the first margins and page might never be set.
    sl_ui_modeChanged();
    sl_stateChanged();
    // The header and the wide margins follow the side-bar panel from the start.
    setUiMode(ZEBConfig::instance()->isCustomBarShown() ? UiFull : UiCompact);
}

QWidget* ZEBViewModeUIProcess::buildErrorPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("viewModeError"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* caution = new QLabel(page);
    caution->setAlignment(Qt::AlignCenter);
    caution->setPixmap(QPixmap(imageHome(QStringLiteral("IMG_Caution"))));
    // Only the ASCII template goes through fromLatin1. The Vietnamese text is filled in as a
    // QString, since Latin-1 cannot hold all its letters.
    auto* title = new QLabel(QString::fromLatin1(kErrorTitle).arg(QStringLiteral("Tải dữ liệu không thành công")), page);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* description = new QLabel(
        QString::fromLatin1(kErrorDescription).arg(QStringLiteral("Vui lòng chọn nút bên dưới để thử lại.")), page);
    description->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_retry = new ZEBButton(QStringLiteral("Thử lại"), ZEBButton::primary, 0, page);
    m_retry->setObjectName(QStringLiteral("ui_bd_err_retry"));
    m_retry->setFixedWidth(152);
    // The object name must be set before this line, because the style's selectors are built from
    // it: "#%1" becomes "#ui_bd_err_retry".
    m_retry->setStyleSheet(QString::fromLatin1(kRetryStyle).arg(m_retry->objectName()));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(0);
    buttonRow->addWidget(m_retry);
    layout->addStretch();
    layout->addWidget(caution);
    layout->addSpacing(18);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addWidget(description);
    layout->addSpacing(24);
    layout->addLayout(buttonRow);
    layout->addStretch();
    return page;
}

void ZEBViewModeUIProcess::setUiMode(eViewModeProcessMode mode)
{
    if (mode == m_uiMode)
        return;
    m_uiMode = mode;
    emit ui_modeChanged();
}

// A repeated state is ignored, so asking for another view while still loading does not switch the
// page again.
void ZEBViewModeUIProcess::setState(eViewModeState state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

int ZEBViewModeUIProcess::pageIndex() const
{
    return m_stack->currentIndex();
}

void ZEBViewModeUIProcess::sl_ui_modeChanged()
{
    if (m_uiMode == UiCompact)
        slShowUICompactVersion();
    else
        slShowUIFullVersion();
}

// With the side-bar panel open the page has its own header and narrow side margins of 12 and 24
// px; the compact form drops the header and widens them to 36 and 48.
void ZEBViewModeUIProcess::slShowUIFullVersion()
{
    m_mainLayout->setContentsMargins(12, 8, 24, 8);
    m_header->show();
}

void ZEBViewModeUIProcess::slShowUICompactVersion()
{
    m_mainLayout->setContentsMargins(36, 8, 48, 8);
    m_header->hide();
}

void ZEBViewModeUIProcess::slSetCusBarToggle(bool expand)
{
    setUiMode(expand ? UiFull : UiCompact);
}

// Only Failed shows the error page; any other state shows the loading picture.
void ZEBViewModeUIProcess::sl_stateChanged()
{
    m_stack->setCurrentIndex(m_state == Failed ? 1 : 0);
}

// Runs the whole load again for the view last asked for. After cancel() there is none, and the
// click does nothing.
void ZEBViewModeUIProcess::sl_retry_clicked()
{
    if (m_viewMode)
        loadViewMode(m_viewMode);
}

// Forgetting the view matters as well as dropping the request: an answer that still arrives no
// longer matches m_viewMode and is ignored.
void ZEBViewModeUIProcess::cancel()
{
    m_request.drop();
    m_viewMode = nullptr;
}

// Asks for one view and makes it the current one; null only drops what was running. The grid is
// not built here: snDisplayGrid hands the entry over once its data is ready.
void ZEBViewModeUIProcess::loadViewMode(ZEBComCusViewMode* viewMode)
{
    // The view asked for before no longer matters: its answer, if late, must not show a second grid.
    m_request.drop();
    m_viewMode = viewMode;
    if (!viewMode)
        return;
    const QString id = viewMode->id();
    // A view without an id has not been saved, so there is nothing to fetch and the entry is shown
    // as it stands.
    if (id.trimmed().isEmpty()) {
        emit snDisplayGrid(viewMode);
        return;
    }
    setState(Loading);

    if (ZEBConfigV2::instance()->useSerialList()) {
        // The row is only checked for existence. Its contents are not read here; the grid is shown
        // from what the entry already holds.
        QPointer<ZEBDBMViewMode> row =
            ZEBDBMViewMode::selectByUserAndViewModeId(ZEBConfig::instance()->userPhone(), id);
        if (!row) {
            setState(Failed);
            return;
        }
        row->deleteLater();
        emit snDisplayGrid(viewMode);
        return;
    }

    const QJsonObject body{{"custom_view_id", id}, {"place_id", ZEBConfig::instance()->currentPlaceId()}};
    // m_request keeps the new request, so that cancel() or the next load can drop it.
    ZEBRequest* request = m_request.replace(ZEBApiSession::instance()->postJson(urlCustomViewDetail(), body));
    QPointer<ZEBComCusViewMode> entry = viewMode;
    connect(request, &ZEBRequest::sendSignal, this, [this, entry](QJsonObject reply, int status) {
        // Deleted meanwhile (the side bar rebuilt its list), or another view asked for since.
        if (!entry || entry != m_viewMode)
            return;
        onDetail(entry, reply, status);
    });
}

// Two checks must pass: the HTTP status must be 200 to 299, and the envelope's own code 1200 to
// 1299 with at least one record. A reply with status 200 and code 1300 therefore still ends in
// Failed.
void ZEBViewModeUIProcess::onDetail(ZEBComCusViewMode* viewMode, const QJsonObject& reply, int status)
{
    if (status < 200 || status > 299) {
        setState(Failed);
        return;
    }
    ZEBResponseData<ZEBResCustomViewDetail> envelope(reply);
    const ZEBResCustomViewDetail* detail = envelope.first();
    const bool ok = envelope.code_status >= 1200 && envelope.code_status <= 1299 && detail;
    if (ok) {
        // Copied into the entry now, because detail points to a record that deleteRecords frees.
        viewMode->setCameraList(detail->cameraList);
        viewMode->setGridMode(detail->grid);
    }
    // Runs for good and bad replies alike. From here on only ok may be tested, as detail is no
    // longer valid.
    envelope.deleteRecords();
    if (!ok) {
        setState(Failed);
        return;
    }
    // The state stays Loading on success; replacing this page with the grid is up to the receiver
    // of the signal.
    emit snDisplayGrid(viewMode);
}

/*
 * Lists a place's views and cameras in two accordions and carries out selecting, adding, renaming
 * and deleting views. Data comes in through the bar's own signals, which initConnections() ties to
 * the filling methods, and a chosen view goes out as snSelectViewMode. Row signals are queued, so
 * their handlers must expect a row that has since been dropped or deleted. m_entries and m_cameras
 * mirror the two layouts and have to change together with them. ZEBConfig holds the shared state,
 * above all the open edit, which makes several actions stop or merely end that edit.
 */
#include "ZEBComCustomBar.h"

#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBComAccordion.h"
#include "ZEBComCamItem.h"
#include "ZEBComCusViewMode.h"
#include "ZEBComImage.h"
#include "ZEBComRefesh.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBDBMViewMode.h"
#include "ZEBDialog.h"
#include "ZEBInputText.h"
#include "ZEBNotificationSystem.h"
#include "ZEBResourcePaths.h"
#include "ZEBTextHelpers.h"
#include "ZEBTranslator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegExp>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kPanelWidth = 332;

// Holds the bar built last and turns null by itself when that bar is destroyed, so callers have to
// test it.
QPointer<ZEBComCustomBar>& current()
{
    static QPointer<ZEBComCustomBar> bar;
    return bar;
}

QWidget* separator(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background-color: #252628"));
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

// Gives an accordion its access to the shared state as callbacks. Each one asks ZEBConfig when it
// is called, so the answers are current and not those of the time the bar was built.
ZEBComAccordion::UiState uiState()
{
    ZEBComAccordion::UiState state;
    state.hasActiveEdit = []() { return ZEBConfig::instance()->activeInput() != nullptr; };
    state.finishActiveEdit = []() { ZEBConfig::instance()->finishActiveEdit(); };
    state.canEditViewMode = []() { return ZEBConfig::instance()->canEditViewMode(); };
    state.askSaveViewMode = [](bool keepGrid) { return ZEBConfig::instance()->askSaveViewMode(keepGrid); };
    return state;
}

bool hasActiveEdit()
{
    return ZEBConfig::instance()->activeInput() != nullptr;
}
} // namespace

ZEBComCustomBar::ZEBComCustomBar(QWidget* parent)
    : ZEBComponentBase(parent)
{
    // Set before the layout is built, so instance() already answers while the child widgets are
    // being made.
    current() = this;
    setObjectName(QStringLiteral("navbar-container"));
    // The layout comes first: the connections and the panel width below use widgets that it
    // creates.
    initLayout();
    initConnections();
    initSizePolicy();
    initAnimations();
}

QPointer<ZEBComCustomBar> ZEBComCustomBar::instance()
{
    return current();
}

QString ZEBComCustomBar::text(const char* key) const
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::Home, QString::fromLatin1(key));
}

void ZEBComCustomBar::initLayout()
{
    m_mainLayout = new QHBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("nav"));
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->setAlignment(Qt::AlignTop);

    m_titleBar = new QWidget(m_panel);
    auto* titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    auto* title = new QLabel(text("cusbar-title"), m_titleBar);
    title->setObjectName(QStringLiteral("nav-title"));
    m_refresh = new ZEBComRefesh(text("cusbar-refesh"), m_titleBar);
    titleLayout->addWidget(title);
    titleLayout->addStretch();
    titleLayout->addWidget(m_refresh);
    titleLayout->addSpacing(10);

    m_scroll = new QScrollArea(m_panel);
    m_scroll->setAlignment(Qt::AlignTop);
    addWidgetClass(m_scroll, QStringLiteral("accordion-body"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);

    // Made without a parent; setWidget() below hands it to the scroll area, which then owns it.
    m_body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    // Keeps the body's minimum size at what its rows need, so a long list scrolls instead of being
    // squeezed into the viewport.
    bodyLayout->setSizeConstraint(QLayout::SetMinimumSize);

    m_viewAccordion = new ZEBComAccordion(text("cusbar-lst-viewmode"), imageHome(QStringLiteral("IMG_ArrowDownSmall")),
                                          imageHome(QStringLiteral("IMG_ActionOff")), m_body);
    m_viewAccordion->setUiState(uiState());
    // The bar keeps this layout's pointer because rows are later added to and removed from it
    // directly, not through the accordion.
    m_viewLayout = new QVBoxLayout;
    m_viewLayout->setAlignment(Qt::AlignTop);
    m_viewAccordion->setContentLayout(m_viewLayout);

    m_cameraAccordion = new ZEBComAccordion(text("cusbar-lst-camera"),
                                            imageHome(QStringLiteral("IMG_ArrowDownSmall")), QString(), m_body);
    m_cameraAccordion->setUiState(uiState());
    m_cameraLayout = new QVBoxLayout;
    m_cameraLayout->setAlignment(Qt::AlignTop);
    m_cameraAccordion->setContentLayout(m_cameraLayout);

    bodyLayout->addWidget(separator(m_body));
    bodyLayout->addWidget(m_viewAccordion);
    bodyLayout->addWidget(separator(m_body));
    bodyLayout->addWidget(m_cameraAccordion);
    bodyLayout->addStretch();
    m_scroll->setWidget(m_body);

    panelLayout->addWidget(m_titleBar);
    panelLayout->addWidget(m_scroll);

    // The toggle is a sibling of the panel, not its child, so it stays on screen to bring a hidden
    // panel back.
    m_toggle = new ZEBComImage(imageHome(QStringLiteral("IMG_SidebarShow")), this);
    m_mainLayout->addWidget(m_panel);
    m_mainLayout->addWidget(m_toggle);

    emit snToggleCusBar();
    m_panel->setVisible(ZEBConfig::instance()->isCustomBarShown());
    if (ZEBConfig::instance()->isCustomBarShown())
        m_toggle->setImage(imageHome(QStringLiteral("IMG_SidebarHide")));
}

void ZEBComCustomBar::initConnections()
{
    // Queued, so that refreshPlace(), which may put the save question, runs after the click's own
    // handling has returned.
    connect(m_refresh, &ZEBComRefesh::clicked, this, &ZEBComCustomBar::refreshPlace, Qt::QueuedConnection);
    // Not queued, unlike the server list below: emitted from the bar's own thread, the rows are
    // copied and released before the emit returns.
    connect(this, &ZEBComCustomBar::snFnGet_SpecViewModeByPlace, this, &ZEBComCustomBar::fillLocalViewModes);
    connect(this, &ZEBComCustomBar::snFnGet_ViewModeByPlace, this, &ZEBComCustomBar::fillViewModes,
            Qt::QueuedConnection);
    connect(this, &ZEBComCustomBar::snFnGet_CameraByPlace, this, &ZEBComCustomBar::setCameras,
            Qt::QueuedConnection);
    // Queued like the view list, so when both signals are emitted in turn, the entries are in
    // place before one of them is selected.
    connect(this, &ZEBComCustomBar::snFnGet_LastViewMode, this, &ZEBComCustomBar::selectLastViewMode,
            Qt::QueuedConnection);
    connect(m_viewAccordion, &ZEBComAccordion::snTrailingClicked, this, &ZEBComCustomBar::addViewMode,
            Qt::QueuedConnection);
    for (ZEBComAccordion* accordion : {m_viewAccordion, m_cameraAccordion}) {
        connect(accordion, &ZEBComAccordion::snLeadingClicked, this,
                [this, accordion]() { onLeadingClicked(accordion); }, Qt::QueuedConnection);
    }
    connect(m_toggle, &ZEBComImage::clicked, this, &ZEBComCustomBar::toggleCusBar, Qt::QueuedConnection);
    connect(this, &ZEBComCustomBar::snShowEmptyMode, this, &ZEBComCustomBar::clearLists);
}

void ZEBComCustomBar::initAnimations()
{
    m_panel->setFixedWidth(kPanelWidth);
}

void ZEBComCustomBar::initSizePolicy()
{
    // With a fixed horizontal policy the bar takes the width its layout asks for: the 332 pixels
    // of the panel plus the toggle, or the toggle alone while the panel is hidden.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

QStringList ZEBComCustomBar::cameraSerials() const
{
    QStringList serials;
    for (ZEBComCamItem* item : m_cameras)
        serials << item->serial();
    return serials;
}

QStringList ZEBComCustomBar::viewModeNames() const
{
    QStringList names;
    for (ZEBComCusViewMode* entry : m_entries)
        names << entry->name();
    return names;
}

// ---- filling the lists

void ZEBComCustomBar::removeEntries()
{
    // Later, not now: a queued selection or rename of an entry may still be on its way.
    for (ZEBComCusViewMode* entry : m_entries) {
        m_viewLayout->removeWidget(entry);
        // Hidden at once because deleteLater() leaves the widget alive until the event loop gets
        // to it.
        entry->hide();
        entry->deleteLater();
    }
    // From here on the old entries fail the m_entries.contains() test, which is how a late
    // selection or deletion of one of them is turned away.
    m_entries.clear();
}

void ZEBComCustomBar::removeCameraRows()
{
    for (ZEBComCamItem* item : m_cameras) {
        m_cameraLayout->removeWidget(item);
        // The drag is called off while the row still exists, before it is hidden and queued for
        // deletion.
        item->cancelDrag();
        item->hide();
        item->deleteLater();
    }
    m_cameras.clear();
}

void ZEBComCustomBar::fillEntries(const QList<ZEBResCustomView>& views)
{
    removeEntries();
    QList<ZEBResCustomView> shown = views;
    // A place without views still offers one to fill.
    if (shown.isEmpty())
        shown << ZEBResCustomView(QStringLiteral("Tùy chỉnh 1"), 4);
    m_viewAccordion->setStartHeight(shown.size());
    for (const ZEBResCustomView& view : shown) {
        ZEBComCusViewMode* entry = createEntry(view);
        m_entries << entry;
        m_viewLayout->addWidget(entry);
    }
}

// Copies the records and skips null ones. The pointers are neither kept nor deleted here, so they
// remain the sender's to release.
void ZEBComCustomBar::fillViewModes(QList<ZEBResCustomView*> lstData)
{
    QList<ZEBResCustomView> views;
    for (const ZEBResCustomView* view : lstData) {
        if (view)
            views << *view;
    }
    fillEntries(views);
}

// Unlike fillViewModes(), this uses up what it is given: each row still alive is copied into a
// plain record and then queued for deletion, so the sender must not go on using it.
void ZEBComCustomBar::fillLocalViewModes(QList<QPointer<ZEBDBMViewMode>> lstData)
{
    QList<ZEBResCustomView> views;
    for (const QPointer<ZEBDBMViewMode>& row : lstData) {
        if (!row)
            continue;
        ZEBResCustomView view(row->name(), row->grid());
        view.id = row->viewModeId();
        view.cameraList = row->cameraList();
        views << view;
        row->deleteLater();
    }
    fillEntries(views);
}

void ZEBComCustomBar::setCameras(QList<ZEBResCamera*> lstData)
{
    removeCameraRows();
    for (const ZEBResCamera* camera : lstData) {
        if (!camera)
            continue;
        auto* item = new ZEBComCamItem(*camera);
        connect(item, &ZEBComCamItem::snDoubleClicked, this, &ZEBComCustomBar::snDoubleClickCamera,
                Qt::QueuedConnection);
        m_cameras << item;
        m_cameraLayout->addWidget(item);
    }
    // Counted after the loop, so skipped null cameras leave no gap: three pointers with one null
    // give a height of 2 rows.
    m_cameraAccordion->setStartHeight(m_cameras.size());
    // Run in the direction the accordion already has, so that new cameras do not flip it.
    m_cameraAccordion->animate(m_cameraAccordion->direction());
}

ZEBComCusViewMode* ZEBComCustomBar::createEntry(const ZEBResCustomView& view)
{
    auto* entry = new ZEBComCusViewMode(view);
    // The handlers below run later, from the event queue, when the entry may already be deleted;
    // the guarded pointer is null then. The signals do not say which entry sent them, so each
    // handler carries its own.
    QPointer<ZEBComCusViewMode> held(entry);
    connect(entry, &ZEBComCusViewMode::snSelected, this, [this, held]() {
        if (held)
            onEntrySelected(held);
    }, Qt::QueuedConnection);
    // Passed on without a test, as deleteViewMode() and renameViewMode() take the guarded pointer
    // and check it themselves.
    connect(entry, &ZEBComCusViewMode::snDelete, this, [this, held]() { deleteViewMode(held); },
            Qt::QueuedConnection);
    connect(entry->renameEdit(), &ZEBInputText::finish, this, [this, held]() { renameViewMode(held); },
            Qt::QueuedConnection);
    return entry;
}

void ZEBComCustomBar::selectLastViewMode()
{
    if (m_entries.isEmpty())
        return;
    // The first entry stands in when no last id is stored or when that id is no longer in the
    // list.
    ZEBComCusViewMode* chosen = m_entries.first();
    const QString lastId = ZEBConfig::instance()->currentViewModeId();
    if (!lastId.isEmpty()) {
        for (ZEBComCusViewMode* entry : m_entries) {
            if (entry->id() == lastId) {
                chosen = entry;
                break;
            }
        }
    }
    // The entry's snSelected is queued, so snAutoSelected goes out before onEntrySelected() clears
    // the other entries and emits snSelectViewMode.
    chosen->setSelected(true);
    emit snAutoSelected();
}

void ZEBComCustomBar::onEntrySelected(ZEBComCusViewMode* entry)
{
    // Dropped from the list while the selection was on its way: it is deleted next, not loaded.
    if (!m_entries.contains(entry))
        return;
    // A name being edited keeps the view shown.
    if (hasActiveEdit()) {
        // The refused entry loses its selected look again. If it is the very one being renamed,
        // its setSelected() keeps the edit open.
        entry->setSelected(false);
        return;
    }
    // Deselecting emits nothing, so this loop does not come back into this handler.
    for (ZEBComCusViewMode* other : m_entries) {
        if (other != entry)
            other->setSelected(false);
    }
    emit snSelectViewMode(entry);
}

// ---- adding and renaming

QString ZEBComCustomBar::nextViewName(const QString& base, const QStringList& names)
{
    // Finds the highest number used after the base name and adds one. With base "View mode" the
    // pattern is the two words and then digits, case ignored: "View mode 1", "view mode 3" and
    // "View mode x" give 3 as the highest, so the result is "View mode 4". The gap at 2 is not
    // filled, and without a match the number is 1.
    QString pattern = QStringLiteral("^");
    for (const QString& word : base.split(QLatin1Char(' ')))
        pattern += QStringLiteral("\\b%1\\b\\s").arg(QRegExp::escape(word));
    pattern += QStringLiteral("\\d+$");
    const QRegExp numbered(pattern, Qt::CaseInsensitive, QRegExp::RegExp);
    const QRegExp digits(QStringLiteral("^\\d+$"), Qt::CaseSensitive, QRegExp::RegExp);
    int highest = 0;
    for (const QString& name : names) {
        const QString trimmed = name.trimmed();
        if (!numbered.exactMatch(trimmed))
            continue;
        const QString last = trimmed.split(QLatin1Char(' ')).last();
        bool ok = false;
        const int number = last.toInt(&ok, 10);
        // A number too large for an int, such as 99999999999, leaves ok false and is passed over.
        if (digits.exactMatch(last) && ok && number > highest)
            highest = number;
    }
    return QStringLiteral("%1 %2").arg(base).arg(highest + 1);
}

bool ZEBComCustomBar::isValidViewName(const QString& name)
{
    // Accents are taken off for the test only; the caller keeps the name as typed. An empty name,
    // one over 30 characters or one with punctuation such as "Gate-1" fails.
    static const QRegExp allowed(QStringLiteral("^([a-zA-Z0-9\\s]){1,30}$"), Qt::CaseSensitive, QRegExp::RegExp);
    return allowed.exactMatch(removeVietnameseAccents(name));
}

void ZEBComCustomBar::addViewMode()
{
    // With an edit open, the click only ends that edit; it takes another click to add a view.
    if (hasActiveEdit()) {
        ZEBConfig::instance()->finishActiveEdit();
        return;
    }
    if (!ZEBConfig::instance()->canEditViewMode())
        return;
    ZEBResCustomView view(nextViewName(text("viewmode-init-name"), viewModeNames()), 4);
    ZEBComCusViewMode* entry = createEntry(view);
    m_entries << entry;
    m_viewLayout->addWidget(entry);
    // Counted after the row is in the layout, so the height includes it.
    m_viewAccordion->setStartHeight(m_viewLayout->count());
    // The snSelected from here is queued. By the time onEntrySelected() runs, the edit opened
    // below is the active input, so the entry is deselected again and no snSelectViewMode is sent
    // for it.
    entry->setSelected(true);
    ZEBConfig::instance()->setViewJustAdded(true);
    // The new view is listed in rename mode; the grid keeps the shown view until it is clicked.
    entry->setEditing(true);
}

void ZEBComCustomBar::renameViewMode(QPointer<ZEBComCusViewMode> entry)
{
    if (!entry || m_renaming || m_deleting)
        return;
    // The dialog below runs an event loop in which the edit may finish again; the flag keeps that
    // from opening a second dialog. It has to be cleared on every way out, so there is no return
    // between here and the end.
    m_renaming = true;
    const QString typed = entry->renameEdit()->text();
    if (isValidViewName(typed)) {
        // An unchanged name closes the edit without a signal. A new one is set before the signal,
        // so listeners read it from the entry.
        if (typed != entry->name()) {
            entry->setName(typed);
            emit snViewModeNameChanged(entry);
        }
        entry->setEditing(false);
        ZEBConfig::instance()->setActiveInput(nullptr);
    } else {
        auto* dialog = new ZEBDialog(0, text("cfm-rename-viewmode-title"), text("cfm-rename-viewmode-des"),
                                     text("cfm-rename-viewmode-action-yes"), text("cfm-rename-viewmode-action-no"));
        const int result = dialog->exec();
        delete dialog;
        // The list may have been rebuilt while the question was open.
        if (entry) {
            // Rejecting drops the typed text and puts the old name back. Any other answer leaves
            // the edit open with its text, still the active input, for the user to correct.
            if (result == ZEBDialog::Rejected) {
                entry->setEditing(false);
                ZEBConfig::instance()->setActiveInput(nullptr);
            } else {
                entry->renameEdit()->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    m_renaming = false;
}

// ---- deleting

bool ZEBComCustomBar::confirmDelete(const QString& name)
{
    auto* dialog = new ZEBDialog(0, text("cfm-del-viewmode-title"), text("cfm-del-viewmode-des").arg(name),
                                 text("cfm-del-viewmode-action-yes"), text("cfm-del-viewmode-action-no"));
    const int result = dialog->exec();
    delete dialog;
    return result == ZEBDialog::Accepted;
}

void ZEBComCustomBar::deleteViewMode(QPointer<ZEBComCusViewMode> entry)
{
    // As when adding, an open edit takes the click: it is ended and nothing is deleted.
    if (hasActiveEdit()) {
        ZEBConfig::instance()->finishActiveEdit();
        return;
    }
    if (m_deleting || !entry || !m_entries.contains(entry))
        return;
    // The last view cannot be deleted; the user gets a notice with a single action instead of the
    // question.
    if (m_entries.size() <= 1) {
        auto* alert = new ZEBDialog(1, text("alert-del-viewmode-title"), text("alert-del-viewmode-des"),
                                    text("alert-del-viewmode-action"), QString());
        alert->exec();
        delete alert;
        return;
    }
    if (!confirmDelete(entry->name()))
        return;
    // The question ran an event loop: the entry asked for may be gone or no longer listed.
    if (!entry || !m_entries.contains(entry))
        return;
    // From here until the deletion is settled, further deletions and renames are ignored. The
    // local path settles at once; the server path holds the flag until its reply.
    m_deleting = true;
    auto config = ZEBConfigV2::instance();
    if (config && config->useSerialList()) {
        deleteLocalView(entry);
        m_deleting = false;
        return;
    }
    ZEBRequest* request =
        ZEBApiSession::instance()->postJson(urlCustomViewRemove(), ZEBApiBodies::customViewRemove(entry->id()));
    // With the bar as context, the reply is dropped if the bar is gone. Any status clears the
    // flag, but only 200 takes the entry out of the list.
    connect(request, &ZEBRequest::sendSignal, this, [this, entry](QJsonObject, int status) {
        // The entry is removed by identity: a list rebuilt meanwhile has other entries at its place.
        if (status == 200 && entry)
            removeEntry(entry);
        m_deleting = false;
    }, Qt::QueuedConnection);
}

void ZEBComCustomBar::deleteLocalView(QPointer<ZEBComCusViewMode> entry)
{
    QPointer<ZEBDBMViewMode> row =
        ZEBDBMViewMode::selectByUserAndViewModeId(ZEBConfig::instance()->userPhone(), entry->id());
    if (!row)
        return;
    // The entry goes only with its row: one removed from the list but still stored would come
    // back at the next load.
    const bool removed = row->remove();
    // This releases the object that was read, whether or not the stored row could be removed.
    row->deleteLater();
    if (!removed) {
        ZEBNotificationSystem::instance()->showNotificationSystem(
            text("alert-del-viewmode-title"), text("noti-del-viewmode-fail-des").arg(entry->name()), 1, 5);
        return;
    }
    removeEntry(entry);
}

void ZEBComCustomBar::removeEntry(ZEBComCusViewMode* entry)
{
    // An entry no longer listed gives -1 and changes nothing, so a late second call does no harm.
    const int index = m_entries.indexOf(entry);
    if (index < 0)
        return;
    const bool wasSelected = entry->isSelected();
    m_entries.removeAt(index);
    m_viewLayout->removeWidget(entry);
    entry->hide();
    entry->deleteLater();
    m_viewAccordion->setStartHeight(m_viewLayout->count());
    // The selection moves to the entry that took the freed place, or to the new last one. With A,
    // B, C, removing B at 1 selects C, now at 1; removing C at 2 gives min(2, 1) = 1, which is B.
    // Its snSelected then has the view loaded through onEntrySelected().
    if (wasSelected && !m_entries.isEmpty())
        m_entries.at(qMin(index, m_entries.size() - 1))->setSelected(true);
}

// ---- bar controls

void ZEBComCustomBar::refreshPlace()
{
    if (hasActiveEdit() || !ZEBConfig::instance()->canEditViewMode())
        return;
    if (!ZEBConfig::instance()->askSaveViewMode(false))
        return;
    // Reached only with no edit open, editing allowed and the save question passed. The loading
    // look is set before the reload is requested, so a direct listener may already change it.
    m_refresh->setLoading(true);
    emit snReloadPlace();
}

void ZEBComCustomBar::toggleCusBar()
{
    if (hasActiveEdit())
        return;
    ZEBConfig* config = ZEBConfig::instance();
    config->setCustomBarShown(!config->isCustomBarShown());
    // Read back from ZEBConfig, so the icon and the panel follow the stored setting.
    const bool shown = config->isCustomBarShown();
    m_toggle->setImage(imageHome(shown ? QStringLiteral("IMG_SidebarHide") : QStringLiteral("IMG_SidebarShow")));
    // Sent after the setting has changed but before the panel does: a direct listener has to ask
    // ZEBConfig, not the panel, for the new state.
    emit snToggleCusBar();
    m_panel->setVisible(shown);
}

// The call is queued, so the arrow follows the direction the accordion has when this runs, not the
// one it had at the moment of the click.
void ZEBComCustomBar::onLeadingClicked(ZEBComAccordion* accordion)
{
    accordion->setLeadingImage(imageHome(accordion->direction() == QAbstractAnimation::Forward
                                             ? QStringLiteral("IMG_ArrowRightSmall")
                                             : QStringLiteral("IMG_ArrowDownSmall")));
}

void ZEBComCustomBar::clearLists()
{
    removeEntries();
    removeCameraRows();
    m_viewAccordion->setStartHeight(0);
    m_cameraAccordion->setStartHeight(0);
    m_refresh->setActive(false);
    m_viewAccordion->setTrailingImage(imageHome(QStringLiteral("IMG_ActionOff")));
}

// Works on the current bar, and does nothing when there is none.
void ZEBComCustomBar::removeCameraItem(QString serial)
{
    if (ZEBComCustomBar* bar = current())
        bar->removeItem(serial);
}

void ZEBComCustomBar::removeItem(const QString& serial)
{
    // Runs from the end because takeAt() shifts the rows behind it. There is no break, so each row
    // with this serial goes, duplicates included.
    for (int i = m_cameras.size() - 1; i >= 0; --i) {
        if (m_cameras.at(i)->serial() != serial)
            continue;
        ZEBComCamItem* item = m_cameras.takeAt(i);
        m_cameraLayout->removeWidget(item);
        item->cancelDrag();
        item->hide();
        item->deleteLater();
    }
    m_cameraAccordion->setStartHeight(m_cameraLayout->count());
}

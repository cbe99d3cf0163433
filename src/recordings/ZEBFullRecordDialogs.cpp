/*
 * Builds the message dialogs for downloads on the full-record screen. Each public method picks its
 * texts and buttons and passes them to the shared open(), which returns at once. The user's choice
 * arrives later through the dialog's finished signal, and just the confirmation dialog hands over
 * a callback for it.
 */
#include "ZEBFullRecordDialogs.h"

#include "ZEBDialog.h"
#include "ZEBTranslator.h"

#include <QLabel>

namespace {
const QString kStyle = QStringLiteral("color: rgba(255, 255, 255, 0.5);font-size: 16px;line-height: 1.38;");

QString tr(const char* key)
{
    // The translations hold a line break as a backslash followed by an n; the label needs the real
    // character.
    return ZEBTranslator::instance()->translate(ZEBTranslator::FullRecord, QLatin1String(key)).replace(
        QStringLiteral("\\n"), QStringLiteral("\n"));
}

void open(QWidget* parent, int type, const QString& title, const QString& text, const QString& style,
          const QString& accept, const QString& reject, std::function<void()> onAccept)
{
    auto* dialog = new ZEBDialog(type, title, text, accept, reject, parent);
    dialog->setObjectName(QLatin1String(ZEBFullRecordDialogs::kObjectName));
    dialog->setDialogWidth(700);
    dialog->descriptionLabel()->setStyleSheet(style);
    dialog->setWindowModality(Qt::WindowModal);
    // Nobody keeps the pointer, so the dialog has to delete itself once closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With parent as the context, the callback is dropped if the parent dies first. An empty
    // onAccept is skipped, as with the dialogs that pass nullptr.
    QObject::connect(dialog, &QDialog::finished, parent, [onAccept](int result) {
        if (result == ZEBDialog::Accepted && onAccept)
            onAccept();
    });
    dialog->open();
}
} // namespace

void ZEBFullRecordDialogs::busy(QWidget* parent)
{
    open(parent, 1, QStringLiteral("Không thể tải"),
         QStringLiteral("Hiện tại có một video khác đang được tải xuống, bạn không thể tải đồng thời hai\n"
                        "video cùng lúc. Vui lòng chờ hoặc hủy video đang tải để tiến hành tải video này."),
         QStringLiteral("color: rgba(255, 255, 255, 0.5);font-size: 16px;"), QStringLiteral("Đã hiểu"), QString(),
         nullptr);
}

void ZEBFullRecordDialogs::cameraOff(QWidget* parent)
{
    open(parent, 1, tr("dlg_anr_download_title"), tr("dlg_download_cam_off"), kStyle, tr("dlg_download_restrict_ok"),
         QString(), nullptr);
}

void ZEBFullRecordDialogs::anrConfirm(QWidget* parent, std::function<void()> onAccept)
{
    open(parent, 0, tr("dlg_anr_download_title"), tr("dlg_anr_download_content"), kStyle, tr("dlg_anr_download_ok"),
         tr("dlg_anr_download_close"), std::move(onAccept));
}

/*
 * Reads inbox letters, pages of letters and the unread count. The fields common to a list entry
 * and a letter's details are read once, in the ZEBResLetter base.
 */
#include "ZEBResInbox.h"

#include "ZEBJsonRead.h"

using namespace ZEBJsonRead;

ZEBResAttachField::ZEBResAttachField(const QJsonObject& json)
{
    text(json, "serial", serial);
    text(json, "camera_serial", cameraSerial);
    text(json, "company_id", companyId);
    text(json, "place_id", placeId);
}

ZEBResLetter::ZEBResLetter(const QJsonObject& json)
{
    text(json, "from", from);
    text(json, "to", to);
    record(json, "attach_field", attachField);
    text(json, "content", content);
    // A double holds whole seconds exactly even beyond 2147483647, where a 32-bit int ends in
    // January 2038.
    real(json, "create_at", createAt);
    text(json, "id", id);
    integer(json, "letter_type", letterType);
    text(json, "title", title);
    integer(json, "status", status);
}

// The base reads the shared keys from the same object, which leaves only the acm id to this class.
ZEBResInbox::ZEBResInbox(const QJsonObject& json)
    : ZEBResLetter(json)
{
    text(json, "acm_id", acmId);
}

ZEBResInboxList::ZEBResInboxList(const QJsonObject& json)
{
    integer(json, "current_page", currentPage);
    recordList(json, "letters", letters);
    integer(json, "page_total", pageTotal);
    integer(json, "unread_number", unreadNumber);
}

ZEBResLetterUnread::ZEBResLetterUnread(const QJsonObject& json)
{
    integer(json, "unread_number", unreadNumber);
}

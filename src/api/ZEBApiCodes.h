#pragma once

// The service's "code_status" values that take the user off the screen they are on. A reply with one
// of them is not delivered to its caller: the main window shows the matching page instead.
namespace ZEBApiCodes {
// The user no longer has access to the company.
constexpr int kCompanyLost = 1445;
// The user's permission for the action was withdrawn.
constexpr int kPermissionLost = 1447;

constexpr bool isAccessLost(int code)
{
    return code == kCompanyLost || code == kPermissionLost;
}
} // namespace ZEBApiCodes

/*
 * Default-constructs the base control bar and adds nothing to it.
 */
#include "ZEBComSDKPlayerControl.h"

ZEBComSDKPlayerControl::ZEBComSDKPlayerControl()
    : ZEBPlayerControl()
{
}

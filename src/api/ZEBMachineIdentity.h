#pragma once

#include <QString>

// The machine's unique id, sent as "imei" and "device_token"; where the system has none, a generated
// id kept in the settings store.
QString machineId();
// The host name as the system reports it, through the local 8-bit encoding.
QString hostName();

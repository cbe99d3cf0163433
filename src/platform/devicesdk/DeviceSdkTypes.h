#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

// Records exchanged with the device SDK. Sizes and offsets are those the callers rely on (the file
// record travels in arrays filled by the SDK, the condition is copied as is), so they are asserted.

namespace DeviceSdkError {
constexpr int None = 0;
constexpr int TimeOut = -10005;       // no answer within the connect wait
constexpr int InvalidHandle = -10002; // unknown or finished login / play / download handle
constexpr int BadArgument = -10003;
constexpr int NotInitialised = -10001;
constexpr int WrongAccount = -11301;  // user or password refused by the device
constexpr int Refused = -11307;       // device refused the connection (login kind disabled)
constexpr int NoMedia = -11400;       // nothing to play for that stream kind or file
constexpr int FileError = -11500;     // a local file could not be written
}

// Stream kinds as the SDK knows them; the controller passes the value through.
namespace SdkStreamKind {
constexpr int Main = 0;
constexpr int Sub = 1;
}

// What real play is asked to show.
struct SdkClientInfo
{
    int channel = 0;
    int streamKind = SdkStreamKind::Main;
    int mode = 1; // always 1 from this client
    int reserved = 0;
    quintptr window = 0; // native window id the video is shown in
};

// What a stopped local recording holds.
struct SdkRecordEnd
{
    bool cutShort = false; // a write failed (a full disk): the file ends before the recording did
    int64_t spanMs = 0;    // what its pictures cover by their own timestamps; 0 when unknown
};

// A packet handed to the packet callback (Annex-B H.264).
struct PACKET_INFO_EX
{
    int32_t channel = 0;
    const uint8_t* buffer = nullptr;
    int32_t length = 0;
    int32_t isKeyFrame = 0;
    int64_t ptsMs = 0;
};

// One answer of the LAN search: IPv4 with its first octet in the lowest byte, serial as text.
struct SdkSearchResult
{
    uint8_t head[64] = {};
    uint32_t hostIp = 0;
    uint8_t middle[233] = {};
    char serial[64] = {};
};
static_assert(offsetof(SdkSearchResult, hostIp) == 64, "search result address at byte 64");
static_assert(offsetof(SdkSearchResult, serial) == 301, "search result serial at byte 301");

// Date and time as the SDK's file records hold them.
struct SdkTime
{
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t weekDay = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t reserved = 0;
};
static_assert(sizeof(SdkTime) == 32, "eight 32-bit values");

// The file search condition (160 bytes): channel 0, type (0 full record, 2 moments), begin and end.
struct SdkFindCondition
{
    int32_t channel = 0;
    int32_t fileType = 0;
    int32_t begin[6] = {}; // year, month, day, hour, minute, second
    int32_t end[6] = {};
    uint8_t reserved[160 - 14 * 4] = {};
};
static_assert(sizeof(SdkFindCondition) == 160, "condition is 160 bytes");

// One recording kept on a device (188 bytes). The caller sets the window the file plays in.
struct H264_DVR_FILE_DATA
{
    int32_t channel = 0;
    int32_t sizeKb = 0;
    char fileName[108] = {};
    SdkTime begin;
    SdkTime end;
    uint32_t window = 0;
    uint32_t reserved = 0;
};
static_assert(offsetof(H264_DVR_FILE_DATA, begin) == 116, "begin at byte 116");
static_assert(offsetof(H264_DVR_FILE_DATA, end) == 148, "end at byte 148");
static_assert(offsetof(H264_DVR_FILE_DATA, window) == 180, "window at byte 180");
static_assert(sizeof(H264_DVR_FILE_DATA) == 188, "file record is 188 bytes");

// A device login kept by a session; its first field is the login handle.
struct DEV_INFO
{
    int32_t loginId = 0;
    int32_t port = 0;
    char serial[64] = {};
    char address[64] = {};
};

// The info buffer filled by a login; the client never reads it.
constexpr int kSdkLoginInfoSize = 832;

// Callbacks; they run on the SDK's threads. User values come back unchanged.
using SdkDisconnectCallback = void (*)(long loginId, const char* address, long port, qintptr user);
using SdkRealDataCallback = int (*)(long playHandle, int kind, const uint8_t* buffer, long length, qintptr user);
using SdkPacketCallback = int (*)(long playHandle, const PACKET_INFO_EX* packet, qintptr user);
using SdkSearchCallback = void (*)(const SdkSearchResult* result, qintptr user);

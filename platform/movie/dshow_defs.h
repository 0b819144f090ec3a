// The numbers and records that the game's movie code speaks to the movie layer: class
// ids, media types, filter states, graph events, merits and results. They keep the
// names and values of the media interface the game was designed on where the game
// compares or stores them (event 1 is completion, merit 0x200000 is "do not use");
// media types are plain enumerations, since nothing outside the process sees them.
// Written for this program; only what the movie code uses is here.
#pragma once

#include <cstdint>
#include <string>

#include "platform/hresult.h"
#include "platform/win_defs.h"

// A class id, compared and printed as its registry text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
    bool operator==(const GUID& other) const = default;
};
using CLSID = GUID;

// Reads the registry text of a class id (braces required, hex digits of either case).
HRESULT CLSIDFromString(const std::string& text, CLSID* clsid);
// The registry text, upper case.
std::string StringFromCLSID(const CLSID& clsid);

// The decoders and splitter the game prefers (their class ids are the game's).
constexpr CLSID CLSID_CMpegVideoCodec{0xFEB50740, 0x7BEF, 0x11CE, {0x9B, 0xD9, 0x00, 0x00, 0xE2, 0x02, 0x59, 0x9C}};
constexpr CLSID CLSID_CMpegAudioCodec{0x4A2286E0, 0x7BEF, 0x11CE, {0x9B, 0xD9, 0x00, 0x00, 0xE2, 0x02, 0x59, 0x9C}};
constexpr CLSID CLSID_MPEG1Splitter{0x336475D0, 0x942A, 0x11CE, {0xA8, 0x70, 0x00, 0xAA, 0x00, 0x2F, 0xEA, 0xB5}};
// The category under which the movie layer's filters are registered.
constexpr CLSID CLSID_ActiveMovieCategories{0x5B1E2F0A, 0x3C74, 0x4D29, {0x9E, 0x61, 0x7A, 0x0D, 0x45, 0x83, 0xC2, 0x19}};

enum MAJOR_TYPE : uint32_t {
    MEDIATYPE_NULL = 0,  // in an enumeration: any type
    MEDIATYPE_Stream,
    MEDIATYPE_Video,
    MEDIATYPE_Audio,
};

enum SUB_TYPE : uint32_t {
    MEDIASUBTYPE_NULL = 0,  // in an enumeration: any subtype
    MEDIASUBTYPE_MPEG1System,
    MEDIASUBTYPE_MPEG1VideoCD,
    MEDIASUBTYPE_MPEG1Packet,
    MEDIASUBTYPE_MPEG1Payload,
    MEDIASUBTYPE_MPEG2_VIDEO,
    MEDIASUBTYPE_IYUV,   // planar 4:2:0, as the video decoders deliver it
    MEDIASUBTYPE_RGB32,  // bottom-up rows of blue, green, red, unused
    MEDIASUBTYPE_PCM,
};

struct REGPINTYPES {
    MAJOR_TYPE clsMajorType = MEDIATYPE_NULL;
    SUB_TYPE clsMinorType = MEDIASUBTYPE_NULL;
    bool operator==(const REGPINTYPES& other) const = default;
};

enum FORMAT_TYPE : uint32_t {
    FORMAT_None = 0,
    FORMAT_VideoInfo,
    FORMAT_WaveFormatEx,
};

// A connection's media type: for FORMAT_VideoInfo the picture's header (a positive
// height means bottom-up rows) and the time per frame in 100 ns units.
struct AM_MEDIA_TYPE {
    MAJOR_TYPE majortype = MEDIATYPE_NULL;
    SUB_TYPE subtype = MEDIASUBTYPE_NULL;
    FORMAT_TYPE formattype = FORMAT_None;
    BITMAPINFOHEADER bmiHeader{};
    int64_t AvgTimePerFrame = 0;
};

// One delivered frame: bytes laid out as the connected media type says, and its
// presentation time in 100 ns units from the start of the stream.
struct MEDIA_SAMPLE {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    int64_t startTime = 0;
};

// Filter and graph states.
enum FILTER_STATE : int32_t {
    State_Stopped = 0,
    State_Paused = 1,
    State_Running = 2,
};

// Units of a graph's positions: 100 ns units of the movie's time, or its frames.
enum TIME_FORMAT : int32_t {
    TIME_FORMAT_MEDIA_TIME = 0,
    TIME_FORMAT_FRAME = 1,
};
// Seeking flags: positions are absolute (the only kind the game uses).
constexpr uint32_t AM_SEEKING_AbsolutePositioning = 0x1;

// Graph events posted to the notification window.
constexpr int32_t EC_COMPLETE = 0x01;
constexpr int32_t EC_ERRORABORT = 0x03;

// Merits of filter registrations.
constexpr uint32_t MERIT_PREFERRED = 0x800000;
constexpr uint32_t MERIT_NORMAL = 0x600000;
constexpr uint32_t MERIT_UNLIKELY = 0x400000;
constexpr uint32_t MERIT_DO_NOT_USE = 0x200000;

// The registered data of a filter: its merit and what its pins take and give.
struct REGFILTER2 {
    uint32_t dwVersion = 2;
    uint32_t dwMerit = MERIT_DO_NOT_USE;
    REGPINTYPES inputs[4] = {};
    uint32_t inputCount = 0;
    REGPINTYPES outputs[4] = {};
    uint32_t outputCount = 0;
    bool renderer = false;
};

// Results of the movie layer.
constexpr HRESULT VFW_S_PARTIAL_RENDER = 0x00040242;
constexpr HRESULT VFW_S_STATE_INTERMEDIATE = 0x00040237;
constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x80040209u);
constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = static_cast<HRESULT>(0x8004022Au);
constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = static_cast<HRESULT>(0x8004022Fu);
constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218u);
constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = static_cast<HRESULT>(0x80040265u);
constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040227u);

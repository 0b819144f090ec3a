/*
 * Holds the movie filters' registrations in one list for the whole process and finds them by media
 * type, class id or entry id; it also turns class ids into text and back. A search hands out
 * Monikers that carry only an entry's id, and each read through one looks the entry up again, so
 * it sees later changes and fails once the entry is gone. Class id and category together identify
 * an entry when one is registered or installed. The public functions take the registry's mutex for
 * their whole work.
 */
#include "platform/movie/filter_registry.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace plat::movie {
namespace {

// Ids are not used twice, even after a Reset, so an old Moniker cannot come to mean a different
// entry.
struct Entry {
    uint64_t id;
    FilterRegistration reg;
};

// Neither list may hold more than the four types that REGFILTER2 has room for.
REGFILTER2 Data(uint32_t merit, std::initializer_list<REGPINTYPES> in, std::initializer_list<REGPINTYPES> out) {
    REGFILTER2 d;
    d.dwMerit = merit;
    for (const REGPINTYPES& t : in) d.inputs[d.inputCount++] = t;
    for (const REGPINTYPES& t : out) d.outputs[d.outputCount++] = t;
    return d;
}

// The order counts between equal merits, as the search keeps it. For MPEG-1 video packets both
// video decoders match and the preferred FFmpeg one comes first; only that one takes MPEG-2 video.
std::vector<FilterRegistration> DefaultRegistrations() {
    const REGPINTYPES system{MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1System};
    const REGPINTYPES videoCd{MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1VideoCD};
    const REGPINTYPES videoPacket{MEDIATYPE_Video, MEDIASUBTYPE_MPEG1Packet};
    const REGPINTYPES videoPayload{MEDIATYPE_Video, MEDIASUBTYPE_MPEG1Payload};
    const REGPINTYPES video2{MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO};
    const REGPINTYPES audioPacket{MEDIATYPE_Audio, MEDIASUBTYPE_MPEG1Packet};
    const REGPINTYPES audioPayload{MEDIATYPE_Audio, MEDIASUBTYPE_MPEG1Payload};
    const REGPINTYPES yuv{MEDIATYPE_Video, MEDIASUBTYPE_IYUV};
    const REGPINTYPES pcm{MEDIATYPE_Audio, MEDIASUBTYPE_PCM};
    return {
        {CLSID_MPEG1Splitter, CLSID_ActiveMovieCategories, "MPEG-I Stream Splitter", "libavformat:mpeg",
         Data(MERIT_NORMAL, {system, videoCd}, {videoPacket, audioPacket}), true},
        {CLSID_CMpegVideoCodec, CLSID_ActiveMovieCategories, "MPEG Video Decoder", "libavcodec:mpeg1video",
         Data(MERIT_NORMAL, {videoPacket, videoPayload}, {yuv}), true},
        {CLSID_CMpegAudioCodec, CLSID_ActiveMovieCategories, "MPEG Audio Decoder", "libavcodec:mp2,mp1",
         Data(MERIT_NORMAL, {audioPacket, audioPayload}, {pcm}), true},
        {CLSID_FFmpegVideoDecoder, CLSID_ActiveMovieCategories, "FFmpeg MPEG Video Decoder", "libavcodec:mpeg1video,mpeg2video",
         Data(MERIT_PREFERRED, {videoPacket, videoPayload, video2}, {yuv}), true},
        {CLSID_FFmpegAudioDecoder, CLSID_ActiveMovieCategories, "FFmpeg MPEG Audio Decoder",
         "libavcodec:mp2float,mp1float,mp3float", Data(MERIT_PREFERRED, {audioPacket, audioPayload}, {pcm}), true},
    };
}

struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
    uint64_t nextId = 1;

    Registry() { Reset(); }
    // The caller holds the mutex, except in the constructor, where no one else can reach the
    // object yet. nextId runs on, so the defaults get new ids.
    void Reset() {
        entries.clear();
        for (const FilterRegistration& r : DefaultRegistrations()) entries.push_back({nextId++, r});
    }
    // The pointer leads into the vector: adding or erasing entries may invalidate it, so use it
    // only while holding the mutex.
    Entry* Find(uint64_t id) {
        for (Entry& e : entries)
            if (e.id == id) return &e;
        return nullptr;
    }
    Entry* Find(const CLSID& clsid, const CLSID& category) {
        for (Entry& e : entries)
            if (e.reg.clsid == clsid && e.reg.category == category) return &e;
        return nullptr;
    }
};

// Built on first use, which C++ makes safe between threads and which does not depend on the order
// of static initialisation.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Unless the match is exact, a null type on either side stands for any. Wanted {Stream, null} then
// matches a pin of {Stream, MPEG1System}; with `exact` it does not, because null equals only null.
bool TypeMatches(const REGPINTYPES& pin, const REGPINTYPES& wanted, bool exact) {
    bool major = pin.clsMajorType == wanted.clsMajorType ||
                 (!exact && (pin.clsMajorType == MEDIATYPE_NULL || wanted.clsMajorType == MEDIATYPE_NULL));
    bool minor = pin.clsMinorType == wanted.clsMinorType ||
                 (!exact && (pin.clsMinorType == MEDIASUBTYPE_NULL || wanted.clsMinorType == MEDIASUBTYPE_NULL));
    return major && minor;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// E_FAIL covers a vanished entry, a null pointer, an empty friendly name and any property other
// than these two.
HRESULT Moniker::ReadProperty(const std::string& name, std::string* value) const {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    Entry* e = r.Find(id_);
    if (!e || !value) return E_FAIL;
    if (name == "FriendlyName") {
        if (e->reg.friendlyName.empty()) return E_FAIL;
        *value = e->reg.friendlyName;
        return S_OK;
    }
    if (name == "CLSID") {
        *value = StringFromCLSID(e->reg.clsid);
        return S_OK;
    }
    return E_FAIL;
}

HRESULT Moniker::ReadFilterData(REGFILTER2* data) const {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    Entry* e = r.Find(id_);
    if (!e || !data || !e->reg.hasFilterData) return E_FAIL;
    *data = e->reg.data;
    return S_OK;
}

namespace filter_mapper {

HRESULT EnumMatchingFilters(std::vector<Moniker>* filters, bool exactMatch, uint32_t minMerit,
                            const std::vector<REGPINTYPES>& inputTypes, bool render) {
    if (!filters) return E_POINTER;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<const Entry*> found;
    for (const Entry& e : r.entries) {
        const REGFILTER2& d = e.reg.data;
        // `render` lets renderers in; it does not leave the other filters out.
        if (d.dwMerit < minMerit || (d.renderer && !render)) continue;
        // An empty list of wanted types accepts every filter. Otherwise one match between any
        // input and any wanted type is enough.
        bool takes = inputTypes.empty();
        for (uint32_t i = 0; i < d.inputCount && !takes; ++i)
            for (const REGPINTYPES& wanted : inputTypes)
                if (TypeMatches(d.inputs[i], wanted, exactMatch)) takes = true;
        if (takes) found.push_back(&e);
    }
    // Highest merit first; the stable sort leaves equal merits in registration order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Entry* a, const Entry* b) { return a->reg.data.dwMerit > b->reg.data.dwMerit; });
    filters->clear();
    // The entry pointers become ids while the mutex is still held, so none outlives it.
    for (const Entry* e : found) filters->push_back(Moniker(e->id));
    return S_OK;
}

HRESULT RegisterFilter(const CLSID& clsid, const std::string& name, const Moniker* moniker, const CLSID& category,
                       const std::string* instance, const REGFILTER2& data) {
    (void)moniker, (void)instance;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // A known filter keeps its id, its place and its server; only the name and the data change,
    // and Monikers already given out read the new values.
    if (Entry* e = r.Find(clsid, category)) {
        e->reg.friendlyName = name;
        e->reg.data = data;
        e->reg.hasFilterData = true;
        return S_OK;
    }
    FilterRegistration reg;
    reg.clsid = clsid;
    reg.category = category;
    reg.friendlyName = name;
    reg.data = data;
    r.entries.push_back({r.nextId++, reg});
    return S_OK;
}

}  // namespace filter_mapper

// Looks in every category and takes the first entry that names a server. A null `path` only asks
// whether there is one.
HRESULT QueryServerPath(const CLSID& clsid, std::string* path) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const Entry& e : r.entries)
        if (e.reg.clsid == clsid && !e.reg.server.empty()) {
            if (path) *path = e.reg.server;
            return S_OK;
        }
    return E_FAIL;
}

namespace filter_registry {

void Install(const FilterRegistration& registration) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Replaces the whole registration, server included, but under the old id.
    if (Entry* e = r.Find(registration.clsid, registration.category))
        e->reg = registration;
    else
        r.entries.push_back({r.nextId++, registration});
}

void Uninstall(const CLSID& clsid) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Removes the class from every category; Monikers to it fail from then on.
    std::erase_if(r.entries, [&](const Entry& e) { return e.reg.clsid == clsid; });
}

void RestoreDefaults() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Drops installed and changed entries alike. Monikers from before find nothing, even for a
    // default filter.
    r.Reset();
}

// An unknown class gives 0, which is below MERIT_DO_NOT_USE.
uint32_t MeritOf(const CLSID& clsid) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const Entry& e : r.entries)
        if (e.reg.clsid == clsid) return e.reg.data.dwMerit;
    return 0;
}

std::string NameOf(const CLSID& clsid) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const Entry& e : r.entries)
        if (e.reg.clsid == clsid) return e.reg.friendlyName;
    return {};
}

}  // namespace filter_registry
}  // namespace plat::movie

HRESULT CLSIDFromString(const std::string& text, CLSID* clsid) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: 38 characters.
    static const char kShape[] = "{________-____-____-____-____________}";
    // sizeof counts the terminating zero, hence the 1 taken off.
    if (!clsid || text.size() != sizeof kShape - 1) return E_INVALIDARG;
    uint8_t bytes[16];
    int n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Braces and dashes must stand exactly where the shape has them; every other place must be
        // a hex digit.
        if (kShape[i] != '_') {
            if (text[i] != kShape[i]) return E_INVALIDARG;
            continue;
        }
        int v = plat::movie::HexValue(text[i]);
        if (v < 0) return E_INVALIDARG;
        // The first digit of a pair sets the whole byte, so the array needs no clearing: "4A"
        // gives 0x40, then 0x4A.
        if (n % 2 == 0)
            bytes[n / 2] = static_cast<uint8_t>(v << 4);
        else
            bytes[n / 2] |= static_cast<uint8_t>(v);
        ++n;
    }
    CLSID c;
    // The text has the highest byte first, so 4A 22 86 E0 becomes 0x4A2286E0 on any machine.
    // *clsid is written only after the whole text has been read.
    c.Data1 = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
              static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
    c.Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    c.Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    std::copy(bytes + 8, bytes + 16, c.Data4);
    *clsid = c;
    return S_OK;
}

std::string StringFromCLSID(const CLSID& c) {
    // Room for the 38 characters and the terminating zero.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", c.Data1, c.Data2, c.Data3,
                  c.Data4[0], c.Data4[1], c.Data4[2], c.Data4[3], c.Data4[4], c.Data4[5], c.Data4[6], c.Data4[7]);
    return text;
}

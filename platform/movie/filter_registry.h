// The process-local registry of movie filters: which splitters and decoders exist, what
// media types each takes, its merit, and the library piece behind it (its "server").
// Graphs choose among the filters that take a stream's type by merit, highest first, as
// intelligent connection does; the game's decoder preference reads and rewrites merits
// here. Nothing outside the process is read or changed.
//
// The registry starts with the filters the movie layer implements over FFmpeg: the
// game's preferred MPEG-1 splitter and decoders, and general FFmpeg decoders that also
// take MPEG-1 and are registered at a higher merit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/movie/dshow_defs.h"

namespace plat::movie {

struct FilterRegistration {
    CLSID clsid;
    CLSID category = CLSID_ActiveMovieCategories;
    std::string friendlyName;  // empty: the registration has none (it is not enumerated whole)
    // What implements it: "libavformat:NAME" (a demuxer) or "libavcodec:NAME[,NAME...]"
    // (decoders, the first whose codec fits the stream); empty: nothing does.
    std::string server;
    REGFILTER2 data;
    bool hasFilterData = true;
};

// The registration behind an enumerated filter; it stays readable while the filter is
// registered (a filter removed meanwhile fails every read).
class Moniker {
public:
    Moniker() = default;
    explicit Moniker(uint64_t id) : id_(id) {}
    uint64_t Id() const { return id_; }
    // Its "FriendlyName" and "CLSID" (as registry text). E_FAIL when the filter has no
    // such property or is gone.
    HRESULT ReadProperty(const std::string& name, std::string* value) const;
    // Its "FilterData", parsed. E_FAIL when it has none or is gone.
    HRESULT ReadFilterData(REGFILTER2* data) const;

private:
    uint64_t id_ = 0;
};

// The filter mapper: enumeration and registration.
namespace filter_mapper {

// The filters of the category whose merit is at least `minMerit` and that have an input
// pin taking one of `inputTypes` (MEDIATYPE_NULL or MEDIASUBTYPE_NULL matches anything
// unless `exactMatch`), in order of merit, highest first, then of registration.
// Renderers are left out unless `render`; outputs are not looked at.
HRESULT EnumMatchingFilters(std::vector<Moniker>* filters, bool exactMatch, uint32_t minMerit,
                            const std::vector<REGPINTYPES>& inputTypes, bool render);
// Registers the class id under the category with the name and data, replacing what was
// registered for it there (its implementation stays).
HRESULT RegisterFilter(const CLSID& clsid, const std::string& name, const Moniker* moniker, const CLSID& category,
                       const std::string* instance, const REGFILTER2& data);

}  // namespace filter_mapper

// The server path of a class id, as the installer recorded it; E_FAIL when none is.
HRESULT QueryServerPath(const CLSID& clsid, std::string* path);

// Installing and removing registrations (what an installer does), and putting back the
// registry the process started with: for tests and tools.
namespace filter_registry {
void Install(const FilterRegistration& registration);
void Uninstall(const CLSID& clsid);
void RestoreDefaults();
// The merit registered for the class id, or 0 when none is.
uint32_t MeritOf(const CLSID& clsid);
// The friendly name of a class id (empty when unknown), for naming a graph's filters.
std::string NameOf(const CLSID& clsid);
}  // namespace filter_registry

// The class ids of the general FFmpeg decoders in the default registry.
constexpr CLSID CLSID_FFmpegVideoDecoder{0x9C3E55B1, 0x62D4, 0x4F0B, {0xA1, 0x7E, 0x38, 0x5C, 0xD2, 0x94, 0x0B, 0x6A}};
constexpr CLSID CLSID_FFmpegAudioDecoder{0x1D7A0C42, 0xB8E3, 0x4A65, {0x93, 0x2F, 0x6E, 0x41, 0x07, 0xCB, 0x58, 0xD0}};

}  // namespace plat::movie

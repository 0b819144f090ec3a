// The decoder preference: so that the movie graphs take the game's own MPEG-1 splitter
// and decoders, every competing filter for the same media types that stands at or above
// the preferred filter's merit is registered one below it, and put back when the
// manager goes. The registry is the movie layer's own, local to the process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/movie/filter_registry.h"

// One matching filter. Texts hold at most kMaxText characters.
struct FILTER_ENTRY {
    static constexpr size_t kMaxText = 299;
    std::string name;    // "FriendlyName"
    std::string server;  // its server path (empty when none is recorded)
    std::string clsid;   // "CLSID" as registry text
    plat::movie::Moniker moniker;
    std::unique_ptr<REGFILTER2> filterData;  // its merit is the filter's merit
};

class CFilterMeritManager {
public:
    CFilterMeritManager() = default;
    // Puts back every merit it lowered.
    ~CFilterMeritManager();
    CFilterMeritManager(const CFilterMeritManager&) = delete;
    CFilterMeritManager& operator=(const CFilterMeritManager&) = delete;

    // Lists the filters above "do not use" that take one of the pairs. A filter whose
    // name, data or class id cannot be read is left out.
    HRESULT Enumerate(const REGPINTYPES* pairs, uint32_t count);
    // The first entry whose class id text reads as the class id.
    FILTER_ENTRY* Find(const CLSID& clsid);
    // Registers every other entry whose merit is at least the preferred one's with that
    // merit − 1, and remembers it.
    HRESULT Demote(FILTER_ENTRY* preferred);
    // Registers every demoted entry with its own merit again.
    void RestoreAll();
    void Clear();

    const std::vector<std::unique_ptr<FILTER_ENTRY>>& GetEntries() const { return m_Entries; }
    const std::vector<FILTER_ENTRY*>& GetDemoted() const { return m_Demoted; }

private:
    // Registers the entry with `merit`; its own merit stays in memory.
    HRESULT RegisterWithMerit(FILTER_ENTRY& entry, uint32_t merit);

    std::vector<std::unique_ptr<FILTER_ENTRY>> m_Entries;
    std::vector<FILTER_ENTRY*> m_Demoted;
};

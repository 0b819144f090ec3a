/*
 * Puts a preferred filter ahead of its rivals and undoes that later. Enumerate fills the entry
 * list, Find picks the preferred entry from it, Demote registers the rivals lower, and RestoreAll
 * registers them again with the merit kept in memory. The demoted list and the result of Find are
 * bare pointers into the entries, so they hold only until the entries are cleared.
 */
#include "media/filter_merit_manager.h"

namespace movie = plat::movie;

// Restoring comes first because Clear empties the demoted list; the other way round no merit would
// be put back.
CFilterMeritManager::~CFilterMeritManager() {
    RestoreAll();
    Clear();
}

HRESULT CFilterMeritManager::Enumerate(const REGPINTYPES* pairs, uint32_t count) {
    Clear();
    std::vector<REGPINTYPES> types(pairs, pairs + count);
    std::vector<movie::Moniker> found;
    HRESULT hr = movie::filter_mapper::EnumMatchingFilters(&found, true, MERIT_DO_NOT_USE + 1, types, false);
    // Clear has already run, so a failure here leaves the list empty.
    if (FAILED(hr)) return hr;
    for (const movie::Moniker& moniker : found) {
        auto entry = std::make_unique<FILTER_ENTRY>();
        REGFILTER2 data;
        if (FAILED(moniker.ReadProperty("FriendlyName", &entry->name)) || FAILED(moniker.ReadFilterData(&data)) ||
            FAILED(moniker.ReadProperty("CLSID", &entry->clsid)))
            continue;
        entry->name.resize(std::min(entry->name.size(), FILTER_ENTRY::kMaxText));
        entry->clsid.resize(std::min(entry->clsid.size(), FILTER_ENTRY::kMaxText));
        CLSID clsid;
        if (SUCCEEDED(CLSIDFromString(entry->clsid, &clsid)) && SUCCEEDED(movie::QueryServerPath(clsid, &entry->server)))
            entry->server.resize(std::min(entry->server.size(), FILTER_ENTRY::kMaxText));
        else
            entry->server.clear();
        entry->moniker = moniker;
        entry->filterData = std::make_unique<REGFILTER2>(data);
        m_Entries.push_back(std::move(entry));
    }
    return S_OK;
}

FILTER_ENTRY* CFilterMeritManager::Find(const CLSID& clsid) {
    for (auto& entry : m_Entries) {
        CLSID c;
        // Parsed ids are compared, so the letter case of the text does not matter; text that does
        // not parse is passed over.
        if (SUCCEEDED(CLSIDFromString(entry->clsid, &c)) && c == clsid) return entry.get();
    }
    return nullptr;
}

HRESULT CFilterMeritManager::Demote(FILTER_ENTRY* preferred) {
    if (!preferred) return E_POINTER;
    CLSID preferredId;
    HRESULT hr = CLSIDFromString(preferred->clsid, &preferredId);
    if (FAILED(hr)) return hr;
    const uint32_t merit = preferred->filterData->dwMerit;
    for (auto& entry : m_Entries) {
        CLSID c;
        // With a preferred merit of 0x600000, rivals at 0x600000 and 0x800000 go to 0x5FFFFF,
        // while one already at 0x5FFFFF is left alone.
        if (entry->filterData->dwMerit < merit || FAILED(CLSIDFromString(entry->clsid, &c)) || c == preferredId)
            continue;
        RegisterWithMerit(*entry, merit - 1);
        m_Demoted.push_back(entry.get());
    }
    return S_OK;
}

HRESULT CFilterMeritManager::RegisterWithMerit(FILTER_ENTRY& entry, uint32_t merit) {
    CLSID clsid;
    HRESULT hr = CLSIDFromString(entry.clsid, &clsid);
    if (FAILED(hr)) return hr;
    const uint32_t own = entry.filterData->dwMerit;
    // The registration takes its merit from this data, so the new one is swapped in for the call
    // and taken out whatever the result; RestoreAll relies on finding the entry's own merit here.
    entry.filterData->dwMerit = merit;
    hr = movie::filter_mapper::RegisterFilter(clsid, entry.name, &entry.moniker, CLSID_ActiveMovieCategories, nullptr,
                                              *entry.filterData);
    entry.filterData->dwMerit = own;
    return hr;
}

void CFilterMeritManager::RestoreAll() {
    for (FILTER_ENTRY* entry : m_Demoted) RegisterWithMerit(*entry, entry->filterData->dwMerit);
    m_Demoted.clear();
}

void CFilterMeritManager::Clear() {
    m_Demoted.clear();
    m_Entries.clear();
}

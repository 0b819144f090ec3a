// CMediaFileReader: the source filter of a movie graph over one CMediaFile; what it
// gives is an MPEG-1 system stream.
#pragma once

#include "media/media_file.h"

class CMediaFileReader {
public:
    explicit CMediaFileReader(CMediaFile* file) : m_File(file) {}

    plat::movie::IByteStream* GetStream() { return m_File; }
    const REGPINTYPES& GetOutputType() const { return m_OutputType; }
    // The filter is never registered with the system: both succeed and do nothing.
    static HRESULT RegisterServer() { return S_OK; }
    static HRESULT UnregisterServer() { return S_OK; }

private:
    CMediaFile* m_File;
    REGPINTYPES m_OutputType{MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1System};
};

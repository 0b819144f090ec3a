// What the archive sets need of the document, declared here so that the file code does
// not depend on the document's headers: its update archive, searched before every set's
// own archives, and its script-error format for the messages the sets show. The
// document registers itself once it has its update archive and unregisters before it
// deletes it.
#pragma once

#include <string>

class CArchiveFile;

class IArchiveHost {
public:
    virtual ~IArchiveHost() = default;
    // The update archive; null when there is none.
    virtual CArchiveFile* GetUpdateArchive() = 0;
    // The message with the current script's line and name.
    virtual std::string FormatError(const std::string& message) = 0;
};

void SetArchiveHost(IArchiveHost* host);
// Null while no document is registered.
IArchiveHost* GetArchiveHost();

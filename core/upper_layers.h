// What the application frame asks of the document and the system hub, which are built
// above it. They register themselves when they exist; until then the frame sees none.
#pragma once

#include <cstdint>

class CAppEvent;

class IUpperLayers {
public:
    virtual ~IUpperLayers() = default;
    // The document's status word (system variable 55); false while there is no flag store.
    virtual bool GetStatusWord(uint32_t* word) = 0;
    // The system hub's lock word; false while there is no hub.
    virtual bool GetHubLock(uint32_t* lock) = 0;
    // The document's application event word; null before the document's start-up.
    virtual CAppEvent* GetAppEvent() = 0;
    virtual void ConfirmExit() = 0;
    virtual void RunSystemScreens(int firstPage) = 0;
    virtual void ConfirmReturn() = 0;
    virtual void OpenWindowModeDialog() = 0;
};

void SetUpperLayers(IUpperLayers* layers);
// Null while the document has not registered.
IUpperLayers* GetUpperLayers();

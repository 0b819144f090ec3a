// The standing characters as the game-function commands reach them. The characters
// belong to the scene layer above the script engine; the system hub owns their manager
// and answers for it through the script host while it exists.
#pragma once

#include <string>

class IStandCharManager {
public:
    // Positions are 0-3, zooms in percent, frames in 15 ms animation steps. Every
    // operation but Flush only queues what it changes (while the document's curtain is
    // up, showing, hiding, face changes and replacing act at once); Flush plays the
    // queue and waits for it.
    virtual void Show(const std::string& name, int position, int zoomPercent, int frames, int alpha) = 0;
    virtual void SetFace(const std::string& name, int position, int frames) = 0;
    virtual void Flush() = 0;
    virtual void Hide(int position, int frames) = 0;
    virtual void HideAll(int frames) = 0;
    virtual void LoadExtra(const std::string& name, int position) = 0;
    virtual void SetExtra(const std::string& name, int position) = 0;
    virtual void Shake(int position, int horizontal, int amount) = 0;
    virtual void MoveBy(int position, int dx, int dy) = 0;
    virtual void SetPriority(int position, int priority) = 0;
    virtual void MoveToPosition(int position, int newPosition, int frames) = 0;
    virtual void Hop(int position, int dx, int dy, int frames) = 0;
    virtual void Replace(const std::string& name, int position, int frames) = 0;

protected:
    ~IStandCharManager() = default;
};

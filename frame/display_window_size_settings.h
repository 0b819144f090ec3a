// The values and rules of the window-size page, apart from its drawing: the size being
// edited as a percentage of the game's picture, and what OK and Cancel write.
#pragma once

#include <string>

#include "core/config_accessors.h"

class CWindowSizeSettings {
public:
    // The page opens: the picture's size and the window size at this moment.
    void Begin();

    ScreenSize Logical() const { return m_Logical; }
    ScreenSize Initial() const { return m_Initial; }
    ScreenSize Edited() const { return m_Edited; }

    // The trackbar position of the edited size: its width in percent of the picture's.
    int Position() const;
    // The client size for a factor of the picture's size, keeping its aspect ratio.
    ScreenSize SizeForFactor(double factor) const;
    void SetEdited(ScreenSize size) { m_Edited = size; }
    // "%d x %d" of the edited size.
    std::string SizeText() const;

    // OK: the edited size goes to the settings.
    void Commit() const;
    // Cancel: the size from before goes back to the settings; answers the factor that
    // brings the window back to it.
    double Revert();

private:
    ScreenSize m_Logical{1280, 720};
    ScreenSize m_Initial{1280, 720};
    ScreenSize m_Edited{1280, 720};
};

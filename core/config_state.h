// The snapshot of every value of the settings pages. The configuration page, the sound
// page and the music room load it, edit it and store it back into the user
// configuration; the defaults buttons reset their part of it.
#pragma once

#include <cstddef>
#include <cstdint>

// 59 cells of 32 bits in a fixed order (the comments give each cell's number).
// Fractions are the stored percent / 100. A new snapshot holds zeros until loaded.
struct CONFIG_STATE {
    float MesWndRed = 0;                // 0
    float MesWndGreen = 0;              // 1
    float MesWndBlue = 0;               // 2
    float MesWndAlpha = 0;              // 3
    int32_t AutoContinue = 0;           // 4
    int32_t SkipContinue = 0;           // 5
    int32_t AutoSave = 0;               // 6
    int32_t MesHelp = 0;                // 7
    int32_t MesWndIsMove = 0;           // 8
    int32_t MoveMovie = 0;              // 9
    int32_t ShowSpeedEnable = 0;        // 10
    float MesSpeed = 0;                 // 11
    int32_t OneMes = 0;                 // 12
    float OneMesSpeed = 0;              // 13
    int32_t KutoutenWait = 0;           // 14
    int32_t AutoRead = 0;               // 15
    float AutoMesSpeed = 0;             // 16
    int32_t AutoVoiceWait = 0;          // 17
    int32_t SceneSkip = 0;              // 18
    int32_t SoundEnable = 0;            // 19
    int32_t MusicEnable = 0;            // 20
    int32_t EffectEnable = 0;           // 21
    int32_t VoiceEnable = 0;            // 22
    int32_t HEffectEnable = 0;          // 23
    float MasterVolume = 0;             // 24
    float MusicVolume = 0;              // 25
    float EffectVolume = 0;             // 26
    float VoiceVolume = 0;              // 27
    float HEffectVolume = 0;            // 28
    int32_t CharVoiceEnable[6]{};       // 29-34
    float CharVoiceVolume[6]{};         // 35-40
    int32_t VoiceClickEnd = 0;          // 41
    int32_t DisplayEffectSpeed = 0;     // 42
    int32_t Unused[3]{};                // 43-45: never loaded, stored or reset
    int32_t MoviePlay = 0;              // 46
    int32_t MovieVSync = 0;             // 47
    int32_t SystemSetting = 0;          // 48
    int32_t BackLogMode = 0;            // 49
    int32_t DialogEnable[9]{};          // 50-58

    static constexpr size_t kCellCount = 59;

    // Reads every cell from the user configuration.
    void Load();
    // Writes every cell back to the user configuration (in memory; the file is written
    // at exit).
    void Store() const;
    // The defaults of the configuration page; the cells it does not own keep their values.
    void ResetGeneral();
    // The defaults of the sound page.
    void ResetSound();
};

// Every key of the settings documents with the default that each of its readers
// passes. Keys are exact and case-sensitive. Some are misspelt, or lack their leading
// slash, and must stay so: the files players already have hold them that way.
#pragma once

#include <cstdint>

struct IntKey {
    const char* path;
    int32_t def;
};

struct TextKey {
    const char* path;
    const char* def;
};

// A key per character (00-05; 06 for every other speaker) or per confirmation kind
// (00-08): the path is a format for one unsigned number.
struct IntKeyFormat {
    const char* format;
};

namespace config_keys {

// User configuration.
constexpr IntKey kSoundEnable{"/Config/Sound/Enable", 1};
constexpr IntKey kMasterVolume{"/Config/Master/Volume", 100};
constexpr IntKey kMusicEnable{"/Config/Music/Enable", 1};
constexpr IntKey kMusicVolume{"/Config/Music/Volume", 75};
constexpr IntKey kMusicError{"/Config/Music/Error", 1};
constexpr IntKey kEffectEnable{"/Config/Effect/Enable", 1};
constexpr IntKey kEffectVolume{"/Config/Effect/Volume", 90};
constexpr IntKey kEffectError{"/Config/Effect/Error", 1};
constexpr IntKey kHEffectEnable{"/Config/HEffect/Enable", 1};
constexpr IntKey kHEffectVolume{"/Config/HEffect/Volume", 90};
constexpr IntKey kHEffectError{"/Config/HEffect/Error", 1};
constexpr IntKey kVoiceEnable{"/Config/Voice/Enable", 1};
constexpr IntKey kVoiceVolume{"/Config/Voice/Volume", 100};
constexpr IntKey kVoiceError{"/Config/Voice/Error", 1};
constexpr IntKey kVoiceLoop{"/Config/Voice/Loop", 0};
constexpr IntKey kVoiceClickEnd{"/Config/Voice/CickEnd", 0};
constexpr IntKeyFormat kCharVoiceEnable{"/Config/CharVoice/%02u/Enable"};  // default 1
constexpr IntKeyFormat kCharVoiceVolume{"/Config/CharVoice/%02u/Volume"};  // default GetConfigDefault(32 + character)
constexpr TextKey kSoundOk{"/Config/Sound/OK", "ses_001.wav"};
constexpr TextKey kSoundCancel{"/Config/Sound/Cancel", "ses_002.wav"};
constexpr IntKey kMesWndRed{"/Config/MesWnd/Red", 0};
constexpr IntKey kMesWndGreen{"/Config/MesWnd/Green", 0};
constexpr IntKey kMesWndBlue{"/Config/MesWnd/Blue", 0};
constexpr IntKey kMesWndAlpha{"/Config/MesWnd/Alpha", 50};
constexpr IntKey kMesWndShowSpeedEnable{"/Config/MesWnd/ShowSpeedEnable", 1};
constexpr IntKey kMesWndSpeed{"/Config/MesWnd/Speed", 50};
constexpr IntKey kMesWndKutoutenWait{"/Config/MesWnd/KutoutenWait", 1};
constexpr IntKey kMesWndIsMove{"/Config/MesWnd/IsMove", 1};  // on only when 1
constexpr IntKey kMesWndPos{"/Config/MesWnd/Pos", 464};
constexpr IntKey kMesWndWndOpen{"/Config/MesWnd/WndOpen", 1};
constexpr IntKey kOneMes{"/Config/OneMes", 0};                // on only when 1
constexpr IntKey kOneMesSpeed{"/Config/OneMesSpeed", 100};
constexpr IntKey kAutoRead{"/Config/AutoRead", 0};            // on only when 1
constexpr IntKey kAutoMesSpeed{"/Config/AutoMesSpeed", 50};
constexpr IntKey kAutoVoiceWait{"/Config/AutoVoiceWait", 0};  // on only when 1
constexpr IntKey kSceneSkip{"/Config/SceneSkip", 0};          // on only when 1
constexpr IntKey kSystem{"/Config/System", 0};
constexpr IntKey kBackLogMode{"/Config/BackLogMode", 100};
constexpr IntKey kTopPage{"/Config/TopPage", 0};
constexpr IntKey kDisplayEffectSpeed{"/Config/DisplayEffect/Speed", 0};
constexpr IntKey kMoviePlay{"/Config/Movie/Play", 1};
constexpr IntKey kMovieMoveMovie{"/Config/Movie/MoveMovie", 1};
constexpr IntKey kMovieVSync{"/Config/Movie/VSync", 0};
constexpr IntKey kAutoSaveEnable{"/Config/AutoSave/Enable", 1};
constexpr IntKey kAutoContinueEnable{"/Config/AutoContinue/Enable", 1};
constexpr IntKey kSkipContinueEnable{"/Config/SkipContinue/Enable", 1};
constexpr IntKey kMesHelpEnable{"/Config/MesHelp/Enable", 1};
constexpr IntKeyFormat kDialogEnable{"/Config/Dialog/%02u/Enable"};  // default 1
constexpr IntKey kScreenOriginalWidth{"/Screen/Original/Width", 1280};
constexpr IntKey kScreenOriginalHeight{"/Screen/Original/Height", 720};
// The window and full-screen sizes default to the logical size (GetWindowSize,
// GetFullScreenSize); the full-screen method to GetChangeMode's rule.
constexpr const char* kScreenWindowWidth = "/Screen/Window/Width";
constexpr const char* kScreenWindowHeight = "/Screen/Window/Height";
constexpr const char* kScreenFullWidth = "/Screen/Full/Width";
constexpr const char* kScreenFullHeight = "/Screen/Full/Height";
constexpr const char* kScreenChangeMode = "/Screen/ChangeMode";
constexpr IntKey kScreenFullDrawMode{"/Screen/Full/DrawMode", 1};
constexpr IntKey kScreenStatus{"/Screen/Status", 0};
constexpr TextKey kFontFace{"/Font/Face", "ＭＳ ゴシック"};
constexpr TextKey kStartUpScript{"/GameFile/Script/StartUp", "start.mes"};
constexpr IntKey kAntiAliasing{"/Direct3D/AntiAaliasing", 0};
constexpr IntKey kVSyncWait{"/Direct3D/VSyncWait", 0};
// Without its leading slash this lookup never finds anything and always yields 1,
// however the file is written; the sound streams are always notification-driven.
constexpr IntKey kDirectSoundNotify{"DirectSound/Notify", 1};

// Data-version file.
constexpr IntKey kXmlVersion{"/GameFile/XmlVersion", 1};
constexpr IntKey kUpdateVersion{"/GameFile/UpdateVersion", 0};
constexpr TextKey kScriptArchive{"/GameFile/ScriptArchive/File", "script.arc"};
constexpr TextKey kLayerArchive{"/GameFile/LayerArchive/File", "layer.arc"};
constexpr TextKey kDataArchive{"/GameFile/DataArchive/File", "data.arc"};
constexpr TextKey kMovieArchive{"/GameFile/MovieArchive/File", "movie.arc"};
constexpr TextKey kMusicArchive{"/GameFile/MusicArchive/File", "music.arc"};
constexpr TextKey kEffectArchive{"/GameFile/EffectArchive/File", "effect.arc"};
constexpr TextKey kVoiceArchive{"/GameFile/VoiceArchive/File", "voice.arc"};
constexpr TextKey kUpdateArchive{"/GameFile/UpdateArchive/File", "update.arc"};
constexpr IntKey kScriptArchiveEncode{"/GameFile/ScriptArchive/Encode", 1};
constexpr IntKey kDataArchiveEncode{"/GameFile/DataArchive/Encode", 1};
constexpr IntKey kMovieArchiveEncode{"/GameFile/MovieArchive/Encode", 1};
// The update service comes with the deployment, in the data-version file that ships with
// the game and that only the updater replaces; none of it is built into the program, and
// without a host there is no update check. Host: "name" or "name:port" (the service
// is always asked over https). The access code becomes string-table entry 111. The
// public key (64 hexadecimal digits) checks the updater's signature; the CA file (a
// PEM file) names the certificates to trust in place of the system's.
constexpr TextKey kUpdateHost{"/GameFile/UpdateService/Host", ""};
constexpr TextKey kUpdateAccessCode{"/GameFile/UpdateService/AccessCode", ""};
constexpr TextKey kUpdateUserName{"/GameFile/UpdateService/UserName", ""};
constexpr TextKey kUpdatePassword{"/GameFile/UpdateService/Password", ""};
constexpr TextKey kUpdatePublicKey{"/GameFile/UpdateService/PublicKey", ""};
constexpr TextKey kUpdateCAFile{"/GameFile/UpdateService/CAFile", ""};

// Installation record.
constexpr TextKey kInstallPath{"/InstallSetting/InstallPath", ""};
constexpr TextKey kRunExe{"/InstallSetting/RunExe", ""};

}  // namespace config_keys

// CFaceVoice: the face-sequence player. A small file of the data archives names a new
// speaker's face, new standing-character expressions or a new event picture, and a
// delay. Loading it prepares the change out of sight; the message window starts the
// timing when its next message starts, the change shows once the delay has passed, and
// when the message ends the change is brought to its final state at once and written
// into the current keyed store, so that a save holds it.
//
// The file, little-endian, without magic or version: a 12-byte header {count, type,
// delay in ms}, then `count` entries of 792 bytes {position, zoom percent, has extra
// (exactly 1: the extra name counts), body name, face name, extra name}, each name a
// Shift-JIS picture name in a 260-byte field. Type 0 is the window's face (body: the
// face picture, face: its expression), 1 the standing characters (position and zoom
// place the body), 2 an event picture (entry 0's body is the background, each face an
// overlay at the index its position gives; a negative position sets none).
//
// Records it writes (group × 65536 + item, values from value flags 0-2): type 0 (90, 0)
// face picture, (91, 0) expression, (92, 0) extra; type 1 (5, p) body, position, zoom,
// (6, p) face, position, (7, p) extra, position; type 2 (3, 0) background, (4, i) overlay
// name and 0.
//
// A task of the task list (every 15 ms) between the message's start and its end; the
// window and the script take it out before they change anything it touches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/app_task.h"
#include "script/face_host.h"

class CMesCharManager;
class CStandCharManager;

struct FACE_SEQUENCE_ENTRY {
    int32_t position = 0;
    int32_t zoom = 0;
    int32_t hasExtra = 0;
    std::string body;
    std::string face;
    std::string extra;
};

struct FACE_SEQUENCE {
    static constexpr size_t kHeaderSize = 12;
    static constexpr size_t kEntrySize = 792;
    static constexpr size_t kNameField = 260;

    int32_t type = 0;
    int32_t delay = 0;
    std::vector<FACE_SEQUENCE_ENTRY> entries;
};

// The sequence in a file's bytes. False, with what is wrong in *error, when the file is
// shorter than its header, its count is negative or its entries do not fit in it. A name
// ends at its first 0 or at the end of its field.
bool ParseFaceSequence(const std::vector<uint8_t>& bytes, FACE_SEQUENCE& sequence, std::string* error);

class CFaceVoice : public IAppTask {
public:
    enum : int32_t { TYPE_WINDOW_FACE = 0, TYPE_STAND_CHARS = 1, TYPE_EVENT_PICTURE = 2 };
    static constexpr int32_t kDone = 255;
    // A type 2 change shows 22 levels more each tick.
    static constexpr int32_t kPictureStep = 22;

    CFaceVoice();
    // Leaves the task list.
    ~CFaceVoice() override;
    CFaceVoice(const CFaceVoice&) = delete;
    CFaceVoice& operator=(const CFaceVoice&) = delete;

    // Reads the file and prepares its change; a sequence loaded before is replaced
    // without being finished. False (and the loaded sequence left as it was) when the
    // file cannot be read, is damaged (both shown, with its name) or has no entries.
    bool Load(const std::string& name);
    // The timed change (the task's step).
    void Tick();
    void Run() override { Tick(); }
    // Ends a running change at once where it stands; the sequence stays loaded so that
    // Finish still writes its records.
    void Stop();
    // The change in its final state, its records written; the sequence is done.
    void Finish();
    // The whole file, or false after the archive's message.
    bool ReadFile(const std::string& name, std::vector<uint8_t>& bytes);

    // The message window's start of a normal message: the timing starts now.
    void Begin();
    // The script's cancel and the window's end of a message: out of the task list and
    // the sequence dropped, without records.
    void Cancel();

    bool IsActive() const { return m_Active != 0; }
    int32_t GetProgress() const { return m_Progress; }
    const FACE_SEQUENCE& GetSequence() const { return m_Sequence; }

private:
    void LeaveTaskList();
    void PrepareWindowFace();
    void PrepareStandChars();
    void PrepareEventPicture();
    void TickWindowFace();
    // The part of Stop of each type (Finish begins with it too).
    void StopChange();
    void WriteRecords();

    FACE_SEQUENCE m_Sequence;
    int32_t m_Progress = 0;
    uint32_t m_StartTime = 0;
    int32_t m_Active = 0;
    int32_t m_FadeStarted = 0;
    // Stop has ended the change (until the next message starts).
    int32_t m_Stopped = 0;
    // The display-effect speed read at the message start, for the face's fade.
    int m_AnimeSpeed = 0;
};

// The parts the player changes and the window that starts it, as the system hub answers
// for them; null while there are none.
CFaceVoice* FindFaceVoice();
CMesCharManager* FindWindowFace();
CStandCharManager* FindStandChars();
// The same as the game-function commands reach them; null while the hub has no message
// window, or no player.
IMessageFace* GetMessageFace();
IFaceSequence* GetFaceSequence();

// A private sound server for the tests that play through a real audio driver: PulseAudio
// on a socket of its own with one null sink, which plays nowhere but whose monitor can be
// recorded, so a test hears what reached the server.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace testing_support {

class SoundServer {
public:
    // Starts the server; Running() tells whether it came up.
    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    bool Running() const { return server_ > 0; }
    // Why it is not running, for a skip message.
    const std::string& Failure() const { return failure_; }
    // "unix:PATH", for PULSE_SERVER.
    std::string Address() const;

    // Records the sink's monitor (44.1 kHz 16-bit stereo) into a file until StopRecording.
    bool StartRecording();
    // Bytes recorded so far (a mark to split the recording by).
    size_t RecordedBytes() const;
    // Ends the recording and returns it as interleaved samples.
    std::vector<int16_t> StopRecording();

private:
    TempDir folder_;
    pid_t server_ = -1;
    pid_t recorder_ = -1;
    std::string failure_;
};

}  // namespace testing_support

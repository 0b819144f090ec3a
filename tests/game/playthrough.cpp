/*
 * Describes a route through the game as a list of steps, plays it against the harness, and turns
 * the frames seen on the way into digests and pictures that can be kept and compared. Small
 * functions build the steps; Play performs them in order and hands a Capture to the caller's
 * callback at each checkpoint. StoreReference writes a frame's digest and thumbnail under a name,
 * and CompareWithReference reads the same two files back. The digest alone decides whether a frame
 * matches; the thumbnail is there for people to look at.
 */
#include "tests/game/playthrough.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

#include "tools/akbtool/png_io.h"

namespace fs = std::filesystem;

namespace playthrough {

Step Wait(uint32_t ms) {
    Step s;
    s.kind = Step::Kind::kWait;
    s.ms = ms;
    return s;
}
// The condition is kept in the step and first runs when Play reaches it, so whatever it captures
// by reference must live until then. The text lands in the failure message after "no", so it
// should name the thing awaited.
Step Until(const char* what, std::function<bool()> condition, uint32_t limitMs) {
    Step s;
    s.kind = Step::Kind::kUntil;
    s.text = what;
    s.condition = std::move(condition);
    s.ms = limitMs;
    return s;
}
Step Call(const char* what, std::function<void()> call) {
    Step s;
    s.kind = Step::Kind::kCall;
    s.text = what;
    s.call = std::move(call);
    return s;
}
Step Move(int x, int y) {
    Step s;
    s.kind = Step::Kind::kMove;
    s.x = x;
    s.y = y;
    return s;
}
Step Click(int x, int y) {
    Step s = Move(x, y);
    s.kind = Step::Kind::kClick;
    return s;
}
Step RightClick(int x, int y) {
    Step s = Move(x, y);
    s.kind = Step::Kind::kRightClick;
    return s;
}
// The key code travels in x, and Play casts it back to unsigned.
Step Key(unsigned virtualKey, uint32_t holdMs) {
    Step s;
    s.kind = Step::Kind::kKey;
    s.x = static_cast<int>(virtualKey);
    s.ms = holdMs;
    return s;
}
Step Wheel(int x, int y, bool up) {
    Step s = Move(x, y);
    s.kind = Step::Kind::kWheel;
    s.up = up;
    return s;
}
Step Type(const std::string& utf8) {
    Step s;
    s.kind = Step::Kind::kType;
    s.text = utf8;
    return s;
}
Step Checkpoint(const char* name, Sound sound) {
    Step s;
    s.kind = Step::Kind::kCheckpoint;
    s.text = name;
    s.sound = sound;
    return s;
}

namespace {

// No samples count as silence, which also avoids dividing by zero. Squares are summed as doubles,
// since a long run of them would overflow an int. Samples 3 and -4 give 25 / 2 = 12.5 and a result
// of about 3.54.
double Rms(const std::vector<int16_t>& samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (int16_t s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

// The time the pointer rests on a place before it is clicked.
constexpr uint32_t kRestMs = 100;

}  // namespace

// Stops at the first step that can't be done, records a test failure with the step's index
// (counted from 0) and returns false. The end of the game is checked before a step and not after
// the last one, so a route may finish by quitting the game.
bool Play(testing_support::GameHarness& game, const std::vector<Step>& steps,
          const std::function<void(const Capture&)>& seen) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (game.Ended()) {
            ADD_FAILURE() << "the game ended before step " << i << " of the route";
            return false;
        }
        switch (step.kind) {
            case Step::Kind::kWait: game.RunFor(step.ms); break;
            case Step::Kind::kUntil:
                if (!game.RunUntil(step.condition, step.ms)) {
                    ADD_FAILURE() << "step " << i << " of the route: no " << step.text << " within " << step.ms
                                  << " ms (at " << game.Now() << " ms)";
                    return false;
                }
                break;
            case Step::Kind::kCall: game.OnGameThread(step.call); break;
            // A move rests too, so a Move followed by a Click on the same place leaves the pointer
            // there for 200 ms before the press.
            case Step::Kind::kMove:
                game.MoveMouse(step.x, step.y);
                game.RunFor(kRestMs);
                break;
            case Step::Kind::kClick:
            case Step::Kind::kRightClick:
                game.MoveMouse(step.x, step.y);
                game.RunFor(kRestMs);
                if (step.kind == Step::Kind::kClick)
                    game.Click(step.x, step.y);
                else
                    game.RightClick(step.x, step.y);
                break;
            case Step::Kind::kKey: game.PressKey(static_cast<unsigned>(step.x), step.ms); break;
            case Step::Kind::kWheel:
                game.MoveMouse(step.x, step.y);
                game.RunFor(kRestMs);
                game.Wheel(step.x, step.y, step.up);
                break;
            case Step::Kind::kType: game.TypeText(step.text); break;
            case Step::Kind::kCheckpoint: {
                Capture capture;
                capture.name = step.text;
                // Taken before the listening below, so the picture shows the moment the checkpoint
                // is reached and not kListenMs later.
                capture.frame = game.LastFrame();
                // The result is dropped on purpose: sound gathered during earlier steps must not
                // count towards this checkpoint's loudness.
                game.TakeSound();
                game.RunFor(kListenMs);
                capture.rms = Rms(game.TakeSound());
                seen(capture);
                break;
            }
        }
    }
    return true;
}

// SHA-256 as FIPS 180-4 gives it.
namespace {

constexpr std::array<uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie in 1 to 31, because shifting a 32-bit value by 32 is undefined; the calls below use 2
// to 25.
uint32_t Rotr(uint32_t x, int n) { return x >> n | x << (32 - n); }

// Gathers bytes in a 64-byte block and mixes each full block into the state. Hex pads through Add
// and so alters the state: call it once, last, and use a new object for the next digest.
class Sha256 {
public:
    void Add(const uint8_t* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            // m_Used is below 64 here, as Compress sets it back to 0 the moment the block fills.
            m_Block[m_Used++] = data[i];
            if (m_Used == 64) Compress();
        }
        m_Length += size;
    }
    std::string Hex() {
        // Read before the padding, because Add counts padding bytes in m_Length as well.
        const uint64_t bits = m_Length * 8;
        const uint8_t one = 0x80, zero = 0;
        // Padding is 0x80, then zeros until 56 bytes are used, so that the 8 length bytes fill the
        // block exactly and trigger the last Compress. A 3-byte message takes 52 zeros; a 60-byte
        // one fills its block with 3 zeros and needs 56 more in a second block.
        Add(&one, 1);
        while (m_Used != 56) Add(&zero, 1);
        uint8_t length[8];
        for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
        Add(length, 8);
        static const char* kDigits = "0123456789abcdef";
        std::string hex;
        for (uint32_t word : m_State)
            for (int shift = 28; shift >= 0; shift -= 4) hex += kDigits[word >> shift & 0xF];
        return hex;
    }

private:
    void Compress() {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(m_Block[4 * i]) << 24 | uint32_t(m_Block[4 * i + 1]) << 16 |
                   uint32_t(m_Block[4 * i + 2]) << 8 | m_Block[4 * i + 3];
        for (int i = 16; i < 64; ++i) {
            // Shifts bind tighter than ^, so the last term is a plain shift that drops bits, not a
            // rotation.
            const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ w[i - 15] >> 3;
            const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ w[i - 2] >> 10;
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = m_State[0], b = m_State[1], c = m_State[2], d = m_State[3];
        uint32_t e = m_State[4], f = m_State[5], g = m_State[6], h = m_State[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                                kRoundConstants[i] + w[i];
            const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The order matters: each variable takes its neighbour's old value before that
            // neighbour is overwritten, and e needs the old d.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        m_State[0] += a;
        m_State[1] += b;
        m_State[2] += c;
        m_State[3] += d;
        m_State[4] += e;
        m_State[5] += f;
        m_State[6] += g;
        m_State[7] += h;
        m_Used = 0;
    }

    std::array<uint32_t, 8> m_State = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    uint8_t m_Block[64] = {};
    size_t m_Used = 0;
    uint64_t m_Length = 0;
};

// Red, green, blue of each pixel, top row first.
std::vector<uint8_t> RgbBytes(const Frame& frame) {
    std::vector<uint8_t> bytes;
    bytes.reserve(frame.pixels.size() * 3);
    for (uint32_t p : frame.pixels) {
        // The top byte is left out, so frames that differ only in alpha share a digest. 0xFFE69138
        // gives E6, 91, 38.
        bytes.push_back(static_cast<uint8_t>(p >> 16));
        bytes.push_back(static_cast<uint8_t>(p >> 8));
        bytes.push_back(static_cast<uint8_t>(p));
    }
    return bytes;
}

}  // namespace

std::string Digest(const Frame& frame) {
    const std::vector<uint8_t> bytes = RgbBytes(frame);
    Sha256 sha;
    sha.Add(bytes.data(), bytes.size());
    return sha.Hex();
}

// Averages the block of source pixels behind each thumbnail pixel. At 1280 by 720, column 1 covers
// x 8 to 15, and each pixel averages 8 x 8 = 64. The result is 160 by 90 whatever the frame's
// proportions, and opaque black for an empty frame.
Frame Thumbnail(const Frame& frame) {
    constexpr int kWidth = 160, kHeight = 90;
    Frame thumb;
    thumb.width = kWidth;
    thumb.height = kHeight;
    thumb.pixels.assign(kWidth * kHeight, 0xFF000000u);
    if (frame.width <= 0 || frame.height <= 0) return thumb;
    for (int ty = 0; ty < kHeight; ++ty)
        for (int tx = 0; tx < kWidth; ++tx) {
            // The max keeps at least one source column when the frame is narrower than the
            // thumbnail: at width 80, column 1 would run from 0 to 1, and column 0 from 0 to 0
            // without it.
            const int x0 = tx * frame.width / kWidth, x1 = std::max(x0 + 1, (tx + 1) * frame.width / kWidth);
            const int y0 = ty * frame.height / kHeight, y1 = std::max(y0 + 1, (ty + 1) * frame.height / kHeight);
            uint64_t r = 0, g = 0, b = 0, n = 0;
            for (int y = y0; y < y1 && y < frame.height; ++y)
                for (int x = x0; x < x1 && x < frame.width; ++x) {
                    const uint32_t p = frame.At(x, y);
                    r += p >> 16 & 0xFF;
                    g += p >> 8 & 0xFF;
                    b += p & 0xFF;
                    ++n;
                }
            if (n) thumb.pixels[ty * kWidth + tx] = 0xFF000000u | uint32_t(r / n) << 16 | uint32_t(g / n) << 8 | uint32_t(b / n);
        }
    return thumb;
}

std::vector<uint8_t> Png(const Frame& frame) {
    akbtool::Picture picture;
    picture.width = frame.width;
    picture.height = frame.height;
    picture.pixels.reserve(frame.pixels.size());
    for (uint32_t p : frame.pixels) picture.pixels.push_back(p | 0xFF000000u);  // what is seen is opaque
    std::vector<uint8_t> png;
    std::string error;
    // A failed encoding fails the test but doesn't stop it; the bytes are returned as they are,
    // and callers still write their file.
    if (!akbtool::EncodePng(picture, png, &error)) ADD_FAILURE() << "a checkpoint's PNG: " << error;
    return png;
}

namespace {

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened reads as an empty string, which CompareWithReference takes to mean
// that there is no reference.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void WritePng(const fs::path& path, const Frame& frame) { WriteFile(path, Png(frame)); }

// Replaces an earlier reference of the same name. The digest covers the full frame, so a change
// too small to show in the thumbnail still counts as a difference.
void StoreReference(const std::string& name, const Frame& frame, const fs::path& fixtures) {
    fs::create_directories(fixtures);
    const std::string line = Digest(frame) + "  " + name + "\n";
    WriteFile(fixtures / (name + ".sha256"), std::vector<uint8_t>(line.begin(), line.end()));
    WriteFile(fixtures / (name + ".png"), Png(Thumbnail(frame)));
}

// Returns an empty string on a match; otherwise a message for the test to print, after leaving the
// pictures in the failures folder.
std::string CompareWithReference(const std::string& name, const Frame& frame, const fs::path& fixtures,
                                 const fs::path& failures) {
    const std::string stored = ReadFile(fixtures / (name + ".sha256"));
    // Keeps what stands before the first space or newline, so the name after the digest plays no
    // part.
    const std::string expected = stored.substr(0, stored.find_first_of(" \n"));
    const std::string actual = Digest(frame);
    if (!expected.empty() && expected == actual) return {};

    fs::create_directories(failures);
    const fs::path thumbnail = fixtures / (name + ".png");
    // With no reference yet there may be no thumbnail, and copy_file would throw. Overwriting lets
    // a repeated failure replace the last run's copy.
    if (fs::exists(thumbnail))
        fs::copy_file(thumbnail, failures / (name + "-expected.png"), fs::copy_options::overwrite_existing);
    WritePng(failures / (name + "-actual.png"), frame);
    WritePng(failures / (name + "-actual-thumbnail.png"), Thumbnail(frame));
    if (expected.empty())
        return "checkpoint \"" + name + "\": no reference in " + fixtures.string() +
               " (VESS_REFRESH_PLAYTHROUGH=1 makes one); its frame is in " + failures.string();
    return "checkpoint \"" + name + "\": the frame differs from its reference (" + actual + " against " + expected +
           "); the expected thumbnail and the actual frame are in " + failures.string();
}

}  // namespace playthrough

// The wave reader over members with and without sampler loops, odd chunks and damage.
// Each member sits between other bytes of its file, as in an archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "media/wave_chunks.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_dir.h"
#include "tools/wavtool/wave_writer.h"

namespace {

// Overwrites four bytes in little-endian order, as RIFF stores its numbers: 1000000 (0x000F4240)
// becomes 40 42 0F 00. The vector must already reach to at + 4.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

// Offset of the first chunk with this id.
size_t Find(const std::vector<uint8_t>& v, const char* id) {
    // Starts behind the 12 bytes of "RIFF", size and "WAVE", and tries each byte offset rather
    // than walking chunk by chunk, so it still works on members whose sizes were altered. 0 means
    // not found.
    for (size_t i = 12; i + 4 <= v.size(); ++i)
        if (std::equal(id, id + 4, v.begin() + static_cast<std::ptrdiff_t>(i))) return i;
    return 0;
}

// One member and what the reader must answer for it. The member is built by a function, so that
// happens when its case runs and not when the table is set up.
struct Case {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    int error;
    uint32_t dataSize;   // expected when error is 0
    // Wider than the field it is compared with, so that -1 stays apart from every 32-bit loop
    // start.
    int64_t loopStart;   // -1: no loop read
    uint32_t loopEnd;
};

// Two channels of 16 bits make 4 bytes a frame, so 100 frames give the 400 data bytes most cases
// expect.
wavtool::WaveRecipe Ramp(uint32_t frames) {
    wavtool::WaveRecipe recipe;
    recipe.data = wavtool::IndexRamp(frames, 2);
    return recipe;
}

// The recipe comes by value, so the change touches this case's copy alone.
std::vector<uint8_t> With(wavtool::WaveRecipe recipe, std::function<void(wavtool::WaveRecipe&)> change) {
    change(recipe);
    return wavtool::BuildWave(recipe);
}

const Case kCases[] = {
    {"no sampler chunk", [] { return wavtool::BuildWave(Ramp(100)); }, 0, 400, -1, 0},
    {"a loop in the middle",
     [] {
         // The sampler chunk follows the data here, so the reader has to walk on after it has
         // found the data.
         return With(Ramp(100), [](auto& s) {
             s.sampler = true;
             s.loopStart = 10;
             s.loopEnd = 50;
         });
     },
     0, 400, 10, 50},
    {"the first of two loops, the sampler chunk before the data",
     [] {
         return With(Ramp(100), [](auto& s) {
             s.sampler = true;
             s.loops = 2;
             s.loopStart = 0;
             s.loopEnd = 100;
             s.samplerFirst = true;
         });
     },
     0, 400, 0, 100},
    {"a sampler chunk with no loops",
     [] {
         return With(Ramp(100), [](auto& s) {
             s.sampler = true;
             s.loops = 0;
         });
     },
     0, 400, -1, 0},
    {"unknown chunks, one of odd size with its pad byte",
     [] {
         return With(Ramp(100), [](auto& s) {
             // Three bytes of content are followed by a pad byte. A walk that forgot it would look
             // for the next id one byte too early.
             s.chunksBeforeData = {{"LIST", {1, 2, 3}}, {"junk", std::vector<uint8_t>(10)}};
             s.chunksAfterData = {{"id3 ", {9}}};
         });
     },
     0, 400, -1, 0},
    {"odd data size with its pad byte",
     [] {
         return With(Ramp(100), [](auto& s) {
             // 401 bytes of data: the reported size leaves the pad byte out, while the step to the
             // sampler chunk behind it must count it.
             s.data.push_back(7);
             s.sampler = true;
             s.loopStart = 1;
             s.loopEnd = 2;
         });
     },
     0, 401, 1, 2},
    {"a data chunk that claims more than the member holds",
     [] {
         auto v = wavtool::BuildWave(Ramp(100));
         // The size field lies 4 bytes after the id. It claims 1000000 bytes where 400 are left,
         // and the reader cuts the claim down to those 400.
         Put32(v, Find(v, "data") + 4, 1000000);
         // The RIFF size is raised as well, so it cannot be what limits the data; the member size
         // handed to the reader is.
         Put32(v, 4, 2000000);
         return v;
     },
     0, 400, -1, 0},
    {"a sampler chunk cut inside its loop record",
     [] {
         auto v = With(Ramp(100), [](auto& s) {
             s.sampler = true;
             s.loopStart = 1;
             s.loopEnd = 2;
         });
         // The sampler chunk ends the member, so this takes 10 of the 24 bytes of its loop record.
         // The RIFF size is then made to fit, but the chunk still claims its full length.
         v.erase(v.end() - 10, v.end());
         Put32(v, 4, static_cast<uint32_t>(v.size() - 8));
         return v;
     },
     0, 400, -1, 0},
    {"a sampler chunk one byte short of its loop record, before the data",
     [] {
         auto v = With(Ramp(100), [](auto& s) {
             s.sampler = true;
             s.loopStart = 1;
             s.loopEnd = 2;
             s.samplerFirst = true;
         });
         // 59 is odd: its pad byte keeps the walk on the data chunk.
         Put32(v, Find(v, "smpl") + 4, 36 + 24 - 1);
         return v;
     },
     0, 400, -1, 0},
    {"a sampler chunk of no loops with a loop record after its header: it plays once",
     [] {
         auto v = With(Ramp(100), [](auto& s) {
             s.sampler = true;
             s.loopStart = 1;
             s.loopEnd = 2;
         });
         // Past the 8 bytes of id and size, offset 28 of a sampler chunk holds its number of
         // loops. The count decides, even with a whole record behind it.
         Put32(v, Find(v, "smpl") + 8 + 28, 0);
         return v;
     },
     0, 400, -1, 0},
    {"a member one byte short of its data",
     [] {
         auto v = wavtool::BuildWave(Ramp(100));
         // With no sampler chunk the last byte is a data byte, so 399 remain, although that is no
         // whole number of frames.
         v.pop_back();
         return v;
     },
     0, 399, -1, 0},
    {"a member one byte short of the loop record at its end",
     [] {
         auto v = With(Ramp(100), [](auto& s) {
             s.sampler = true;
             s.loopStart = 1;
             s.loopEnd = 2;
         });
         v.pop_back();
         return v;
     },
     0, 400, -1, 0},
    {"not RIFF",
     [] {
         auto v = wavtool::BuildWave(Ramp(10));
         v[0] = 'X';
         return v;
     },
     20, 0, -1, 0},
    {"shorter than the RIFF header", [] { return std::vector<uint8_t>{'R', 'I', 'F', 'F', 4, 0}; }, 20, 0, -1, 0},
    {"one byte short of the RIFF header",
     [] {
         auto v = wavtool::BuildWave(Ramp(10));
         // "RIFF" is still intact at 11 bytes, yet the error is 20 and not 21: the length counts
         // before the form type is looked at.
         v.resize(11);
         return v;
     },
     20, 0, -1, 0},
    {"not WAVE",
     [] {
         auto v = wavtool::BuildWave(Ramp(10));
         v[8] = 'A';
         return v;
     },
     21, 0, -1, 0},
    {"no data chunk",
     [] {
         auto v = wavtool::BuildWave(Ramp(10));
         // The id becomes "xata", an unknown chunk that is skipped, and the walk reaches the end
         // without data.
         v[Find(v, "data")] = 'x';
         return v;
     },
     19, 0, -1, 0},
    {"an empty data chunk", [] { return wavtool::BuildWave(Ramp(0)); }, 19, 0, -1, 0},
    {"a chunk size that would wrap the walk back",
     [] {
         auto v = With(Ramp(10), [](auto& s) { s.chunksBeforeData = {{"junk", {}}}; });
         // In 32 bits, 0xFFFFFFF8 plus the 8 bytes of the chunk header is 0, so a wrapping walk
         // would stand on this same chunk forever.
         Put32(v, Find(v, "junk") + 4, 0xFFFFFFF8u);
         return v;
     },
     19, 0, -1, 0},
};

TEST(WaveChunks, MembersOfEveryShape) {
    testing_support::TempDir dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> member = c.make();
        // The member lies between other bytes, as inside an archive.
        std::vector<uint8_t> file(100 + member.size() + 64, 0xDD);
        // Different bytes before and behind the member, neither of them zero, so a read outside it
        // does not look like empty data.
        std::fill_n(file.begin(), 100, 0xEE);
        std::copy(member.begin(), member.end(), file.begin() + 100);
        dir.Write("member.bin", file);
        plat::File f;
        ASSERT_TRUE(f.OpenRead(dir.File("member.bin")));
        WAVE_CHUNKS chunks;
        WAVE_LOOP loop{};
        // A start no case expects: if it is still there afterwards, the reader left the loop
        // alone.
        loop.start = 0xFFFFFFFFu;
        int error = ReadWaveChunks(f, 100, static_cast<uint32_t>(member.size()), &chunks, &loop);
        EXPECT_EQ(error, c.error);
        if (c.error != 0) continue;
        EXPECT_EQ(chunks.dataSize, c.dataSize);
        // The position counts from the start of the file, not of the member; 8 bytes before it
        // stands the chunk's id.
        EXPECT_EQ(file[chunks.dataPosition - 4 - 4], 'd');
        if (c.loopStart < 0) {
            EXPECT_EQ(loop.start, 0xFFFFFFFFu);
        } else {
            EXPECT_EQ(loop.start, static_cast<uint32_t>(c.loopStart));
            EXPECT_EQ(loop.end, c.loopEnd);
        }
    }
}

}  // namespace

namespace {

// The sample game's sounds are written by the command; what it writes reads back as the
// game reads it.
TEST(Wavtool, WritesTheNotesWithTheirLoopAndRefusesALoopOutsideThem) {
    testing_support::TempDir dir;
    auto ok = testing_support::RunTool("wavtool", dir,
                                       {"write", "A.WAV", "--notes", "440,0,880", "--note-seconds", "0.5", "--channels",
                                        "1", "--loop", "100:22050"});
    ASSERT_EQ(ok.status, 0) << ok.err;
    plat::File f;
    ASSERT_TRUE(f.OpenRead(dir.File("A.WAV")));
    WAVE_CHUNKS chunks;
    WAVE_LOOP loop{};
    ASSERT_EQ(ReadWaveChunks(f, 0, static_cast<uint32_t>(f.Size()), &chunks, &loop), 0);
    // Three notes of half a second at 44100 Hz are 22050 samples each, at 2 bytes a sample; the
    // note given as 0 takes its time too.
    EXPECT_EQ(chunks.dataSize, 3u * 22050 * 2);
    EXPECT_EQ(loop.start, 100u);
    EXPECT_EQ(loop.end, 22050u);

    auto bad = testing_support::RunTool("wavtool", dir, {"write", "B.WAV", "--notes", "440", "--loop", "0:999999"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("wavtool: the loop must lie inside"), std::string::npos) << bad.err;
    // A refused loop must not leave a file behind.
    EXPECT_FALSE(dir.Exists("B.WAV"));
}

}  // namespace

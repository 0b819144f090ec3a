// What holds for every raster operation: empty rectangles, zero levels, clipping, the
// order of locks, and where pixels land between bottom-up and top-down layers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "layer_test_util.h"

using namespace layer_test;

namespace {

using Call = std::function<void(ILayer& t, ILayer* s, ILayer* s2, int x, int y, int w, int h, int sx, int sy)>;

// One raster call with its levels, colours and flags already bound, so a test can push the same
// rectangle through a whole list of them and vary only the geometry and the layers.
struct Operation {
    const char* name;
    // The source offset sx, sy belongs to s alone; s2 gets none, and only MixTwo reads it. Entries
    // marked single ignore s, s2, sx and sy.
    Call call;
    // Left out of an entry's braces, this stays false. The clipping test picks its expected
    // rectangle by it: an operation that ignores its source but is not marked would be compared
    // with a 2 × 1 result while it really changes 4 × 2 pixels.
    bool single = false;  // works on the target alone
};

// Every operation with mid-range arguments of its own.
const std::vector<Operation>& AllOperations() {
    // Built on the first call and shared by reference afterwards. An entry added here is picked up
    // by both the empty-size test and the clipping test, so its bound arguments should let the
    // operation run instead of making it a no-op.
    static const std::vector<Operation> operations = {
        {"Copy whole", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             // The trailing 1 makes the copy carry the alpha byte as well: the layout test below
             // copies 0xFF alphas this way onto a zeroed layer and expects to find them there.
             t.Copy(x, y, w, h, s, sx, sy, 1);
         }},
        {"Copy colour", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.Copy(x, y, w, h, s, sx, sy, 0);
         }},
        {"AlphaBlend", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.AlphaBlend(x, y, w, h, s, sx, sy);
         }},
        {"CopyOpaque", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.CopyOpaque(x, y, w, h, s, sx, sy);
         }},
        {"CopyAlpha", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.CopyAlpha(x, y, w, h, s, sx, sy);
         }},
        {"CrossFade", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.CrossFade(x, y, w, h, s, sx, sy, 100, 1);
         }},
        {"MixTwo", [](ILayer& t, ILayer* s, ILayer* s2, int x, int y, int w, int h, int sx, int sy) {
             // The second source comes last and has no offset; it is read at the target's own
             // coordinates, so its size limits the rectangle directly.
             t.MixTwo(x, y, w, h, s, sx, sy, 100, s2);
         }},
        {"AlphaBlendOpacity", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.AlphaBlendOpacity(x, y, w, h, s, sx, sy, 100);
         }},
        {"Multiply", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.Multiply(x, y, w, h, s, sx, sy, 200);
         }},
        {"Subtract", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.Subtract(x, y, w, h, s, sx, sy, 200);
         }},
        {"Screen", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.Screen(x, y, w, h, s, sx, sy, 200);
         }},
        {"Overlay", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.Overlay(x, y, w, h, s, sx, sy, 200);
         }},
        {"ColorDodge", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.ColorDodge(x, y, w, h, s, sx, sy, 200);
         }},
        {"ColorBurn", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.ColorBurn(x, y, w, h, s, sx, sy, 200);
         }},
        {"Darken", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.Darken(x, y, w, h, s, sx, sy, 200);
         }},
        {"Lighten", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.Lighten(x, y, w, h, s, sx, sy, 200);
         }},
        {"SoftLight", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.SoftLight(x, y, w, h, s, sx, sy, 200);
         }},
        {"HardLight", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.HardLight(x, y, w, h, s, sx, sy, 200);
         }},
        {"Exclusion", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.Exclusion(x, y, w, h, s, sx, sy, 200);
         }},
        {"CopyAlphaScaled", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.CopyAlphaScaled(x, y, w, h, s, sx, sy, 0.6f);
         }},
        {"CopyAlphaLevel", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.CopyAlphaLevel(x, y, w, h, s, sx, sy, 100);
         }},
        {"AddAlpha", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.AddAlpha(x, y, w, h, s, sx, sy);
         }},
        {"MultiplyAlpha", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.MultiplyAlpha(x, y, w, h, s, sx, sy);
         }},
        {"AddAlphaLevel", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.AddAlphaLevel(x, y, w, h, s, sx, sy, 100);
         }},
        {"ColorKeyCopy", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.ColorKeyCopy(x, y, w, h, s, sx, sy, 0x000000);
         }},
        {"ColorKeyBlend", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.ColorKeyBlend(x, y, w, h, s, sx, sy, 0x000000);
         }},
        {"MaskFromKey", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.MaskFromKey(x, y, w, h, s, sx, sy, 0x000000, 0xFFFFFFFF);
         }},
        {"AlphaOver", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.AlphaOver(x, y, w, h, s, sx, sy);
         }},
        {"AlphaOverOpacity", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.AlphaOverOpacity(x, y, w, h, s, sx, sy, 100);
         }},
        {"AlphaToGrey", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.AlphaToGrey(x, y, w, h, s, sx, sy);
         }},
        {"HalveTowardColor", [](ILayer& t, ILayer*, ILayer*, int x, int y, int w, int h, int, int) {
             t.HalveTowardColor(x, y, w, h, 0x00804020);
         }, true},
        {"HalveRGB", [](ILayer& t, ILayer*, ILayer*, int x, int y, int w, int h, int, int) { t.HalveRGB(x, y, w, h); }, true},
        {"Invert", [](ILayer& t, ILayer*, ILayer*, int x, int y, int w, int h, int, int) { t.Invert(x, y, w, h); }, true},
        {"CopyInverted", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.CopyInverted(x, y, w, h, s, sx, sy);
         }},
        {"Grey", [](ILayer& t, ILayer*, ILayer*, int x, int y, int w, int h, int, int) { t.Grey(x, y, w, h); }, true},
        {"ToneMap", [](ILayer& t, ILayer*, ILayer*, int x, int y, int w, int h, int, int) { t.ToneMap(x, y, w, h); }, true},
        {"ClearRect", [](ILayer& t, ILayer*, ILayer*, int x, int y, int w, int h, int, int) {
             t.ClearRect(x, y, w, h);
         }, true},
        {"FillRect whole", [](ILayer& t, ILayer*, ILayer*, int x, int y, int w, int h, int, int) {
             t.FillRect(x, y, w, h, 0x80402010, 1);
         }, true},
        {"FillRect colour", [](ILayer& t, ILayer*, ILayer*, int x, int y, int w, int h, int, int) {
             t.FillRect(x, y, w, h, 0x80402010, 0);
         }, true},
        {"FillARGB", [](ILayer& t, ILayer*, ILayer*, int x, int y, int w, int h, int, int) {
             t.FillARGB(x, y, w, h, 0x80402010);
         }, true},
        {"SetAlpha", [](ILayer& t, ILayer*, ILayer*, int x, int y, int w, int h, int, int) {
             t.SetAlpha(x, y, w, h, 77);
         }, true},
        {"HalveAlpha", [](ILayer& t, ILayer*, ILayer*, int x, int y, int w, int h, int, int) {
             t.HalveAlpha(x, y, w, h);
         }, true},
    };
    return operations;
}

// The operations whose level, opacity or alpha argument is 0.
const std::vector<Operation>& ZeroLevelOperations() {
    // For these calls a zero must mean an early return before any layer is locked, not a blend
    // that happens to give the old pixels. CopyAlphaScaled, CopyAlphaLevel, AddAlphaLevel and
    // AlphaOverOpacity take a level too but are not held to that here.
    static const std::vector<Operation> operations = {
        {"CrossFade", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.CrossFade(x, y, w, h, s, sx, sy, 0, 1);
         }},
        {"MixTwo", [](ILayer& t, ILayer* s, ILayer* s2, int x, int y, int w, int h, int sx, int sy) {
             // The early return matters most here. MixTwo writes a mix of its two sources and
             // never reads the target, so running the formula at level 0 would overwrite the
             // target with the second source weighted by 255.
             t.MixTwo(x, y, w, h, s, sx, sy, 0, s2);
         }},
        {"AlphaBlendOpacity", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.AlphaBlendOpacity(x, y, w, h, s, sx, sy, 0);
         }},
        {"Multiply", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.Multiply(x, y, w, h, s, sx, sy, 0);
         }},
        {"Subtract", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.Subtract(x, y, w, h, s, sx, sy, 0);
         }},
        {"Screen", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.Screen(x, y, w, h, s, sx, sy, 0);
         }},
        {"Overlay", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.Overlay(x, y, w, h, s, sx, sy, 0);
         }},
        {"ColorDodge", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.ColorDodge(x, y, w, h, s, sx, sy, 0);
         }},
        {"ColorBurn", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.ColorBurn(x, y, w, h, s, sx, sy, 0);
         }},
        {"Darken", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.Darken(x, y, w, h, s, sx, sy, 0);
         }},
        {"Lighten", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.Lighten(x, y, w, h, s, sx, sy, 0);
         }},
        {"SoftLight", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.SoftLight(x, y, w, h, s, sx, sy, 0);
         }},
        {"HardLight", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.HardLight(x, y, w, h, s, sx, sy, 0);
         }},
        {"Exclusion", [](ILayer& t, ILayer* s, ILayer*, int x, int y, int w, int h, int sx, int sy) {
             t.Exclusion(x, y, w, h, s, sx, sy, 0);
         }},
        {"FillARGB", [](ILayer& t, ILayer*, ILayer*, int x, int y, int w, int h, int, int) {
             // FillARGB has no separate level; the top byte of the colour is its weight. The
             // colour below that zero byte is white, so a fill that ignored the weight would show
             // against the random target.
             t.FillARGB(x, y, w, h, 0x00FFFFFF);
         }, true},
    };
    return operations;
}

// Three 4 × 3 layers with different random contents. The seeds are fixed, so two fixtures built
// with the same layouts start with equal pixels; the clipping test depends on this when it runs
// one call on each and compares the results.
struct Fixture {
    TestLayer target, source, second;

    // Both sources share one layout, while the target's can differ from it. Filling the layers
    // must not count as locking, because tests compare Locks() with 0 straight after a call.
    Fixture(Layout targetLayout, Layout sourceLayout)
        : target(MakeLayer(targetLayout, 4, 3)),
          source(MakeLayer(sourceLayout, 4, 3)),
          second(MakeLayer(sourceLayout, 4, 3)) {
        FillRandom(*target, 1);
        FillRandom(*source, 2);
        FillRandom(*second, 3);
    }
    void Run(const Operation& op, int x, int y, int w, int h, int sx, int sy) {
        // Hands out plain pointers for the length of the call; the layers stay owned by the
        // fixture.
        op.call(*target, source.get(), second.get(), x, y, w, h, sx, sy);
    }
    // Adds up all three layers, so 0 proves that no layer was touched, not just that the target
    // was left alone.
    int Locks() const { return target.record->locks + source.record->locks + second.record->locks; }
};

const Layout kLayouts[] = {Layout::BottomUp, Layout::TopDown};

}  // namespace

TEST(RasterEdges, EmptyOrNegativeSizeChangesNothingAndLocksNothing) {
    // Covers zero and negative values on each axis separately, since a check of the width alone
    // would let {2, 0} and {2, -5} through.
    const int sizes[][2] = {{0, 2}, {2, 0}, {-1, 2}, {2, -5}, {0, 0}};
    for (Layout layout : kLayouts) {
        for (const Operation& op : AllOperations()) {
            for (const auto& size : sizes) {
                SCOPED_TRACE(std::string(op.name) + " " + LayoutName(layout) + " " + std::to_string(size[0]) +
                             " x " + std::to_string(size[1]));
                // A new fixture for each size keeps the lock counts at zero before the call and
                // stops one failure from spilling into the next case.
                Fixture f(layout, layout);
                const auto before = Pixels(*f.target);
                // The corner (1, 1) lies inside the 4 × 3 target and (0, 0) inside the source, so
                // the size is the only reason for the call to do nothing.
                f.Run(op, 1, 1, size[0], size[1], 0, 0);
                EXPECT_EQ(Pixels(*f.target), before);
                EXPECT_EQ(f.Locks(), 0);
            }
        }
    }
}

TEST(RasterEdges, ZeroLevelOrOpacityChangesNothingAndLocksNothing) {
    for (Layout layout : kLayouts) {
        for (const Operation& op : ZeroLevelOperations()) {
            SCOPED_TRACE(std::string(op.name) + " " + LayoutName(layout));
            Fixture f(layout, layout);
            const auto before = Pixels(*f.target);
            // The rectangle covers the full layers, so neither clipping nor an empty size can
            // explain an unchanged target; only the zero level can.
            f.Run(op, 0, 0, 4, 3, 0, 0);
            EXPECT_EQ(Pixels(*f.target), before);
            EXPECT_EQ(f.Locks(), 0);
        }
    }
}

// A rectangle reaching out of the layers acts as the same call cut to the part inside
// both: (x -1, y 1, 6 × 5, from source (1, -1)) is (0, 2, 2 × 1, from source (2, 0)) for
// a source operation, and (0, 1, 4 × 2) for a single-layer one.
TEST(RasterEdges, RectanglesReachingOutsideAreClippedToBothLayers) {
    // The largest 32-bit int; adding any positive coordinate to it overflows.
    constexpr int kMax = 0x7FFFFFFF;
    for (Layout layout : kLayouts) {
        for (const Operation& op : AllOperations()) {
            SCOPED_TRACE(std::string(op.name) + " " + LayoutName(layout));
            // The target's layout comes from the loop while the source is bottom-up here and
            // top-down in the overflow check below, so the two checks together meet all four
            // pairings.
            Fixture outside(layout, Layout::BottomUp);
            Fixture inside(layout, Layout::BottomUp);
            // Cutting the target's left edge moves x from -1 to 0, source x from 1 to 2 and the
            // width from 6 to 5. Cutting the source's top moves its y from -1 to 0, target y from
            // 1 to 2 and the height from 5 to 4. The source then has 4 - 2 = 2 columns left and
            // the target 3 - 2 = 1 row.
            outside.Run(op, -1, 1, 6, 5, 1, -1);
            // With no source to cut against, only the target counts: x becomes 0, the width 6 - 1
            // = 5 is cut to 4, and from row 1 there are 2 rows left.
            if (op.single)
                inside.Run(op, 0, 1, 4, 2, 0, 0);
            else
                inside.Run(op, 0, 2, 2, 1, 2, 0);
            // Whole layers are compared, so a stray write outside the cut rectangle fails as well
            // as a wrong pixel inside it.
            EXPECT_EQ(Pixels(*outside.target), Pixels(*inside.target));
            EXPECT_EQ(Pixels(*outside.source), Pixels(*inside.source));

            // Sizes whose sums overflow 32 bits are cut like any other.
            Fixture huge(layout, Layout::TopDown);
            Fixture cut(layout, Layout::TopDown);
            // 3 + kMax does not fit in an int, so a right edge computed as x + w in 32 bits would
            // wrap to a negative number and the rectangle would seem empty.
            huge.Run(op, 3, 1, kMax, kMax, 2, 0);
            // The target leaves 4 - 3 = 1 column and 3 - 1 = 2 rows. The source, with 2 columns
            // and 3 rows from (2, 0), does not cut further, so one expected rectangle serves
            // operations with and without a source.
            cut.Run(op, 3, 1, 1, 2, 2, 0);
            EXPECT_EQ(Pixels(*huge.target), Pixels(*cut.target));

            Fixture away(layout, Layout::BottomUp);
            // One snapshot is enough for all the calls that follow, because each of them must
            // leave the target as it was.
            const auto before = Pixels(*away.target);
            // These rectangles miss by exactly one edge: column 4 is the first one past the
            // target, and rows -3 to -1 end just above row 0. An off-by-one in the clipping would
            // let a row or column through.
            away.Run(op, 4, 0, 3, 3, 0, 0);   // right of the target
            away.Run(op, 0, -3, 2, 3, 0, 0);  // above the target
            if (!op.single) {
                away.Run(op, 0, 0, 2, 2, -2, 0);            // left of the source
                away.Run(op, 0, 0, 2, 2, 0, 3);             // below the source
                // Moving x from -kMax to 0 also moves source x from kMax to 4294967294, which in
                // 32 bits would wrap to -2 and look like a position near the source's left edge.
                away.Run(op, -kMax, 0, kMax, 2, kMax, 0);   // far right of the source
            }
            EXPECT_EQ(Pixels(*away.target), before);
        }
    }
}

TEST(RasterEdges, SecondSourceOfMixTwoClipsTheRectangleToo) {
    TestLayer target = MakeLayer(Layout::BottomUp, 4, 3);
    TestLayer source = MakeLayer(Layout::BottomUp, 4, 3);
    TestLayer second = MakeLayer(Layout::TopDown, 2, 2);
    // The last argument makes the fill write alpha too, which is why 0x40 is expected in the top
    // byte of the mix as well.
    source->FillRect(0, 0, 4, 3, 0xFFFFFFFF, 1);
    // White at level 64 gives 64 (0x40) in each channel and the zeroed second source adds nothing.
    // The second layer is only 2 × 2, so the 4 × 3 rectangle shrinks to its size and the rest of
    // the target stays 0, instead of being mixed with pixels the second layer does not have.
    target->MixTwo(0, 0, 4, 3, source.get(), 0, 0, 64, second.get());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(*target, x, y), x < 2 && y < 2 ? 0x40404040u : 0u);
}

TEST(RasterEdges, TargetIsLockedFirstAndUnlockedLast) {
    std::vector<std::string> log;
    TestLayer target = MakeLayer(Layout::TopDown, 4, 3);
    TestLayer source = MakeLayer(Layout::BottomUp, 4, 3);
    TestLayer second = MakeLayer(Layout::TopDown, 4, 3);
    target.record->name = "target";
    source.record->name = "source";
    second.record->name = "second";
    // One shared log is what makes the order across layers visible; separate counters could not
    // show it. The log is declared before the layers and so outlives them.
    target.record->log = source.record->log = second.record->log = &log;

    target->AlphaBlendOpacity(0, 0, 4, 3, source.get(), 0, 0, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"lock target", "lock source", "unlock source", "unlock target"}));
    log.clear();
    target->MixTwo(0, 0, 4, 3, source.get(), 0, 0, 100, second.get());
    // Locks nest like brackets: the second source is taken last and released first.
    EXPECT_EQ(log, (std::vector<std::string>{"lock target", "lock source", "lock second", "unlock second",
                                             "unlock source", "unlock target"}));
    log.clear();
    target->Grey(0, 0, 4, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"lock target", "unlock target"}));
    log.clear();
    // A layer that is its own source is locked twice (texture locks nest).
    target->Copy(0, 0, 2, 3, target.get(), 2, 0, 1);
    // Both locks land on the same record, so its name appears twice. Columns 2 and 3 go to columns
    // 0 and 1, so the areas read and written do not overlap.
    EXPECT_EQ(log, (std::vector<std::string>{"lock target", "lock target", "unlock target", "unlock target"}));
}

TEST(RasterEdges, AFailedLockUndoesTheLocksAlreadyTaken) {
    TestLayer target = MakeLayer(Layout::TopDown, 4, 3);
    TestLayer source = MakeLayer(Layout::TopDown, 4, 3);
    source->FillRect(0, 0, 4, 3, 0xFFFFFFFF, 1);
    // Makes the source's lock fail once the target, which is locked first, is already held.
    source.record->failLock = true;
    // The FillRect above has locked and unlocked the source, so the counter is reset to count only
    // what Copy does.
    source.record->unlocks = 0;
    EXPECT_THROW(target->Copy(0, 0, 4, 3, source.get(), 0, 0, 1), std::runtime_error);
    EXPECT_EQ(target.record->locks, 1);
    // The exception must not leave the target locked: its one lock is matched by one unlock.
    EXPECT_EQ(target.record->unlocks, 1);
    // A lock that failed was never held, so it must not be released either.
    EXPECT_EQ(source.record->unlocks, 0);
    EXPECT_EQ(Pixels(*target), std::vector<uint32_t>(12, 0u));
}

TEST(RasterEdges, PixelsLandAtTheirCoordinatesBetweenLayouts) {
    for (Layout from : {Layout::BottomUp, Layout::TopDown}) {
        for (Layout to : {Layout::BottomUp, Layout::TopDown}) {
            SCOPED_TRACE(std::string(LayoutName(from)) + " to " + LayoutName(to));
            TestLayer source = MakeLayer(from, 4, 3);
            TestLayer target = MakeLayer(to, 4, 3);
            // Each pixel stores its own position, y in the second byte and x in the lowest, so a
            // misplaced pixel tells where it came from. The 0xFF alpha keeps pixel (0, 0) distinct
            // from an untouched 0.
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x) SetPixelAt(*source, x, y, 0xFF000000u | (y << 8) | x);
            target->Copy(1, 0, 3, 2, source.get(), 0, 1, 1);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 4; ++x) {
                    // The copy goes from (0, 1) to (1, 0), so the source position is x - 1, y + 1.
                    // Target (3, 1) must hold source (2, 2), 0xFF000202; column 0 and row 2 lie
                    // outside the rectangle and stay 0.
                    const uint32_t expected = (x >= 1 && y < 2) ? 0xFF000000u | ((y + 1) << 8) | (x - 1) : 0u;
                    EXPECT_EQ(PixelAt(*target, x, y), expected) << x << ", " << y;
                }
            }
        }
    }
}

TEST(RasterEdges, ClearEmptiesTheWholeLayer) {
    for (Layout layout : kLayouts) {
        TestLayer layer = MakeLayer(layout, 4, 3);
        // Random contents first, so the zeros checked below can only come from Clear.
        FillRandom(*layer, 9);
        layer->Clear();
        EXPECT_EQ(Pixels(*layer), std::vector<uint32_t>(12, 0u));
    }
}

/*
 * Tests the complex frequency-domain array and the float and double arrays. Resizing keeps the
 * points in order, and only prepending zeros moves the start frequency. Set copies into a buffer
 * of its own, even when it is given part of that array's own points. Derived curves come out in
 * the expected units. Each failure throws a CHError whose message and call stack name the failing
 * operation, and the held points stay as they were. The helpers read a held buffer back into a
 * vector so that whole contents compare in one check.
 */
#include "dsp/CHCArrayFD.h"
#include "dsp/CHDArray.h"
#include "dsp/CHFArray.h"

#include "support/CatchCHError.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// Reads only the real parts, which is enough to tell which points survived a resize. FillRamp sets
// each imaginary part to minus its real part.
std::vector<float> Reals(const CHCArray& a) {
    std::vector<float> v;
    for (int i = 0; i < a.GetNumPoints(); ++i)
        v.push_back(a.GetData()[i].re);
    return v;
}
// Takes the element type from what GetData returns, so one helper reads float arrays, double
// arrays and the curves the MakeCopyOf methods return.
template <typename A> auto Values(const A& a) {
    using T = std::remove_const_t<std::remove_pointer_t<decltype(a.GetData())>>;
    return std::vector<T>(a.GetData(), a.GetData() + a.GetNumPoints());
}

// Points re = 1 ... n, im = -re.
void FillRamp(CHCArrayFD& a, int n, double startHz = 0.0, double incrementHz = 1.0) {
    // Real parts 1 to n, so each point shows its original position after points are skipped or
    // removed.
    std::vector<CHComplex> points;
    for (int i = 1; i <= n; ++i)
        points.emplace_back(i, -i);
    a.Set(points.data(), n, startHz, incrementHz);
}

// Runs the call through CatchCHError and checks the message and the call stack. The stack is
// newline-terminated, with the innermost function first.
void ExpectError(const std::function<void()>& call, const std::string& message,
                 const std::string& stack) {
    const CHError e = CatchCHError(call);
    EXPECT_EQ(e.GetMessage(), message);
    EXPECT_EQ(e.GetCallStack(), stack);
}

} // namespace

TEST(CHCArrayFDTest, ResizingKeepsTheRightPointsAndAxis) {
    CHCArrayFD a;
    FillRamp(a, 5, 1000.0, 10.0);
    // Three zeros in front move the start back three increments: 1000 - 3 x 10 = 970.
    a.PrependZeroData(3);
    EXPECT_EQ(Reals(a), (std::vector<float>{0, 0, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(a.GetStartFreq(), 970.0);
    a.AppendZeroData(2);
    EXPECT_EQ(Reals(a), (std::vector<float>{0, 0, 0, 1, 2, 3, 4, 5, 0, 0}));
    EXPECT_EQ(a.GetStartFreq(), 970.0);
    // The complex array accepts a skip of zero as a no-op, while the float array refuses it
    // further down.
    a.SkipNumPoints(0);
    EXPECT_EQ(a.GetNumPoints(), 10);
    // Skipping 3 leaves 1,2,3,4,5,0,0. RemoveData(1, 2) then drops one point from the front and
    // two from the back, which leaves 2,3,4,5.
    a.SkipNumPoints(3);
    a.RemoveData(1, 2);
    EXPECT_EQ(Reals(a), (std::vector<float>{2, 3, 4, 5}));
    EXPECT_EQ(a.GetStartFreq(), 970.0); // only prepending moves the axis
    // Zero and negative counts are ignored rather than reported.
    a.RemoveData(0, 0);
    a.RemoveData(-1, 0);
    EXPECT_EQ(a.GetNumPoints(), 4);
    // A limit of 9 is above the 4 points held and changes nothing. A limit of 3 cuts the last
    // point.
    a.LimitToNumPoints(9);
    a.LimitToNumPoints(3);
    EXPECT_EQ(Reals(a), (std::vector<float>{2, 3, 4}));
    EXPECT_EQ(a.GetData()[2].im, -4.0f);
    // Removing 2 + 3 = 5 points from 3 empties the array and releases its buffer, so GetData
    // returns null.
    a.RemoveData(2, 3);
    EXPECT_EQ(a.GetNumPoints(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
    a.LimitToNumPoints(4); // more than held: nothing, also when empty
    a.AppendZeroData(2);   // an empty complex array becomes zeros
    EXPECT_EQ(Reals(a), (std::vector<float>{0, 0}));
    a.Clear();
    EXPECT_EQ(a.GetNumPoints(), 0);
}

TEST(CHCArrayFDTest, SetCopiesAndTakesTheAxis) {
    CHCArrayFD a;
    FillRamp(a, 4, 5.0, 2.0);
    CHCArrayFD b;
    // Copies both axis values along with the points, into a separate buffer.
    b.Set(&a);
    EXPECT_EQ(Reals(b), Reals(a));
    EXPECT_NE(b.GetData(), a.GetData());
    EXPECT_EQ(b.GetFreqIncrement(), 2.0);

    const CHCArrayFD empty;
    // Setting from an empty array empties this one and zeroes its axis without an error. MakeCopy
    // of an empty array does throw.
    b.Set(&empty);
    EXPECT_EQ(b.GetNumPoints(), 0);
    EXPECT_EQ(b.GetStartFreq(), 0.0);
    EXPECT_EQ(b.GetFreqIncrement(), 0.0);

    // Loading part of its own points must not read a released buffer.
    a.Set(a.GetData() + 1, 2, 7.0, 2.0);
    EXPECT_EQ(Reals(a), (std::vector<float>{2, 3}));
    // Setting from itself leaves the points as they were.
    a.Set(&a);
    EXPECT_EQ(Reals(a), (std::vector<float>{2, 3}));

    const auto copy = a.MakeCopy();
    EXPECT_EQ(Reals(*copy), Reals(a));
    EXPECT_EQ(copy->GetStartFreq(), 7.0);
}

TEST(CHCArrayFDTest, DerivedCurves) {
    CHCArrayFD a;
    // The magnitudes are 1, 1 and 0.1, and the phases are 0, 90 and 180 degrees, at 5, 7 and 9 Hz.
    const CHComplex points[] = {{1, 0}, {0, 1}, {-0.1f, 0}};
    a.Set(points, 3, 5.0, 2.0);
    EXPECT_EQ(Values(*a.MakeCopyOfFreq()), (std::vector<double>{5, 7, 9}));
    EXPECT_EQ(Values(*a.MakeCopyOfReal()), (std::vector<float>{1, 0, -0.1f}));
    EXPECT_EQ(Values(*a.MakeCopyOfImag()), (std::vector<float>{0, 1, 0}));
    const auto db = Values(*a.MakeCopyOfMagdB20());
    EXPECT_NEAR(db[0], 0.0, 1e-5);
    // 20 log10(0.1) = -20 dB.
    EXPECT_NEAR(db[2], -20.0, 1e-4);
    // The point of magnitude 1 reads 10 dBm.
    EXPECT_NEAR(Values(*a.MakeCopyOfMagdBm())[1], 10.0, 1e-5);
    // -0.1 lies on the negative real axis, so its phase is 180 degrees.
    EXPECT_NEAR(Values(*a.MakeCopyOfPhaseDeg())[2], 180.0, 1e-4);
    const auto unwrapped = Values(*a.MakeCopyOfUnwrappedPhaseDeg());
    EXPECT_NEAR(unwrapped[2], 180.0, 1e-4); // a step of 90 degrees is not a wrap
    const auto delay = Values(*a.MakeCopyOfGroupDelay());
    EXPECT_NEAR(delay[0], -90.0 / 360.0 / 2.0, 1e-9); // +90 degrees per 2 Hz
    // The last point has no following point and repeats the delay of the one before it.
    EXPECT_EQ(delay[2], delay[1]);
}

TEST(CHCArrayFDTest, FailuresNameTheOperationAndKeepThePoints) {
    CHCArrayFD a;
    const CHCArrayFD empty;
    // An empty array fails inside Set, which MakeCopy calls. Both appear in the stack.
    ExpectError([&] { empty.MakeCopy(); }, "Null pointer to data.",
                "CHCArrayFD::Set\nCHCArrayFD::MakeCopy\n");
    // A copy of zero points is reported as an allocation failure.
    ExpectError([&] { empty.MakeCopyOfReal(); }, "Error allocating memory.",
                "CHArrayMath::AllocFloat\nCHCArray::MakeCopyOfReal\n");
    ExpectError([&] { empty.MakeCopyOfFreq(); }, "Error allocating memory.",
                "CHArrayMath::AllocDouble\nCHCArrayFD::MakeCopyOfFreq\n");
    ExpectError([&] { a.Set(static_cast<const CHCArrayFD*>(nullptr)); }, "Null pointer to data.",
                "CHCArrayFD::Set\n");
    // A zero frequency increment lets the points load but makes group delay fail.
    FillRamp(a, 3, 0.0, 0.0);
    ExpectError([&] { a.MakeCopyOfGroupDelay(); }, "Invalid frequency increment.",
                "CHArrayMath::GroupDelay\nCHCArrayFD::MakeCopyOfGroupDelay\n");
    // A count of zero is refused even though the pointer is valid.
    ExpectError([&] { a.Set(a.GetData(), 0, 0.0, 0.0); }, "Invalid number of input points.",
                "CHCArrayFD::Set\n");
    // Skipping all 3 points is refused, so a skip must leave at least one point.
    ExpectError([&] { a.SkipNumPoints(3); }, "Invalid number of points.",
                "CHCArray::SkipNumPoints\n");
    ExpectError([&] { a.SkipNumPoints(-1); }, "Invalid number of points.",
                "CHCArray::SkipNumPoints\n");
    ExpectError([&] { a.LimitToNumPoints(0); }, "Invalid number of points.",
                "CHCArray::LimitToNumPoints\n");
    ExpectError([&] { a.PrependZeroData(0); }, "Invalid number of points.",
                "CHCArrayFD::PrependZeroData\n");
    // No buffer of INT_MAX more points can be had: the array keeps what it held.
    ExpectError([&] { a.AppendZeroData(INT_MAX); }, "Error allocating memory.",
                "CHArrayMath::AllocComplex\nCHCArrayFD::AppendZeroData\n");
    // None of the failures above changed the three points.
    EXPECT_EQ(Reals(a), (std::vector<float>{1, 2, 3}));
}

TEST(CHRealArraysTest, FloatAndDoubleArrays) {
    const float f[] = {1, 2, 3, 4};
    CHFArray fa;
    fa.Set(f, 4);
    // With points held, padding works on the real arrays. On an empty real array it throws, as the
    // next test shows.
    fa.PrependZeroData(1);
    fa.AppendZeroData(1);
    EXPECT_EQ(Values(fa), (std::vector<float>{0, 1, 2, 3, 4, 0}));
    fa.SkipNumPoints(2);
    fa.LimitToNumPoints(3);
    EXPECT_EQ(Values(fa), (std::vector<float>{2, 3, 4}));
    // Loading from inside its own buffer keeps the values 3 and 4.
    fa.Set(fa.GetData() + 1, 2);
    EXPECT_EQ(Values(fa), (std::vector<float>{3, 4}));
    fa.Clear();
    EXPECT_EQ(fa.GetData(), nullptr);

    const double d[] = {1, 2, 3};
    CHDArray da;
    da.Set(d, 3);
    const double* held = da.GetData();
    const double e[] = {7, 8, 9};
    da.Set(e, 3); // same count: the buffer is reused
    EXPECT_EQ(da.GetData(), held);
    EXPECT_EQ(Values(da), (std::vector<double>{7, 8, 9}));
    da.SkipNumPoints(1);
    EXPECT_EQ(Values(da), (std::vector<double>{8, 9}));
}

TEST(CHRealArraysTest, FailuresNameTheOperation) {
    CHFArray fa;
    CHDArray da;
    const float f[] = {1};
    // Unlike the complex array, which fills an empty array with zeros, the real arrays refuse to
    // pad when they hold nothing.
    ExpectError([&] { fa.PrependZeroData(2); }, "Attempt to prepend zeros to non-existent data.",
                "CHFArray::PrependZeroData\n");
    ExpectError([&] { da.AppendZeroData(2); }, "Attempt to append zeros to non-existent data.",
                "CHDArray::AppendZeroData\n");
    // The count is checked before emptiness, so a count of 0 is reported as invalid rather than as
    // missing data.
    ExpectError([&] { da.AppendZeroData(0); }, "Invalid number of points.",
                "CHDArray::AppendZeroData\n");
    ExpectError([&] { fa.Set(nullptr, 1); }, "Null pointer to data.", "CHFArray::Set\n");
    // The pointer is checked before the count, so a null pointer is reported even with a count of
    // 0.
    ExpectError([&] { da.Set(nullptr, 0); }, "Null pointer to data.", "CHDArray::Set\n");
    ExpectError([&] { fa.Set(f, 0); }, "Invalid number of input points.", "CHFArray::Set\n");
    // The float array refuses a skip of zero.
    ExpectError([&] { fa.SkipNumPoints(0); }, "Invalid number of points.",
                "CHFArray::SkipNumPoints\n");
    ExpectError([&] { da.LimitToNumPoints(-2); }, "Invalid number of points.",
                "CHDArray::LimitToNumPoints\n");
    da.LimitToNumPoints(5); // more than held: nothing
    EXPECT_EQ(da.GetNumPoints(), 0);
}

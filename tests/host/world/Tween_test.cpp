/*
 * Tests tweens by stepping the engine in fixed frames and comparing values, callback order and
 * active counts with what the elapsed time predicts. A factory call starts a tween and returns a
 * handle, which sets its curve, delay, loops and callbacks and can end it early. Engine steps then
 * move the target, and at the end the step, complete and kill callbacks run in that order.
 * Sequences take over the tweens put into them and play them on one timeline. The fixture supplies
 * one moving object and a journal that the callbacks write to.
 */
#include "platform/world/Tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/Fixture.h"

namespace {

using platform::Color;
using platform::Ease;
using platform::GameObject;
using platform::LoopType;
using platform::PathType;
using platform::Quaternion;
using platform::Tween;
using platform::Tweens;
using platform::Vector3;
using testsupport::Journal;

// Ten of these frames make one second, so the frame counts in the tests read as tenths of a
// second. Changing the value shifts every expected position below that is reached through
// frames().
constexpr float kFrame = 0.1f;

class TweenTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        obj = GameObject::Create("Mover");
        host::Engine::step(kFrame);  // the scene is live
    }
    void frames(int n) { host::Engine::runFrames(n, kFrame); }
    float x() const { return obj->transform().localPosition().x; }
    // Journals every callback of `t` under `tag`.
    Tween& watch(Tween& t, const std::string& tag) {
        // The tag is captured by value because the callbacks run long after this call has
        // returned. They are registered in a different order from the one they fire in: the
        // journal is expected to read step, complete, kill.
        return t.OnComplete([this, tag] { j.add(tag + ".complete"); })
            .OnKill([this, tag] { j.add(tag + ".kill"); })
            .OnStepComplete([this, tag] { j.add(tag + ".step"); });
    }
    GameObject* obj = nullptr;
    Journal j;
};

// Needs no fixture, since a curve is a plain function of its input.
TEST(EaseCurves, StartAtZeroEndAtOneAndFollowTheirShapeInBetween) {
    struct Case {
        Ease ease;
        float mid;  // value at 0.5
    };
    // The In and Out forms mirror each other: InQuad gives 0.5 * 0.5 = 0.25 and OutQuad 1 - 0.25 =
    // 0.75. The Back curves leave the 0 to 1 range on the way, so a result must not be clamped,
    // only the input.
    const Case cases[] = {
        {Ease::Linear, 0.5f},   {Ease::InQuad, 0.25f},     {Ease::OutQuad, 0.75f},   {Ease::InOutQuad, 0.5f},
        {Ease::InCubic, 0.125f}, {Ease::OutCubic, 0.875f}, {Ease::InOutCubic, 0.5f}, {Ease::InOutSine, 0.5f},
        {Ease::InSine, 1 - std::cos(3.14159265f / 4)},    {Ease::OutBounce, 0.765625f},
        {Ease::InBack, -0.0876975f}, {Ease::OutBack, 1.0876975f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.ease));
        EXPECT_NEAR(platform::EaseEvaluate(c.ease, 0), 0, 1e-6);
        EXPECT_NEAR(platform::EaseEvaluate(c.ease, 1), 1, 1e-6);
        EXPECT_NEAR(platform::EaseEvaluate(c.ease, 0.5f), c.mid, 1e-5);
    }
    // Every curve, ends included; out-of-range and NaN input are clamped.
    for (int e = int(Ease::Linear); e <= int(Ease::InOutBounce); ++e) {
        // The loop walks the enumerators by number, so a curve declared outside the span from
        // Linear to InOutBounce would not be covered.
        SCOPED_TRACE(e);
        EXPECT_NEAR(platform::EaseEvaluate(Ease(e), 0), 0, 1e-5);
        EXPECT_NEAR(platform::EaseEvaluate(Ease(e), 1), 1, 1e-5);
        EXPECT_NEAR(platform::EaseEvaluate(Ease(e), 2), 1, 1e-5);
        // NaN compares false with everything, so a plain range check can let it through; it is
        // expected to count as the start of the curve.
        EXPECT_NEAR(platform::EaseEvaluate(Ease(e), std::nanf("")), 0, 1e-5);
    }
}

TEST_F(TweenTest, AnEasedMoveIsWhereItsCurveSaysAndCompletesAtTheFrameItsTimeRunsOut) {
    for (Ease ease : {Ease::Linear, Ease::InOutQuad, Ease::OutBack, Ease::OutBounce}) {
        SCOPED_TRACE(int(ease));
        // The previous pass left x at 10, and a tween takes its start from where the object is, so
        // without this reset the next pass would have no way to go.
        obj->transform().setLocalPosition({0, 2, 3});
        j.clear();
        auto t = Tweens::LocalMoveX(obj->transform(), 10, 1.0f).SetEase(ease);
        watch(t, "move");
        frames(3);
        EXPECT_NEAR(x(), 10 * platform::EaseEvaluate(ease, 0.3f), 1e-4);
        EXPECT_FLOAT_EQ(obj->transform().localPosition().y, 2);  // other axes untouched
        frames(6);
        // Nine frames are 0.9 s, one short of the end, so no callback may have run yet.
        EXPECT_TRUE(j.lines.empty());
        EXPECT_TRUE(t.IsActive());
        frames(1);  // the tenth frame: one second
        EXPECT_FLOAT_EQ(x(), 10);
        EXPECT_EQ(j.lines, (std::vector<std::string>{"move.step", "move.complete", "move.kill"}));
        EXPECT_FALSE(t.IsActive());
        // More frames after the end show that the callbacks do not fire a second time.
        frames(3);
        EXPECT_EQ(j.lines.size(), 3u);
    }
}

TEST_F(TweenTest, TheDefaultCurveAppliesWhereNoneIsSet) {
    EXPECT_EQ(Tweens::defaultEase(), Ease::OutQuad);
    Tweens::LocalMoveX(obj->transform(), 10, 1.0f);
    frames(5);
    EXPECT_NEAR(x(), 7.5f, 1e-4);
    // The first tween still has half a second to run and would go on writing x alongside the
    // second one.
    Tweens::KillAll();
    Tweens::setDefaultEase(Ease::Linear);
    obj->transform().setLocalPosition({});
    Tweens::LocalMoveX(obj->transform(), 10, 1.0f);
    frames(4);
    // Linear gives 10 * 0.4 = 4 here; the former default OutQuad would give 10 * (1 - 0.6 * 0.6) =
    // 6.4.
    EXPECT_NEAR(x(), 4, 1e-4);
}

TEST_F(TweenTest, KillWithoutCompletingStopsWhereItIsAndKillWithCompletingJumpsToTheEnd) {
    struct Case {
        bool complete;
        float x;
        std::vector<std::string> lines;
    };
    // At 0.4 s a linear move to 10 stands at 4. A plain kill keeps that value and reports only the
    // kill; a completing one first goes to 10 and reports the step and the completion as well.
    const Case cases[] = {
        {false, 4, {"move.kill"}},
        {true, 10, {"move.step", "move.complete", "move.kill"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.complete);
        obj->transform().setLocalPosition({});
        j.clear();
        auto t = Tweens::LocalMoveX(obj->transform(), 10, 1.0f).SetEase(Ease::Linear);
        watch(t, "move");
        frames(4);
        t.Kill(c.complete);  // synchronous
        EXPECT_NEAR(x(), c.x, 1e-4);
        EXPECT_EQ(j.lines, c.lines);
        EXPECT_FALSE(t.IsActive());
        // Asking for completion on an ended tween must neither move x to 10 nor journal anything,
        // which matters most in the first case, where x stays at 4.
        t.Kill(true);  // a second end does nothing
        frames(10);
        EXPECT_NEAR(x(), c.x, 1e-4);
        EXPECT_EQ(j.lines, c.lines);
    }
}

TEST_F(TweenTest, CompletingATweenThatHasNotStartedReadsItsStartThenEnds) {
    obj->transform().setLocalPosition({1, 0, 0});
    auto t = Tweens::LocalMoveX(obj->transform(), 5, 1.0f).SetDelay(2);
    watch(t, "t");
    // No frame has run, so the whole two-second delay is still ahead. Complete skips it, sets the
    // end value and fires the same callbacks as a natural end, all before it returns.
    t.Complete();
    EXPECT_FLOAT_EQ(x(), 5);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"t.step", "t.complete", "t.kill"}));
}

TEST_F(TweenTest, KillByTargetReachesTheTweensOfThatObjectOnly) {
    auto* other = GameObject::Create("Other");
    auto a = Tweens::LocalMoveX(obj->transform(), 10, 1);
    auto b = Tweens::Scale(obj->transform(), 2, 1);
    auto c = Tweens::LocalMoveX(other->transform(), 10, 1);
    // A Float tween only feeds a callback and has no object of its own; SetTarget gives it one to
    // be found by.
    auto linked = Tweens::Float(0, 1, 1, [](float) {}).SetTarget(obj);
    EXPECT_EQ(Tweens::activeCount(), 4);
    // The key is the address the tween was made with, so the transform and its game object are
    // separate targets: this call finds a and b but leaves linked running. The result is the
    // number of tweens ended.
    EXPECT_EQ(Tweens::Kill(&obj->transform()), 2);  // the transform's tweens
    EXPECT_FALSE(a.IsActive());
    EXPECT_TRUE(linked.IsActive());
    EXPECT_EQ(Tweens::Kill(obj, true), 1);  // what SetTarget tied to the object
    EXPECT_FALSE(linked.IsActive());
    EXPECT_TRUE(c.IsActive());
    // Null matches nothing, even though c is still running.
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
}

TEST_F(TweenTest, YoyoLoopsGoBackAndForthAndRestartLoopsJumpBack) {
    auto t = Tweens::LocalMoveX(obj->transform(), 10, 1.0f).SetEase(Ease::Linear).SetLoops(3, LoopType::Yoyo);
    watch(t, "yoyo");
    frames(5);
    EXPECT_NEAR(x(), 5, 1e-4);
    frames(10);  // 1.5 s: on the way back
    EXPECT_NEAR(x(), 5, 1e-4);
    frames(5);  // 2 s: back at the start
    EXPECT_NEAR(x(), 0, 1e-4);
    // Each finished run reports a step, but the completion waits for the last run.
    EXPECT_EQ(j.with(".step").size(), 2u);
    frames(10);  // 3 s: the third run ends at the far end
    // With yoyo loops the odd runs go out and the even ones come back, so three runs finish at 10;
    // two would have finished at 0.
    EXPECT_FLOAT_EQ(x(), 10);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"yoyo.step", "yoyo.step", "yoyo.step", "yoyo.complete", "yoyo.kill"}));

    auto* spinner = GameObject::Create("Spinner");
    auto r = Tweens::LocalMoveY(spinner->transform(), 4, 1.0f).SetEase(Ease::Linear).SetLoops(-1);
    frames(25);
    // A loop count of -1 never ends: 2.5 s is the middle of the third run, 4 * 0.5 = 2. Such a
    // tween has no finite length, hence the duration of -1.
    EXPECT_NEAR(spinner->transform().localPosition().y, 2, 1e-3);
    EXPECT_TRUE(r.IsActive());
    EXPECT_FLOAT_EQ(r.Duration(), -1);
}

TEST_F(TweenTest, ASequencePlaysItsPartsInTimelineOrder) {
    auto* b = GameObject::Create("B");
    auto seq = Tweens::NewSequence();
    auto first = Tweens::LocalMoveX(obj->transform(), 10, 0.5f).SetEase(Ease::Linear);
    auto joined = Tweens::LocalMoveY(b->transform(), 4, 0.5f).SetEase(Ease::Linear);
    auto second = Tweens::LocalMoveX(obj->transform(), 0, 1.0f).SetEase(Ease::Linear);
    watch(first, "first");
    watch(second, "second");
    // The timeline this builds: both first moves from 0 to 0.5 s, the callback at 0.5 s, a pause
    // until 1 s, and the second move from 1 to 2 s. InsertCallback takes an absolute time, so
    // "start" runs first although it is added last.
    seq.Append(first)
        .Join(joined)
        .AppendCallback([&] { j.add("callback@" + std::to_string(x())); })
        .AppendInterval(0.5f)
        .Append(second)
        .InsertCallback(0, [&] { j.add("start"); });
    watch(seq, "seq");
    EXPECT_FLOAT_EQ(seq.Duration(), 2);
    EXPECT_EQ(Tweens::activeCount(), 1);  // the parts belong to the sequence
    frames(3);
    // 0.3 s is 0.6 of the half-second moves: 10 * 0.6 = 6, and 4 * 0.6 = 2.4 for the joined one.
    EXPECT_NEAR(x(), 6, 1e-4);
    EXPECT_NEAR(b->transform().localPosition().y, 2.4f, 1e-4);
    frames(2);
    // The callback shares its time with the end of the first move but was appended after it, so it
    // runs once that move has finished and sees x at 10.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"start", "first.step", "first.complete", "first.kill",
                                                 "callback@10.000000"}));
    frames(5);  // in the interval: the second move has not started
    EXPECT_FLOAT_EQ(x(), 10);
    frames(5);
    // Half of the way from 10 to 0. The second move was made while x was 0, so it must read its
    // start when its turn comes, not when it is created.
    EXPECT_NEAR(x(), 5, 1e-4);
    frames(5);
    EXPECT_FLOAT_EQ(x(), 0);
    EXPECT_EQ(j.with("second"), (std::vector<std::string>{"second.step", "second.complete", "second.kill"}));
    // The last part ends in the same frame as the sequence, and the sequence's own callbacks come
    // after those of the part.
    EXPECT_EQ(j.lines.back(), "seq.kill");
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, CompletingASequenceRunsTheRestOfItsTimelineAtOnce) {
    auto seq = Tweens::NewSequence();
    seq.Append(Tweens::LocalMoveX(obj->transform(), 3, 1))
        .AppendCallback([&] { j.add("middle"); })
        .Append(Tweens::LocalMoveZ(obj->transform(), 7, 1))
        .AppendCallback([&] { j.add("end"); });
    watch(seq, "seq");
    frames(2);
    // Only 0.2 s have passed, so both moves and both callbacks are still due. They are carried out
    // in timeline order, which is why "middle" comes before "end" and both come before the
    // sequence's own step.
    seq.Complete();
    EXPECT_EQ(obj->transform().localPosition(), (Vector3{3, 0, 7}));
    EXPECT_EQ(j.lines, (std::vector<std::string>{"middle", "end", "seq.step", "seq.complete", "seq.kill"}));
}

TEST_F(TweenTest, ARestartingSequenceRunsItsCallbacksOncePerRun) {
    auto seq = Tweens::NewSequence();
    seq.AppendCallback([&] { j.add("begin"); }).Append(Tweens::LocalMoveX(obj->transform(), 1, 0.5f)).SetLoops(3);
    frames(15);
    // Three runs of 0.5 s fill the 15 frames exactly. The callback at time 0 fires once at the
    // start of each run, and the end of the last run must not trigger a fourth call.
    EXPECT_EQ(j.with("begin").size(), 3u);
    EXPECT_FLOAT_EQ(x(), 1);
}

TEST_F(TweenTest, APathReportsEachWaypointAsItIsReachedAndLoopsFromItsStart) {
    std::vector<std::string> reached;
    // Legs of 10, 10 and 20 units: 1, 1 and 2 s at 10 units per second.
    auto t = Tweens::Path(obj->transform(), {{10, 0, 0}, {10, 0, 10}, {-10, 0, 10}}, 4.0f, PathType::Linear)
                 .SetEase(Ease::Linear)
                 .SetLoops(2)
                 .OnWaypointChange([&](int i) {
                     reached.push_back(std::to_string(i) + "@" + std::to_string(platform::Time::frameCount()));
                 });
    const auto start = platform::Time::frameCount();
    // Frame numbers count from the engine's start, so the expected ones are taken relative to the
    // frame in which the path was made. Index 0 is the first point passed in, not the position the
    // object sets out from.
    auto at = [&](int i, int frame) { return std::to_string(i) + "@" + std::to_string(start + frame); };
    frames(5);
    // Speed is even along the whole length: 0.5 s of 4 s is an eighth of 40 units, so x = 5. Equal
    // time for each leg would give 3.75.
    EXPECT_NEAR(obj->transform().position().x, 5, 1e-3);
    EXPECT_TRUE(reached.empty());
    frames(5);
    EXPECT_EQ(reached, (std::vector<std::string>{at(0, 10)}));
    frames(10);
    EXPECT_EQ(reached.size(), 2u);
    EXPECT_NEAR(obj->transform().position().z, 10, 1e-3);
    frames(20);
    EXPECT_EQ(reached, (std::vector<std::string>{at(0, 10), at(1, 20), at(2, 40)}));
    frames(10);  // the second run starts again at the start
    EXPECT_EQ(reached.back(), at(0, 50));
    frames(30);
    // Three waypoints in each of two runs; the indices begin at 0 again in the second.
    EXPECT_EQ(reached.size(), 6u);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(obj->transform().position(), (Vector3{-10, 0, 10}));
}

TEST_F(TweenTest, CurvedPathsPassThroughTheirPoints) {
    for (PathType type : {PathType::CatmullRom, PathType::CubicBezier}) {
        SCOPED_TRACE(int(type));
        // Both curves need to set out from the origin, and the first pass leaves the object at
        // (10, 0, 0).
        obj->transform().setPosition({});
        std::vector<Vector3> points = type == PathType::CatmullRom
                                          ? std::vector<Vector3>{{5, 0, 5}, {10, 0, 0}}
                                          : std::vector<Vector3>{{0, 0, 5}, {10, 0, 5}, {10, 0, 0}};
        std::vector<int> reached;
        auto t = Tweens::Path(obj->transform(), points, 2.0f, type).SetEase(Ease::Linear).OnWaypointChange([&](int i) {
            reached.push_back(i);
        });
        frames(10);
        const Vector3 mid = obj->transform().position();
        // On the Bezier curve the middle lies at z = 3/8 * 5 + 3/8 * 5 = 3.75, while a straight
        // line to the end would stay at 0.
        EXPECT_GT(mid.z, 2);  // off the straight line between the ends
        frames(10);
        EXPECT_LT(Vector3::Distance(obj->transform().position(), {10, 0, 0}), 1e-3);
        // Both Catmull-Rom points are waypoints. The Bezier list holds two control points and then
        // the end, so a single waypoint is reported.
        EXPECT_EQ(reached, type == PathType::CatmullRom ? (std::vector<int>{0, 1}) : (std::vector<int>{0}));
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, AShakeMovesAboutTheRestPositionAndReturnsToIt) {
    const Vector3 rest{1, 2, 3};
    obj->transform().setLocalPosition(rest);
    bool done = false;
    auto t = Tweens::ShakePosition(obj->transform(), 1.0f, 0.5f, 10, 90, true).OnComplete([&] { done = true; });
    float largest = 0, lateLargest = 0;
    for (int i = 0; i < 9; ++i) {
        host::Engine::step(kFrame);
        const float d = Vector3::Distance(obj->transform().localPosition(), rest);
        largest = std::max(largest, d);
        if (i >= 7) lateLargest = std::max(lateLargest, d);
        // Each axis may be off by at most the strength of 0.5, so the distance is at most 0.5 *
        // sqrt(3), about 0.87.
        EXPECT_LE(d, 0.5f * std::sqrt(3.0f) + 1e-4f);
    }
    // Without this lower bound, a shake that never moved the object would meet the limit above.
    EXPECT_GT(largest, 0.1f);
    EXPECT_LT(lateLargest, largest);  // it fades out
    host::Engine::step(kFrame);
    EXPECT_TRUE(done);
    EXPECT_EQ(obj->transform().localPosition(), rest);

    // A shake cut short and a new one from the rest position: never drifts.
    for (int k = 0; k < 5; ++k) {
        auto s = Tweens::ShakePosition(obj->transform(), 0.1f, 0.1f, 10, 90, true);
        host::Engine::step(0.05f);
        // A kill without completion leaves the object at its shaken offset, half-way through the
        // 0.1 s, so the rest position is set again before the next shake starts from it.
        s.Kill();
        obj->transform().setLocalPosition(rest);
    }
    EXPECT_EQ(obj->transform().localPosition(), rest);
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweensSilently) {
    int calls = 0;
    auto count = [&] { ++calls; };
    auto move = Tweens::LocalMoveX(obj->transform(), 10, 1).OnUpdate(count).OnComplete(count).OnKill(count);
    auto linked = Tweens::Float(0, 1, 1, [&](float) { ++calls; }).SetTarget(obj).OnKill(count);
    frames(2);
    // The first two frames have already counted updates; from here on, any call at all is one made
    // after the destruction.
    calls = 0;
    GameObject::Destroy(obj);  // marked: removed at the end of the frame
    // The handle reports the end at once, although the object itself stays until the end of the
    // frame.
    EXPECT_FALSE(move.IsActive());
    frames(12);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tweens::activeCount(), 0);
    move.Kill(true);  // the handle outlives the tween harmlessly
    EXPECT_EQ(Tweens::Kill(&move), 0);

    // A tween whose own callback destroys its target stops right there.
    auto* victim = GameObject::Create("Victim");
    int updates = 0;
    Tweens::LocalMoveX(victim->transform(), 10, 1)
        .OnUpdate([&] {
            // The destruction happens inside the tween's own update, so the tween has to notice it
            // on return: no fourth update and no completion may follow in the remaining frames.
            if (++updates == 3) GameObject::Destroy(victim);
        })
        .OnComplete(count);
    frames(15);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(calls, 0);

    // A tween in a sequence whose target goes: the sequence goes on without it.
    auto* gone = GameObject::Create("Gone");
    auto* stays = GameObject::Create("Stays");
    auto seq = Tweens::NewSequence();
    seq.Append(Tweens::LocalMoveX(gone->transform(), 1, 0.5f)).Append(Tweens::LocalMoveX(stays->transform(), 1, 0.5f));
    frames(2);
    GameObject::Destroy(gone);
    // Twelve frames in all cover the full second of the timeline, in which the move of Stays takes
    // up the second half.
    frames(10);
    EXPECT_FLOAT_EQ(stays->transform().localPosition().x, 1);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, ScaledTweensStandStillAtTimeScaleZeroAndUnscaledOnesRun) {
    auto* other = GameObject::Create("Other");
    Tweens::LocalMoveX(obj->transform(), 10, 1).SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on unscaled time, so it covers 10 * 0.5 = 5 while the other
    // one waits at 0.
    Tweens::LocalMoveX(other->transform(), 10, 1).SetEase(Ease::Linear).SetUpdate(true);
    platform::Time::setTimeScale(0);
    frames(5);
    EXPECT_FLOAT_EQ(x(), 0);
    EXPECT_NEAR(other->transform().localPosition().x, 5, 1e-4);
    // The time scale belongs to the engine, not to one tween, so it is put back to 1.
    platform::Time::setTimeScale(1);
}

TEST_F(TweenTest, ADelayedTweenReadsItsStartWhenItStarts) {
    bool called = false;
    auto call = Tweens::DelayedCall(0.3f, [&] { called = true; });
    auto t = Tweens::LocalMoveX(obj->transform(), 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    frames(2);
    obj->transform().setLocalPosition({6, 0, 0});  // before the tween starts
    frames(1);
    EXPECT_TRUE(called);
    frames(2);  // 0.5 s: it starts from 6
    EXPECT_FLOAT_EQ(x(), 6);
    frames(5);
    // The move began at 0.5 s from x = 6; half a second later it has covered half of the remaining
    // 4 units. Elapsed leaves out the delay, so it reads 0.5 and not 1.
    EXPECT_NEAR(x(), 8, 1e-4);
    EXPECT_NEAR(t.Elapsed(), 0.5f, 1e-4);

    bool cancelled = false;
    // Killing a delayed call before its time drops the callback instead of running it early.
    Tweens::DelayedCall(0.2f, [&] { cancelled = true; }).Kill();
    frames(5);
    EXPECT_FALSE(cancelled);
}

TEST_F(TweenTest, ATweenMadeByACallbackStartsAtTheNextFrame) {
    std::vector<float> seen;
    Tweens::LocalMoveX(obj->transform(), 1, 0.2f).SetEase(Ease::Linear).OnComplete([&] {
        Tweens::LocalMoveX(obj->transform(), 0, 0.2f).SetEase(Ease::Linear).OnUpdate([&] { seen.push_back(x()); });
    });
    frames(2);
    EXPECT_FLOAT_EQ(x(), 1);
    // The second tween is made during the frame that ends the first, and that same frame must not
    // advance it. Its two updates come in the next two frames, at 0.5 and 0.
    EXPECT_TRUE(seen.empty());
    frames(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(seen[1], 0);
}

// Every kind of value reaches its target; a few are also checked half-way.
TEST_F(TweenTest, EachKindOfTweenDrivesItsValueToTheTarget) {
    auto* canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<platform::ui::Canvas>();
    auto* group = canvasObj->AddComponent<platform::ui::CanvasGroup>();
    auto* imgObj = GameObject::Create("Image", canvasObj);
    auto* rect = imgObj->AddComponent<platform::ui::RectTransform>();
    auto* image = imgObj->AddComponent<platform::ui::Image>();
    auto& tr = obj->transform();
    float plain = 0;
    int count = 0;
    std::vector<int> counts;
    tr.setPosition({1, 1, 1});
    image->setFillAmount(0);
    image->color = {1, 1, 1, 1};
    struct Case {
        std::string name;
        // Builds the tween only when its case is reached, because a tween starts running when it
        // is made, and because the cases share their objects: "MoveY keeps x and z" expects the 4
        // and 6 left by "Move". Reordering the cases changes their results.
        std::function<Tween()> make;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"Move", [&] { return Tweens::Move(tr, {4, 5, 6}, 1); }, [&] { EXPECT_EQ(tr.position(), (Vector3{4, 5, 6})); }},
        {"MoveY keeps x and z", [&] { return Tweens::MoveY(tr, -2, 1); },
         [&] { EXPECT_EQ(tr.position(), (Vector3{4, -2, 6})); }},
        {"Rotate", [&] { return Tweens::Rotate(tr, {0, 90, 0}, 1); },
         [&] { EXPECT_LT(Quaternion::Angle(tr.rotation(), Quaternion::Euler(0, 90, 0)), 0.01f); }},
        {"LocalRotate beyond 360", [&] { return Tweens::LocalRotate(tr, {0, 0, 450}, 1, platform::RotateMode::FastBeyond360); },
         [&] { EXPECT_LT(Quaternion::Angle(tr.localRotation(), Quaternion::Euler(0, 0, 90)), 0.01f); }},
        {"LookAt", [&] { return Tweens::LookAt(tr, tr.position() + Vector3{-3, 0, 0}, 1); },
         [&] { EXPECT_LT(Vector3::Distance(tr.forward(), {-1, 0, 0}), 1e-3f); }},
        {"Scale", [&] { return Tweens::Scale(tr, {2, 3, 4}, 1); }, [&] { EXPECT_EQ(tr.localScale(), (Vector3{2, 3, 4})); }},
        {"Jump", [&] { return Tweens::Jump(tr, {0, 0, 0}, 2, 1, 1); }, [&] { EXPECT_EQ(tr.position(), (Vector3{})); }},
        {"AnchorPos", [&] { return Tweens::AnchorPos(*rect, {30, -40}, 1); },
         [&] { EXPECT_EQ(rect->anchoredPosition, (platform::Vector2{30, -40})); }},
        {"Tint", [&] { return Tweens::Tint(*image, {0, 0.5f, 1, 0.25f}, 1); },
         [&] { EXPECT_EQ(image->color, (Color{0, 0.5f, 1, 0.25f})); }},
        {"Fade graphic", [&] { return Tweens::Fade(*image, 1, 1); }, [&] { EXPECT_FLOAT_EQ(image->color.a, 1); }},
        {"Fade group", [&] { return Tweens::Fade(*group, 0, 1); }, [&] { EXPECT_FLOAT_EQ(group->alpha, 0); }},
        {"FillAmount", [&] { return Tweens::FillAmount(*image, 1, 1); }, [&] { EXPECT_FLOAT_EQ(image->fillAmount(), 1); }},
        {"To", [&] { return Tweens::To([&] { return plain; }, [&](float v) { plain = v; }, 8, 1); },
         [&] { EXPECT_FLOAT_EQ(plain, 8); }},
        {"Int", [&] { return Tweens::Int(0, 7, 1, [&](int v) { count = v; counts.push_back(v); }); },
         [&] {
             EXPECT_EQ(count, 7);
             // The integers may repeat or skip, but must never step back on the way to 7.
             EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = c.make();
        t.SetEase(Ease::Linear);
        frames(10);
        EXPECT_FALSE(t.IsActive());
        c.check();
    }

    // Half-way values of the shaped kinds.
    tr.setPosition({0, 0, 0});
    Tweens::Jump(tr, {10, 0, 0}, 3, 1, 1).SetEase(Ease::Linear);
    frames(5);
    // Half-way through a single hop the object has covered half the distance and stands at the
    // full height of 3.
    EXPECT_NEAR(tr.position().x, 5, 1e-4);
    EXPECT_NEAR(tr.position().y, 3, 1e-4);  // the top of the hop
    frames(5);
    Tweens::Int(0, 10, 1, [&](int v) { count = v; }).SetEase(Ease::Linear);
    frames(3);
    EXPECT_EQ(count, 3);
}

}  // namespace

// The way of a key without a host: low-level hooks newest first with their
// time to answer, hot keys, then the focus window; keys strictly in order.
#include "input_router.h"

#include <gtest/gtest.h>

#include "status_codes.h"

namespace hw::host {
namespace {

constexpr std::uint32_t kVkA = 0x41, kVkControl = 0x11, kVkF1 = 0x70;
// A large base time, so adding the hook timeout keeps every deadline positive.
constexpr std::int64_t kNow = 1'000'000'000'000;
using Kind = InputRouter::Step::Kind;

// Fills vk, down, repeat and injected; home and locked stay false, so these keys go the unlocked
// way.
Key Down(std::uint32_t vk) {
    return Key{vk, true, 0, false};
}
Key Up(std::uint32_t vk) {
    return Key{vk, false, 0, false};
}

TEST(InputRouter, WithoutHooksOrHotKeysAKeyGoesToTheFocusWindow) {
    InputRouter router;
    EXPECT_EQ(router.Next(kNow).kind, Kind::None);
    router.Push(Down(kVkA));
    EXPECT_TRUE(router.KeyDown(kVkA));
    InputRouter::Step step = router.Next(kNow);
    EXPECT_EQ(step.kind, Kind::FocusMessage);
    EXPECT_EQ(step.key.vk, kVkA);
    EXPECT_EQ(router.Next(kNow).kind, Kind::None);
    EXPECT_FALSE(router.HookDeadline());
}

TEST(InputRouter, HooksAreAskedNewestFirstAndOneThatEatsTheKeyEndsItsWay) {
    InputRouter router;
    std::uint64_t older = router.AddHook(100), newer = router.AddHook(200);
    router.Push(Down(kVkA));
    router.Push(Up(kVkA));
    InputRouter::Step ask = router.Next(kNow);
    ASSERT_EQ(ask.kind, Kind::AskHook);
    EXPECT_EQ(ask.hook, newer);
    EXPECT_EQ(ask.connection, 200u);
    EXPECT_EQ(router.HookDeadline(), kNow + InputRouter::kHookTimeoutNs);
    // While a hook is asked, nothing else moves, not even the release queued behind the press.
    EXPECT_EQ(router.Next(kNow).kind, Kind::None) << "the keys wait for the hook";

    // A wrong call id neither clears the wait nor pops the key.
    router.Answer(ask.call + 1, true);  // not the question asked
    EXPECT_TRUE(router.Waiting());
    router.Answer(ask.call, false);
    ask = router.Next(kNow);
    ASSERT_EQ(ask.kind, Kind::AskHook);
    EXPECT_EQ(ask.hook, older);
    // Eaten pops the press; the older hook answering is what ends its way, after the newer one let
    // it pass.
    router.Answer(ask.call, true);  // eaten: the press goes no further

    // The release was queued with both hooks in its snapshot, so it starts again at the newest
    // hook.
    ask = router.Next(kNow);  // the release comes next, in order
    ASSERT_EQ(ask.kind, Kind::AskHook);
    EXPECT_FALSE(ask.key.down);
}

TEST(InputRouter, AHookThatDoesNotAnswerInTimeOrGoesIsPassedBy) {
    InputRouter router;
    router.AddHook(100);
    std::uint64_t gone = router.AddHook(200);
    router.Push(Down(kVkA));
    // The second hook added is the newest, so it is asked first.
    ASSERT_EQ(router.Next(kNow).hook, gone);
    // One nanosecond before the deadline the hook still has time; at the deadline it expires.
    EXPECT_FALSE(router.ExpireHook(kNow + InputRouter::kHookTimeoutNs - 1));
    EXPECT_TRUE(router.ExpireHook(kNow + InputRouter::kHookTimeoutNs));
    EXPECT_FALSE(router.HookDeadline());
    EXPECT_FALSE(router.ExpireHook(kNow + 2 * InputRouter::kHookTimeoutNs)) << "expired once";

    // The deadline is measured from the time of this question, not from the first one.
    InputRouter::Step ask = router.Next(kNow + 5);
    ASSERT_EQ(ask.kind, Kind::AskHook);
    EXPECT_EQ(ask.connection, 100u);
    EXPECT_EQ(router.HookDeadline(), kNow + 5 + InputRouter::kHookTimeoutNs);
    router.ConnectionGone(100);  // the asked hook's thread ended: the key goes on
    // With the only remaining hook gone and no hot keys, the key goes straight to the focus
    // window.
    EXPECT_EQ(router.Next(kNow).kind, Kind::FocusMessage);
}

TEST(InputRouter, AHotKeyTakesItsCombinationAndItsReleaseOnlyWhenAsked) {
    InputRouter router;
    EXPECT_EQ(router.RegisterHotKey({0x10000, 1, kModControl, kVkA}), kOk);
    // Another window's registration clashes because MOD_KEYUP is ignored when comparing
    // combinations.
    EXPECT_EQ(router.RegisterHotKey({0x10004, 2, kModControl | kModKeyUp, kVkA}),
              kHotKeyAlreadyRegistered);
    EXPECT_EQ(router.RegisterHotKey({0x10000, 3, kModKeyUp, kVkF1}), kOk);

    router.Push(Down(kVkA));  // without Control: not the hot key
    EXPECT_EQ(router.Next(kNow).kind, Kind::FocusMessage);
    router.Push(Down(kVkControl));
    // Control itself matches no hot key, but it now counts as held for the keys after it.
    EXPECT_EQ(router.Next(kNow).kind, Kind::FocusMessage);
    router.Push(Down(kVkA));
    InputRouter::Step step = router.Next(kNow);
    ASSERT_EQ(step.kind, Kind::HotKeyMessage);
    EXPECT_EQ(step.hotKey.id, 1);
    EXPECT_EQ(step.hotKeyModifiers, kModControl);
    router.Push(Up(kVkA));
    // The hot key for id 1 lacks MOD_KEYUP, so its release is swallowed rather than sent to the
    // window.
    EXPECT_EQ(router.Next(kNow).kind, Kind::Consumed) << "its release is taken, unannounced";
    router.Push(Up(kVkControl));
    EXPECT_EQ(router.Next(kNow).kind, Kind::FocusMessage);

    router.Push(Down(kVkF1));
    // Control has been released, so the modifiers are 0, which matches this hot key once MOD_KEYUP
    // is masked off.
    EXPECT_EQ(router.Next(kNow).kind, Kind::HotKeyMessage);
    router.Push(Up(kVkF1));
    step = router.Next(kNow);
    ASSERT_EQ(step.kind, Kind::HotKeyMessage) << "registered with MOD_KEYUP";
    // The announced release carries only MOD_KEYUP, 0x1000, since no modifier is held.
    EXPECT_EQ(step.hotKeyModifiers, kModKeyUp);

    // Both hot keys of window 0x10000, ids 1 and 3, go with it.
    router.ForgetWindow(0x10000);  // the window went, and its hot keys with it
    router.Push(Down(kVkF1));
    EXPECT_EQ(router.Next(kNow).kind, Kind::FocusMessage);
}

TEST(InputRouter, AKeyOfTheLockedKeypadGoesToTheHooksOnly) {
    InputRouter router;
    router.AddHook(100);
    EXPECT_EQ(router.RegisterHotKey({0x10000, 1, 0, kVkF1}), kOk);
    for (std::uint32_t vk : {kVkA, kVkF1}) {
        SCOPED_TRACE(vk);
        Key key = Down(vk);
        key.locked = true;
        router.Push(key);
        EXPECT_TRUE(router.KeyDown(vk)) << "the key is down all the same";
        InputRouter::Step ask = router.Next(kNow);
        ASSERT_EQ(ask.kind, Kind::AskHook) << "the hook still sees it";
        EXPECT_TRUE(ask.key.locked);
        router.Answer(ask.call, false);
        // After the hook lets it pass, a locked key is consumed even though F1 has a hot key.
        EXPECT_EQ(router.Next(kNow).kind, Kind::Consumed) << "no hot key, no window";
        EXPECT_EQ(router.Next(kNow).kind, Kind::None);
    }
    // Unlocked, the same keys go their way again.
    router.Push(Down(kVkF1));
    // The hook is still installed, so it is asked first; answering with that call's id lets the
    // key reach the hot key.
    router.Answer(router.Next(kNow).call, false);
    EXPECT_EQ(router.Next(kNow).kind, Kind::HotKeyMessage);
}

TEST(InputRouter, AKeyMessageSaysThePreviousStateAndTheRelease) {
    struct {
        Key key;
        std::uint32_t lParam;
    } cases[] = {
        {{kVkA, true, 0, false}, 0x00000001},
        {{kVkA, true, 3, false}, 0x40000001},  // an auto-repeat: the key was down
        {{kVkA, false, 0, true}, 0xC0000001},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyLParam(c.key), std::int64_t(c.lParam)) << c.key.down << c.key.repeat;
}

}  // namespace
}  // namespace hw::host

// SendMessage between threads without a host: who may answer a send, when it
// times out, and what becomes of the sends of a thread that goes.
#include "send_router.h"

#include <gtest/gtest.h>

namespace hw::host {
namespace {

// Exercises SendRouter directly with three connection ids: kSender waits for answers, kTarget owes
// them, and kOther plays either role or stands outside a send. Deadlines are plain numbers with no
// clock, so each test moves time by passing a moment to Expire. The tests check that only the
// asked connection answers, and only once, that expiry takes every deadline up to the moment
// given, and that a connection's departure splits its sends into ones failed and ones dropped.
constexpr std::uint64_t kSender = 20, kTarget = 30, kOther = 40;

// Reduces a result to its ids, so a test compares which sends came back and in what order.
std::vector<std::uint64_t> Ids(const std::vector<SendRouter::Send>& sends) {
    std::vector<std::uint64_t> ids;
    for (const auto& s : sends) ids.push_back(s.id);
    return ids;
}

TEST(SendRouter, OnlyTheThreadThatWasAskedAnswersAndOnlyOnce) {
    SendRouter router;
    std::uint64_t id = router.Begin(kSender, 7, kTarget, 5000);
    EXPECT_FALSE(router.Answer(id, kOther)) << "another thread cannot answer";
    EXPECT_FALSE(router.Answer(id, kSender)) << "nor can the sender";
    EXPECT_FALSE(router.Answer(id + 1, kTarget)) << "no such send";
    std::optional<SendRouter::Send> answered = router.Answer(id, kTarget);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->sender, kSender);
    EXPECT_EQ(answered->request, 7u);
    EXPECT_FALSE(router.Answer(id, kTarget)) << "a send is answered once";
    EXPECT_EQ(router.Count(), 0u);
    // A new Begin after the only waiting send was answered still gets a different id, so an answer
    // carrying the old id cannot match the new send.
    EXPECT_NE(router.Begin(kSender, 8, kTarget, 5000), id) << "ids are not reused";
}

TEST(SendRouter, SendsTimeOutAtTheirDeadlineOldestFirst) {
    SendRouter router;
    EXPECT_FALSE(router.NextDeadline());
    std::uint64_t a = router.Begin(kSender, 1, kTarget, 3000);
    std::uint64_t b = router.Begin(kOther, 2, kTarget, 1000);
    std::uint64_t c = router.Begin(kSender, 3, kOther, 2000);
    EXPECT_EQ(router.NextDeadline(), 1000);
    EXPECT_TRUE(router.Expire(999).empty());
    // A deadline equal to the moment given expires: c's 2000 goes at 2000, while a's 3000 stays
    // and becomes the next deadline.
    EXPECT_EQ(Ids(router.Expire(2000)), (std::vector<std::uint64_t>{b, c}));
    EXPECT_EQ(router.NextDeadline(), 3000);
    EXPECT_FALSE(router.Answer(b, kTarget)) << "a send that timed out takes no answer";
    EXPECT_TRUE(router.Answer(a, kTarget));
    EXPECT_FALSE(router.NextDeadline());
}

TEST(SendRouter, AThreadThatGoesFailsWhatItOwedAndItsOwnSendsVanish) {
    SendRouter router;
    std::uint64_t owed1 = router.Begin(kSender, 1, kTarget, 5000);
    std::uint64_t own = router.Begin(kTarget, 2, kOther, 5000);
    std::uint64_t unrelated = router.Begin(kSender, 3, kOther, 5000);
    std::uint64_t owed2 = router.Begin(kOther, 4, kTarget, 5000);
    // owed1 and owed2 come back in the order they began, skipping own and unrelated, which began
    // between them.
    EXPECT_EQ(Ids(router.ConnectionGone(kTarget)), (std::vector<std::uint64_t>{owed1, owed2}));
    // own was sent by kTarget, which is gone, so even kOther, the thread it asked, gets nothing
    // when it answers.
    EXPECT_FALSE(router.Answer(own, kOther)) << "nobody is left to hear its answer";
    EXPECT_TRUE(router.Answer(unrelated, kOther));
    EXPECT_EQ(router.Count(), 0u);
}

}  // namespace
}  // namespace hw::host

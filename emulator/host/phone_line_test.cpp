// The phone line without a host: its line devices, the ringing call, the
// forwarding of calls and the SMS outbox, which survive a restart.
#include "phone_line.h"

#include <gtest/gtest.h>

#include "database.h"
#include "status_codes.h"
#include "temp_dir_test.h"

namespace hw::host {
namespace {

// Collects each log entry as "kind text", so tests can compare whole lines.
class PhoneLineTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        Open();
    }
    void TearDown() override {
        // The phone holds a reference to the database, so it is destroyed first.
        phone_.reset();
        db_.reset();
        TempDirTest::TearDown();
    }
    // The phone as a restarted host finds it.
    void Open() {
        // The same order as TearDown; the file in the temporary folder stays, so state rows
        // written before carry over.
        phone_.reset();
        db_.reset();
        std::string error;
        db_ = Database::Open(dir_ / "device.db", error);
        ASSERT_NE(db_, nullptr) << error;
        phone_ = std::make_unique<PhoneLine>(
            ParseLineNames("Cellular Line,Second Line"), *db_,
            [this](std::string_view kind, std::string_view text) {
                log_.push_back(std::string(kind) + " " + std::string(text));
            });
    }

    std::unique_ptr<Database> db_;
    std::unique_ptr<PhoneLine> phone_;
    std::vector<std::string> log_;
};

// Empty names between or after commas are dropped, and an empty config gives no line devices.
TEST(PhoneLineNames, TheConfigNamesTheLineDevicesInOrder) {
    struct {
        const char* config;
        std::vector<std::u16string> lines;
    } cases[] = {
        {"Cellular Line", {u"Cellular Line"}},
        {"Cellular Line,Fax", {u"Cellular Line", u"Fax"}},
        {"A,,B,", {u"A", u"B"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseLineNames(c.config), c.lines) << c.config;
}

TEST_F(PhoneLineTest, ACallRingsUntilItEnds) {
    EXPECT_FALSE(phone_->Ringing());
    // With no call, End returns nullopt.
    EXPECT_FALSE(phone_->End());
    phone_->Ring({u"+49 171 5551234", u"Anna", 5000, std::nullopt});
    ASSERT_TRUE(phone_->Ringing());
    EXPECT_EQ(phone_->Call()->name, u"Anna");
    std::optional<PhoneCall> ended = phone_->End();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->sinceMs, 5000);
    // A call ended while still ringing was never answered.
    EXPECT_FALSE(ended->Active());
    EXPECT_FALSE(phone_->Ringing());
    EXPECT_FALSE(phone_->Call());
}

TEST_F(PhoneLineTest, AnAnsweredCallIsActiveUntilItEnds) {
    EXPECT_FALSE(phone_->Answer(1000)) << "nothing rings";
    phone_->Ring({u"+49 171 5551234", u"", 5000, std::nullopt});
    ASSERT_TRUE(phone_->Answer(6200));
    EXPECT_FALSE(phone_->Ringing());
    ASSERT_TRUE(phone_->Call());
    EXPECT_TRUE(phone_->Call()->Active());
    // The second Answer fails and leaves the first answer time in place.
    EXPECT_FALSE(phone_->Answer(7000)) << "answered once";
    EXPECT_EQ(phone_->Call()->answeredMs, 6200);
    std::optional<PhoneCall> ended = phone_->End();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->answeredMs, 6200);
    EXPECT_FALSE(phone_->Call());
}

TEST_F(PhoneLineTest, ForwardingIsSetOnALineKeptAcrossRestartsAndCancelled) {
    EXPECT_EQ(phone_->ForwardNumber(), u"");
    EXPECT_EQ(phone_->SetForwarding(2, u"0171 99999", "pid 42"), kInvalidParameter)
        << "no third line";
    EXPECT_EQ(phone_->SetForwarding(0, u"0171\n99999", "pid 42"), kInvalidParameter);
    EXPECT_EQ(phone_->SetForwarding(0, std::u16string(256, u'1'), "pid 42"), kInvalidParameter);
    EXPECT_TRUE(log_.empty());

    ASSERT_EQ(phone_->SetForwarding(1, u"0171 99999", "pid 42"), kOk);
    EXPECT_EQ(log_.back(),
              "line.forward unconditional to \"0171 99999\" on line 1 \"Second Line\", by pid 42");
    // The forwarding number is read back from the database after the restart.
    Open();
    EXPECT_EQ(phone_->ForwardNumber(), u"0171 99999");
    ASSERT_EQ(phone_->SetForwarding(0, u"", "pid 43"), kOk);
    EXPECT_EQ(log_.back(), "line.forward cancelled on line 0 \"Cellular Line\", by pid 43");
    EXPECT_EQ(phone_->ForwardNumber(), u"");
}

TEST_F(PhoneLineTest, SentMessagesGoToTheOutboxWithIdsThatGoOnAfterARestart) {
    // Starts at 99 to show that a refused send resets it to 0.
    std::uint32_t id = 99;
    EXPECT_EQ(phone_->SendSms(1, u"", u"hi", 1000, "pid 42", id), kInvalidParameter);
    EXPECT_EQ(id, 0u);
    // A tab in the address counts as a control character.
    EXPECT_EQ(phone_->SendSms(1, u"+49\t171", u"hi", 1000, "pid 42", id), kInvalidParameter);
    // One character over the 4000-character limit.
    EXPECT_EQ(phone_->SendSms(1, u"+49 171", std::u16string(4001, u'x'), 1000, "pid 42", id),
              kInvalidParameter);
    EXPECT_TRUE(phone_->Outbox().empty());

    ASSERT_EQ(phone_->SendSms(1, u"+49 171 5551234", u"Sorry, busy", 1000, "pid 42", id), kOk);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(log_.back(),
              "sms.sent id 1 to \"+49 171 5551234\" (type 1): \"Sorry, busy\", by pid 42");
    // After the restart the id carries on at 2 from the stored counter.
    Open();
    ASSERT_EQ(phone_->SendSms(2, u"0171", u"tab\tand\nline", 2000, "pid 43", id), kOk);
    EXPECT_EQ(id, 2u);
    std::vector<proto::SmsMessage> outbox = phone_->Outbox();
    ASSERT_EQ(outbox.size(), 2u);
    EXPECT_EQ(outbox[0].id, 1u);
    EXPECT_EQ(outbox[0].deviceTimeMs, 1000);
    EXPECT_EQ(outbox[0].address, u"+49 171 5551234");
    EXPECT_EQ(outbox[1].addressType, 2u);
    // The tab and newline survive because the text is the last field of its row.
    EXPECT_EQ(outbox[1].text, u"tab\tand\nline") << "the text is kept as it was written";
}

}  // namespace
}  // namespace hw::host

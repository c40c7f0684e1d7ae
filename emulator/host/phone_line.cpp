/*
 * Implements the phone line. The ringing or answered call lives only in memory, while the
 * forwarding number and the text-message outbox are rows of the database's state table and outlast
 * the object. Each sent message takes the id stored under sms.next_id and is saved as one
 * tab-separated row under sms.outbox.<id>, with the counter moved on in the same transaction.
 * Outbox reads those rows back in numeric id order. Each successful change is also reported to the
 * log sink along with who asked for it.
 */
#include "phone_line.h"

#include <charconv>

#include "database.h"
#include "status_codes.h"
#include "utf16.h"

namespace hw::host {
namespace {

// The outbox prefix is 11 characters long, which is why Outbox reads the id from substr(name, 12).
constexpr const char* kForwardKey = "phone.forward_to";
constexpr const char* kOutboxPrefix = "sms.outbox.";
constexpr const char* kOutboxNextKey = "sms.next_id";
// The longest number the network takes, in characters.
constexpr size_t kMaxNumber = 255;
// A text message is at most this many UTF-16 characters (a long message is
// split into parts by the network, never refused).
constexpr size_t kMaxSmsText = 4000;

// Converts to UTF-8 and wraps the text in double quotes for the event log.
std::string Quoted(std::u16string_view text) {
    return "\"" + Utf16ToUtf8(text) + "\"";
}

// An outbox entry is kept as one state row: "time\ttype\taddress\ttext".
std::string EncodeMessage(const proto::SmsMessage& m) {
    // The text goes last so its own tabs survive decoding, which splits only at the first three
    // tabs; the address cannot hold a tab because ValidNumber refuses control characters.
    return std::to_string(m.deviceTimeMs) + "\t" + std::to_string(m.addressType) + "\t" +
           Utf16ToUtf8(m.address) + "\t" + Utf16ToUtf8(m.text);
}

// Returns nullopt for a row with fewer than three tabs. For example, "1000\t1\t+49 171\ta\tb"
// gives time 1000, type 1, address "+49 171" and text "a\tb". A number that does not parse leaves
// its field at 0.
std::optional<proto::SmsMessage> DecodeMessage(std::uint32_t id, std::string_view row) {
    proto::SmsMessage m{id, 0, 0, {}, {}};
    size_t a = row.find('\t'), b = row.find('\t', a + 1), c = row.find('\t', b + 1);
    if (a == std::string_view::npos || b == std::string_view::npos || c == std::string_view::npos)
        return std::nullopt;
    std::from_chars(row.data(), row.data() + a, m.deviceTimeMs);
    std::from_chars(row.data() + a + 1, row.data() + b, m.addressType);
    m.address = Utf8ToUtf16(row.substr(b + 1, c - b - 1));
    m.text = Utf8ToUtf16(row.substr(c + 1));
    return m;
}

}  // namespace

// Empty names are dropped, so "A,,B," gives A and B, and an empty list gives no lines.
std::vector<std::u16string> ParseLineNames(std::string_view list) {
    std::vector<std::u16string> lines;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        if (!name.empty()) lines.push_back(Utf8ToUtf16(name));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return lines;
}

std::string ShowNumber(std::u16string_view number) {
    return number.empty() ? "withheld" : "\"" + Utf16ToUtf8(number) + "\"";
}

// Length counts UTF-16 units, and any character below a space, tab and newline included, is
// refused. An empty number passes, which SetForwarding relies on to mean cancel.
bool ValidNumber(std::u16string_view number) {
    if (number.size() > kMaxNumber) return false;
    for (char16_t ch : number)
        if (ch < u' ') return false;
    return true;
}

PhoneLine::PhoneLine(std::vector<std::u16string> lines, Database& db, LogSink log)
    : lines_(std::move(lines)), db_(db), log_(std::move(log)) {}

// Once answeredMs is set the call is Active and no longer Ringing, so a second Answer returns
// false and keeps the first time.
bool PhoneLine::Answer(std::int64_t nowMs) {
    if (!Ringing()) return false;
    call_->answeredMs = nowMs;
    return true;
}

std::optional<PhoneCall> PhoneLine::End() {
    // Moving out of an optional leaves it engaged with moved-from contents; the reset is what
    // makes Call() empty afterwards.
    std::optional<PhoneCall> ended = std::move(call_);
    call_.reset();
    return ended;
}

std::u16string PhoneLine::ForwardNumber() const {
    // A missing row reads as an empty number, meaning calls are not forwarded.
    return Utf8ToUtf16(db_.GetState(kForwardKey).value_or(""));
}

std::uint32_t PhoneLine::SetForwarding(std::uint32_t device, std::u16string_view number,
                                       std::string_view by) {
    // There is one forwarding number for the whole phone: `device` is only checked against the
    // lines and named in the log. Nothing is logged for a refused setting.
    if (device >= lines_.size() || !ValidNumber(number)) return kInvalidParameter;
    if (!db_.SetState(kForwardKey, Utf16ToUtf8(number))) return kRegistryIoFailed;
    std::string line = " on line " + std::to_string(device) + " " + Quoted(lines_[device]);
    log_("line.forward", (number.empty() ? "cancelled" : "unconditional to " + Quoted(number)) +
                             line + ", by " + std::string(by));
    return kOk;
}

std::uint32_t PhoneLine::SendSms(std::uint32_t addressType, std::u16string_view address,
                                 std::u16string_view text, std::int64_t nowMs, std::string_view by,
                                 std::uint32_t& id) {
    // Cleared first, so every failure leaves 0 in `id`.
    id = 0;
    if (address.empty() || !ValidNumber(address) || text.size() > kMaxSmsText)
        return kInvalidParameter;
    // Ids start at 1 when no counter has been stored yet.
    std::uint32_t next = 1;
    if (std::optional<std::string> saved = db_.GetState(kOutboxNextKey))
        std::from_chars(saved->data(), saved->data() + saved->size(), next);
    proto::SmsMessage message{next, nowMs, addressType, std::u16string(address),
                              std::u16string(text)};
    // The message row and the counter are written inside one transaction; a failed write returns
    // before Commit is called and before anything is logged.
    Transaction transaction(db_);
    if (!db_.SetState(kOutboxPrefix + std::to_string(next), EncodeMessage(message)) ||
        !db_.SetState(kOutboxNextKey, std::to_string(next + 1)))
        return kRegistryIoFailed;
    log_("sms.sent", "id " + std::to_string(next) + " to " + Quoted(address) + " (type " +
                         std::to_string(addressType) + "): " + Quoted(text) + ", by " +
                         std::string(by));
    if (transaction.Ok() && transaction.Commit() != SQLITE_OK) return kRegistryIoFailed;
    id = next;
    return kOk;
}

std::vector<proto::SmsMessage> PhoneLine::Outbox() const {
    std::vector<proto::SmsMessage> messages;
    // Casting the part after the prefix to an integer sorts ids numerically, so 10 follows 9
    // rather than 1. Rows that fail to decode are skipped.
    Statement rows = db_.Prepare(
        "SELECT CAST(substr(name, 12) AS INTEGER) AS id, value FROM state "
        "WHERE name LIKE 'sms.outbox.%' ORDER BY id");
    while (rows.Step() == SQLITE_ROW) {
        std::span<const std::uint8_t> value = rows.ColumnBlob(1);
        std::string row(value.begin(), value.end());
        if (auto m = DecodeMessage(std::uint32_t(rows.ColumnInt(0)), row)) messages.push_back(*m);
    }
    return messages;
}

}  // namespace hw::host

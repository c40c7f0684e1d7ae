// The SMS service: a handle per SmsOpen, and each message handed to the host,
// which keeps the device's outbox.
#include <optional>
#include <string>

#include "client/host_call.h"
#include "handle_table.h"
#include "messaging.h"
#include "windows.h"

namespace {

constexpr std::u16string_view kTextProvider = u"Microsoft Text SMS Protocol";

// The open handles, each with the mode it was opened in.
platform::HandleTable<SMS_HANDLE, DWORD>& OpenHandles() {
    static auto* handles =
        new platform::HandleTable<SMS_HANDLE, DWORD>(0x5300, 1);  // outlives static destructors
    return *handles;
}

bool IsOpenForSending(SMS_HANDLE handle) {
    std::optional<DWORD> mode = OpenHandles().Find(handle);
    return mode && (*mode & SMS_MODE_SEND);
}

// The address text up to its terminator; nullopt when it has none.
std::optional<std::u16string> AddressText(const SMS_ADDRESS& address) {
    std::u16string_view text(address.ptsAddress, SMS_MAX_ADDRESS_LENGTH);
    size_t end = text.find(u'\0');
    if (end == std::u16string_view::npos) return std::nullopt;
    return std::u16string(text.substr(0, end));
}

}  // namespace

HRESULT SmsOpen(LPCWSTR provider, DWORD mode, SMS_HANDLE* smsHandle,
                HANDLE* messageAvailableEvent) {
    if (!provider || !smsHandle) return E_INVALIDARG;
    if (provider != kTextProvider) return SMS_E_INVALIDPROTOCOL;
    // Receiving needs the event and a message store, which this device lacks.
    if (mode != SMS_MODE_SEND)
        return (mode & ~DWORD(SMS_MODE_RECEIVE | SMS_MODE_SEND)) ? E_INVALIDARG : E_NOTIMPL;
    if (messageAvailableEvent) *messageAvailableEvent = nullptr;
    *smsHandle = OpenHandles().Add(mode);
    return S_OK;
}

HRESULT SmsSendMessage(SMS_HANDLE smsHandle, const SMS_ADDRESS* smscAddress,
                       const SMS_ADDRESS* destination, const SYSTEMTIME* validityPeriod,
                       const BYTE* data, DWORD dataSize, const BYTE* providerSpecificData,
                       DWORD providerSpecificDataSize, SMS_DATA_ENCODING encoding, DWORD options,
                       SMS_MESSAGE_ID* messageId) {
    (void)validityPeriod;  // the network keeps a message as long as it likes
    if (!IsOpenForSending(smsHandle)) return SMS_E_INVALIDHANDLE;
    if (!destination || (!data && dataSize > 0)) return E_INVALIDARG;
    if (smscAddress && !AddressText(*smscAddress)) return E_INVALIDARG;
    std::optional<std::u16string> address = AddressText(*destination);
    if (!address || address->empty() || destination->smsatAddressType > SMSAT_ABBREVIATED)
        return E_INVALIDARG;
    // The text provider takes exactly its own record.
    if (!providerSpecificData || providerSpecificDataSize != sizeof(TEXT_PROVIDER_SPECIFIC_DATA))
        return SMS_E_INVALIDDATA;
    if (encoding > SMSDE_UCS2 || dataSize % 2 != 0) return SMS_E_INVALIDDATA;
    std::u16string text(dataSize / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    if (!text.empty() && text.back() == u'\0') text.pop_back();
    auto reply = platform::CallHost(hw::proto::SmsSend{DWORD(destination->smsatAddressType),
                                                       *address, text, DWORD(encoding), options});
    if (!reply) return E_FAIL;
    if (reply->status != 0) return HRESULT_FROM_WIN32(reply->status);
    if (messageId) *messageId = reply->messageId;
    return S_OK;
}

HRESULT SmsClose(SMS_HANDLE smsHandle) {
    return OpenHandles().Remove(smsHandle) ? S_OK : SMS_E_INVALIDHANDLE;
}

// The SMS service: text messages handed to the network through the text
// provider "Microsoft Text SMS Protocol". Only sending is offered.
#pragma once

#include "wintypes.h"

using SMS_HANDLE = DWORD;
using SMS_MESSAGE_ID = DWORD;

#define SMS_MSGTYPE_TEXT u"Microsoft Text SMS Protocol"

#define SMS_MODE_RECEIVE 1
#define SMS_MODE_SEND 2

#define SMS_MAX_ADDRESS_LENGTH 256

enum SMS_ADDRESS_TYPE : DWORD {
    SMSAT_UNKNOWN = 0,
    SMSAT_INTERNATIONAL = 1,
    SMSAT_NATIONAL = 2,
    SMSAT_NETWORKSPECIFIC = 3,
    SMSAT_SUBSCRIBER = 4,
    SMSAT_ALPHANUMERIC = 5,
    SMSAT_ABBREVIATED = 6,
};

struct SMS_ADDRESS {
    SMS_ADDRESS_TYPE smsatAddressType;
    WCHAR ptsAddress[SMS_MAX_ADDRESS_LENGTH];
};

enum SMS_DATA_ENCODING : DWORD {
    SMSDE_OPTIMAL = 0,
    SMSDE_GSM = 1,
    SMSDE_UCS2 = 2,
};

// The text provider's own record for a message to send: 12 bytes, all zero for
// a plain message (no options, message class 0, no replacing).
struct TEXT_PROVIDER_SPECIFIC_DATA {
    DWORD dwMessageOptions;
    DWORD psMessageClass;
    DWORD psReplaceOption;
};
static_assert(sizeof(TEXT_PROVIDER_SPECIFIC_DATA) == 12);

#define SMS_OPTION_DELIVERY_NONE 0

// The service's own failures (facility 0x200 of the HRESULTs).
#define SMS_E_INVALIDPROTOCOL (static_cast<HRESULT>(0x82000100u))
#define SMS_E_INVALIDDATA (static_cast<HRESULT>(0x82000101u))
#define SMS_E_INVALIDHANDLE (static_cast<HRESULT>(0x82000102u))

// Opens the provider for sending; the event is for receiving and may be null.
HRESULT SmsOpen(LPCWSTR provider, DWORD mode, SMS_HANDLE* smsHandle, HANDLE* messageAvailableEvent);
// Sends `data` (for the text provider: the text as UTF-16 with or without its
// terminating zero) to `destination`. No service centre or validity period is
// needed; `messageId` gets the message's id.
HRESULT SmsSendMessage(SMS_HANDLE smsHandle, const SMS_ADDRESS* smscAddress,
                       const SMS_ADDRESS* destination, const SYSTEMTIME* validityPeriod,
                       const BYTE* data, DWORD dataSize, const BYTE* providerSpecificData,
                       DWORD providerSpecificDataSize, SMS_DATA_ENCODING encoding, DWORD options,
                       SMS_MESSAGE_ID* messageId);
HRESULT SmsClose(SMS_HANDLE smsHandle);

/*
 * Screens a ringing call: the caller's number and contact-name state are read from the phone's
 * state key, the first matching rule is found, and the call is rejected with a key press and may
 * get an SMS reply. Subscribe and Unsubscribe share the caller-held notification handle: null
 * means no watch is open, so it must start out null.
 */
#include "screening.h"

#include "ids.h"
#include "number_match.h"

namespace {

constexpr const WCHAR* kPhoneState = u"System\\State\\Phone";
constexpr BYTE kVkEnd = 0x73;
// The state values are read into buffers of these sizes: a contact name that
// does not fit counts as no name.
constexpr UINT kNumberChars = 256;
constexpr UINT kNameChars = 26;

bool HasContactName() {
    WCHAR name[kNameChars];
    return SUCCEEDED(RegistryGetString(HKEY_LOCAL_MACHINE, kPhoneState, u"Incoming Caller Name",
                                       name, kNameChars)) &&
           name[0] != 0;
}

// The list modes test for a withheld number first. Otherwise an empty number would reach
// MatchesNumberList, where a "*" entry matches every number, so ScreenListed with "*" would reject
// "". A null list matches nothing, so ScreenUnlisted with no list rejects every published number.
bool RuleMatches(const ScreeningRule& rule, const IncomingCaller& caller) {
    switch (rule.mode) {
        case ScreenListed:
            return !IsWithheldNumber(caller.number) &&
                   MatchesNumberList(caller.number, rule.numbers);
        case ScreenNoName:
            return !caller.hasContactName;
        case ScreenUnlisted:
            return !IsWithheldNumber(caller.number) &&
                   !MatchesNumberList(caller.number, rule.numbers);
        case ScreenAll:
            return true;
    }
    // A mode outside 0 to 3 matches no caller.
    return false;
}

}  // namespace

void SubscribeCallerNumber(HWND hwnd, HREGNOTIFY* notify) {
    // Registering again would overwrite the held handle and leave it open.
    if (*notify) return;
    NOTIFICATIONCONDITION condition{};
    condition.ctComparisonType = REG_CT_ANYCHANGE;
    condition.dwMask = 0;
    condition.TargetValue.psz = u"";
    if (FAILED(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, kPhoneState, u"Incoming Caller Number",
                                    hwnd, WM_CALLER_NUMBER, 0, &condition, notify)))
        *notify = nullptr;
}

void UnsubscribeCallerNumber(HREGNOTIFY* notify) {
    if (!*notify) return;
    RegistryCloseNotification(*notify);
    *notify = nullptr;
}

bool IsWithheldNumber(LPCWSTR number) {
    return !number || !number[0];
}

const ScreeningRule* FindScreeningRule(const ScreeningRuleList& rules,
                                       const IncomingCaller& caller) {
    // Rules are tried in list order. With rules for slots 5 (listed, "*"), 1 and 9, the number
    // 0301234 gets slot 5.
    for (const ScreeningRule* rule = rules.head; rule; rule = rule->next)
        if (RuleMatches(*rule, caller)) return rule;
    return nullptr;
}

void PressKey(BYTE vk) {
    keybd_event(vk, 0, KEYEVENTF_SILENT, 0);
    Sleep(50);
    keybd_event(vk, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
}

void ScreenIncomingCall(const ScreeningRuleList& rules, KeyPressProc pressKey) {
    if (!rules.head) return;
    WCHAR number[kNumberChars];
    if (FAILED(RegistryGetString(HKEY_LOCAL_MACHINE, kPhoneState, u"Incoming Caller Number", number,
                                 kNumberChars)))
        return;
    const ScreeningRule* rule = FindScreeningRule(rules, IncomingCaller{number, HasContactName()});
    if (!rule) return;
    // The call is rejected first, and the reply's outcome is not checked.
    pressKey(kVkEnd);
    if (rule->smsReply && HasTaskText(rule->smsText) && !IsWithheldNumber(number))
        SendSmsReply(rule->smsText, number);
}

bool SendSmsReply(LPCWSTR text, LPCWSTR number) {
    SMS_HANDLE sms = 0;
    if (FAILED(SmsOpen(u"Microsoft Text SMS Protocol", SMS_MODE_SEND, &sms, nullptr))) return false;
    SMS_ADDRESS destination{};
    destination.smsatAddressType = SMSAT_INTERNATIONAL;
    // At most SMS_MAX_ADDRESS_LENGTH - 1 characters are copied, so the zeroed last element keeps a
    // long number terminated.
    wcsncpy(destination.ptsAddress, number, SMS_MAX_ADDRESS_LENGTH - 1);
    TEXT_PROVIDER_SPECIFIC_DATA provider{};  // no options, class 0, no replacing
    SMS_MESSAGE_ID id = 0;
    // The length is in bytes and includes the terminator: "Busy" gives (4 + 1) * 2 = 10.
    HRESULT hr =
        SmsSendMessage(sms, nullptr, &destination, nullptr, reinterpret_cast<const BYTE*>(text),
                       DWORD((wcslen(text) + 1) * 2), reinterpret_cast<const BYTE*>(&provider),
                       sizeof provider, SMSDE_OPTIMAL, 0, &id);
    SmsClose(sms);
    return SUCCEEDED(hr);
}

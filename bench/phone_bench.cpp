// Call screening's speed.
//
// Matching: one caller against a list of 200 patterns of every form that it
// matches none of, so the whole list is walked; the time of one list match.
//
// Rejecting: a window of this process watches the caller's number as the
// program does and runs the screening step with one "reject every call" rule.
// From the moment the call is handed to the host until the screening step has
// pressed and released the End key (the step itself waits 50 ms between the
// two), at clock rate 1; and the part of it until the window got its message.
//
//   phone_bench [CALLS]      (100 when not given)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_device.h"
#include "bench_stats.h"
#include "client/host_call.h"
#include "ids.h"
#include "number_match.h"
#include "screening.h"
#include "windows.h"

namespace {

using hw::bench::MonotonicNs;

std::u16string PatternList(int count) {
    const char16_t* forms[] = {u"55512%d", u"0049%d*", u"*%d77*", u"17%d*99", u"*88%d"};
    std::u16string list;
    for (int i = 0; i < count; ++i) {
        std::u16string form = forms[i % 5];
        std::string n = std::to_string(100 + i);
        size_t at = form.find(u"%d");
        form.replace(at, 2, std::u16string(n.begin(), n.end()));
        if (!list.empty()) list += u',';
        list += form;
    }
    return list;
}

void BenchMatching() {
    std::u16string list = PatternList(200);
    const char16_t* caller = u"+49 (0)171 5550000";
    std::vector<double> perMatchUs;
    int matched = 0;
    for (int round = 0; round < 200; ++round) {
        constexpr int kBatch = 50;
        std::int64_t start = MonotonicNs();
        for (int i = 0; i < kBatch; ++i) matched += MatchesNumberList(caller, list.c_str());
        perMatchUs.push_back(double(MonotonicNs() - start) / 1000.0 / kBatch);
    }
    if (matched != 0) hw::bench::Fail("the caller matched a pattern it should not");
    std::printf("Caller against 200 patterns: median %.3f us, max %.3f us\n",
                hw::bench::Median(perMatchUs), hw::bench::Max(perMatchUs));
    hw::bench::Result("screen_match_200_median_us", hw::bench::Median(perMatchUs), "us");
}

ScreeningRuleList g_rules;
// The first screening step of a call stamps when it got its message and when it
// was done; the number's removal at the end of the call runs the step again.
std::int64_t g_messageAt = 0, g_screenedAt = 0;
int g_screenings = 0;

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_CALLER_NUMBER) return DefWindowProcW(hwnd, msg, wParam, lParam);
    bool first = g_messageAt == 0;
    if (first) g_messageAt = MonotonicNs();
    ScreenIncomingCall(g_rules);
    if (first) g_screenedAt = MonotonicNs();
    ++g_screenings;
    return 1;
}

void PumpUntilScreenings(int count) {
    std::int64_t deadline = MonotonicNs() + 5'000'000'000;
    while (g_screenings < count) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        if (g_screenings >= count) break;
        if (MonotonicNs() > deadline) hw::bench::Fail("the screening step did not run in 5 s");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void BenchRejecting(int calls) {
    hw::bench::BenchDevice device;
    device.StartHost();
    WNDCLASSW wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = u"Hushwarden";
    RegisterClassW(&wc);
    HWND main = CreateWindowExW(0, u"Hushwarden", u"Hushwarden", 0, 0, 0, 0, 0, nullptr, nullptr,
                                nullptr, nullptr);
    HREGNOTIFY notify = nullptr;
    SubscribeCallerNumber(main, &notify);
    if (!main || !notify) hw::bench::Fail("cannot watch the caller's number");
    TaskRecord task{};
    task.kind = 14;
    task.extra = 3;  // reject every call, no reply
    AddScreeningRule(g_rules, 0, task);

    std::vector<double> toMessage, toRejected;
    for (int i = 0; i < calls; ++i) {
        g_messageAt = g_screenedAt = 0;
        std::int64_t start = MonotonicNs();
        auto reply = platform::CallHost(hw::proto::CallIncoming{u"+49 171 5551234", u""});
        if (!reply || reply->status != 0) hw::bench::Fail("the call did not come in");
        // The call's number, then its removal when the call is rejected.
        PumpUntilScreenings(g_screenings + 2);
        auto state = platform::CallHost(hw::proto::CallState{});
        if (!state || state->state != hw::proto::kCallNone)
            hw::bench::Fail("the call still rings after the screening step");
        toMessage.push_back(double(g_messageAt - start) / 1e6);
        toRejected.push_back(double(g_screenedAt - start) / 1e6);
    }
    std::printf("Incoming call -> caller message: median %.3f ms, p90 %.3f ms, max %.3f ms\n",
                hw::bench::Median(toMessage), hw::bench::Quantile(toMessage, 0.9),
                hw::bench::Max(toMessage));
    std::printf(
        "Incoming call -> rejected, key released (includes the 50 ms press): median %.3f "
        "ms, p90 %.3f ms, max %.3f ms\n",
        hw::bench::Median(toRejected), hw::bench::Quantile(toRejected, 0.9),
        hw::bench::Max(toRejected));
    hw::bench::Result("call_to_caller_message_median_ms", hw::bench::Median(toMessage), "ms");
    hw::bench::Result("call_to_rejected_median_ms", hw::bench::Median(toRejected), "ms");
    UnsubscribeCallerNumber(&notify);
    ClearScreeningRules(g_rules);
    DestroyWindow(main);
}

}  // namespace

int main(int argc, char** argv) {
    int calls = argc > 1 ? std::atoi(argv[1]) : 100;
    if (calls <= 0) {
        std::fprintf(stderr, "usage: %s [CALLS]\n", argv[0]);
        return 2;
    }
    BenchMatching();
    BenchRejecting(calls);
    return 0;
}

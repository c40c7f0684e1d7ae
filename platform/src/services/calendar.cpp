// The calendar's object model: the application, its calendar folder, the items
// collection, appointments, recurrence patterns and their exceptions, over the
// host's calendar requests. The folder asks the host for every appointment at
// once when its items are fetched; a collection then answers from that
// snapshot, and only a recurrence's GetOccurrence asks the host again, unless
// the items were fetched with their occurrences of the day it asks about.
#include "calendar.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "calendar_pick.h"
#include "client/host_call.h"
#include "services/calendar_objects.h"

namespace platform {
namespace {

using Item = hw::proto::CalendarItem;

// One appointment of a snapshot and, when the items were fetched for a day,
// its occurrences of that day.
struct Series {
    Item item;
    std::int64_t dayMs = 0;
    std::optional<std::vector<hw::proto::CalendarInstance>> day;
};
using ItemPtr = std::shared_ptr<const Series>;

constexpr HRESULT kBadIndex = static_cast<HRESULT>(0x8002000Bu);  // DISP_E_BADINDEX
constexpr double kUnixEpochDate = 25569.0;                        // 1970-01-01 as a DATE
constexpr double kMsPerDay = 86'400'000.0;
constexpr std::int64_t kDayMs = 86'400'000;

// The local midnight that begins the day of `ms`.
std::int64_t FloorDay(std::int64_t ms) {
    return ms - ((ms % kDayMs) + kDayMs) % kDayMs;
}

// Reference counting and the interface lookup every object shares. An object
// is made by Make and deletes itself when the last reference goes, as COM's
// rules have it: whoever holds a pointer holds one reference.
template <class Interface, const IID& kIid>
class Object : public Interface {
public:
    template <class Self, class... Args>
    static Self* Make(Args&&... args) {
        return std::make_unique<Self>(std::forward<Args>(args)...).release();
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kIid) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // These objects carry no type information: programs on the device call
    // their methods directly, never through late binding.
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return kBadIndex;
    }
    HRESULT GetIDsOfNames(REFIID, WCHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    virtual ~Object() = default;

private:
    std::atomic<ULONG> references_{1};
};

// One appointment: a series as the calendar holds it, or one occurrence of it
// (from GetOccurrence or an exception), which keeps its series for its pattern.
class Appointment final : public Object<ICalendarAppointment, IID_ICalendarAppointment> {
public:
    Appointment(ItemPtr series, std::u16string subject, std::int64_t startMs, std::int64_t endMs)
        : series_(std::move(series)),
          subject_(std::move(subject)),
          startMs_(startMs),
          endMs_(endMs) {}

    HRESULT GetRecurrencePattern(ICalendarRecurrence** pattern) override;
    HRESULT get_IsRecurring(VARIANT_BOOL* recurring) override {
        if (!recurring) return E_POINTER;
        *recurring = series_->item.recurring ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT get_Subject(BSTR* subject) override {
        if (!subject) return E_POINTER;
        *subject = SysAllocString(subject_.c_str());
        return *subject ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT get_Start(DATE* start) override {
        if (!start) return E_POINTER;
        *start = LocalMsToDate(startMs_);
        return S_OK;
    }
    HRESULT get_End(DATE* end) override {
        if (!end) return E_POINTER;
        *end = LocalMsToDate(endMs_);
        return S_OK;
    }

private:
    ItemPtr series_;
    std::u16string subject_;
    std::int64_t startMs_;
    std::int64_t endMs_;
};

class Exception final : public Object<ICalendarException, IID_ICalendarException> {
public:
    Exception(ItemPtr series, size_t index) : series_(std::move(series)), index_(index) {}

    HRESULT get_AppointmentItem(ICalendarAppointment** appointment) override {
        if (!appointment) return E_POINTER;
        *appointment = nullptr;
        const hw::proto::CalendarException& e = series_->item.exceptions[index_];
        // A deleted occurrence has no appointment left to show.
        if (e.deleted) return E_FAIL;
        *appointment = Make<Appointment>(series_, e.subject, e.startMs, e.endMs);
        return S_OK;
    }

private:
    ItemPtr series_;
    size_t index_;
};

class Exceptions final : public Object<ICalendarExceptions, IID_ICalendarExceptions> {
public:
    explicit Exceptions(ItemPtr series) : series_(std::move(series)) {}

    HRESULT get_Count(int* count) override {
        if (!count) return E_POINTER;
        *count = int(series_->item.exceptions.size());
        return S_OK;
    }
    HRESULT Item(int index, ICalendarException** exception) override {
        if (!exception) return E_POINTER;
        *exception = nullptr;
        if (index < 1 || size_t(index) > series_->item.exceptions.size()) return E_INVALIDARG;
        *exception = Make<Exception>(series_, size_t(index - 1));
        return S_OK;
    }

private:
    ItemPtr series_;
};

class Recurrence final : public Object<ICalendarRecurrence, IID_ICalendarRecurrence> {
public:
    explicit Recurrence(ItemPtr series) : series_(std::move(series)) {}

    HRESULT get_Exceptions(ICalendarExceptions** exceptions) override {
        if (!exceptions) return E_POINTER;
        *exceptions = Make<Exceptions>(series_);
        return S_OK;
    }
    HRESULT GetOccurrence(DATE start, ICalendarAppointment** occurrence) override {
        if (!occurrence) return E_POINTER;
        *occurrence = nullptr;
        if (!std::isfinite(start)) return E_INVALIDARG;
        std::int64_t startMs = DateToLocalMs(start);
        // The day's occurrences came with the items: the same choice the host
        // makes, from the same occurrences.
        if (series_->day && FloorDay(hw::proto::FloorToMinute(startMs)) == series_->dayMs) {
            const hw::proto::CalendarInstance* found =
                hw::proto::PickInstance(*series_->day, startMs);
            if (!found) return E_FAIL;
            *occurrence = Make<Appointment>(series_, found->subject, found->startMs, found->endMs);
            return S_OK;
        }
        auto reply = CallHost(hw::proto::CalendarOccurrence{series_->item.uid, startMs});
        if (!reply || reply->status != 0) return E_FAIL;
        *occurrence = Make<Appointment>(series_, reply->subject, reply->startMs, reply->endMs);
        return S_OK;
    }

private:
    ItemPtr series_;
};

HRESULT Appointment::GetRecurrencePattern(ICalendarRecurrence** pattern) {
    if (!pattern) return E_POINTER;
    *pattern = Make<Recurrence>(series_);
    return S_OK;
}

class Items final : public Object<ICalendarItems, IID_ICalendarItems> {
public:
    explicit Items(std::vector<ItemPtr> items) : items_(std::move(items)) {}

    HRESULT get_Count(int* count) override {
        if (!count) return E_POINTER;
        *count = int(items_.size());
        return S_OK;
    }
    HRESULT Item(int index, IDispatch** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        if (index < 1 || size_t(index) > items_.size()) return E_INVALIDARG;
        const ItemPtr& series = items_[size_t(index - 1)];
        *item = Make<Appointment>(series, series->item.subject, series->item.startMs,
                                  series->item.endMs);
        return S_OK;
    }

private:
    std::vector<ItemPtr> items_;
};

// The occurrences of every recurring appointment on the local day beginning
// at `dayMs`, by UID, page by page; nothing when the host cannot answer.
std::optional<std::unordered_map<std::string, std::vector<hw::proto::CalendarInstance>>> FetchDay(
    std::int64_t dayMs) {
    std::unordered_map<std::string, std::vector<hw::proto::CalendarInstance>> day;
    std::uint32_t from = 0;
    for (;;) {
        auto reply = CallHost(hw::proto::CalendarDayInstances{dayMs, from});
        if (!reply || reply->status != 0) return std::nullopt;
        for (hw::proto::CalendarSeriesDay& series : reply->series)
            day.emplace(std::move(series.uid), std::move(series.instances));
        // A page that does not move on would be asked for again and again.
        if (!reply->more || reply->next <= from) return day;
        from = reply->next;
    }
}

class Folder final : public Object<ICalendarFolder, IID_ICalendarFolder> {
public:
    HRESULT get_Items(ICalendarItems** items) override { return Fetch(nullptr, items); }

    HRESULT GetItemsOfDay(DATE day, ICalendarItems** items) override {
        if (!items) return E_POINTER;
        *items = nullptr;
        if (!std::isfinite(day)) return E_INVALIDARG;
        std::int64_t dayMs = FloorDay(DateToLocalMs(day));
        return Fetch(&dayMs, items);
    }

private:
    // The snapshot of the appointments; with `dayMs`, every series carries its
    // occurrences of that day. A series the day's answer does not know (the
    // calendar changed between the two requests, or the host could not answer
    // for the day) asks the host itself later.
    HRESULT Fetch(const std::int64_t* dayMs, ICalendarItems** items) {
        if (!items) return E_POINTER;
        *items = nullptr;
        auto reply = CallHost(hw::proto::CalendarList{});
        if (!reply || reply->status != 0) return E_FAIL;
        bool anyRecurring = std::any_of(reply->items.begin(), reply->items.end(),
                                        [](const Item& item) { return item.recurring; });
        std::optional<std::unordered_map<std::string, std::vector<hw::proto::CalendarInstance>>>
            day;
        // Without the day's answer every series asks on its own, as for get_Items.
        if (dayMs && anyRecurring) day = FetchDay(*dayMs);
        std::vector<ItemPtr> snapshot;
        snapshot.reserve(reply->items.size());
        for (Item& item : reply->items) {
            Series series{std::move(item), dayMs ? *dayMs : 0, std::nullopt};
            if (day && series.item.recurring) {
                auto found = day->find(series.item.uid);
                if (found != day->end()) series.day = found->second;
            }
            snapshot.push_back(std::make_shared<const Series>(std::move(series)));
        }
        *items = Make<Items>(std::move(snapshot));
        return S_OK;
    }
};

class App final : public Object<ICalendarApp, IID_ICalendarApp> {
public:
    HRESULT Logon(LONG) override {
        loggedOn_ = true;
        return S_OK;
    }
    HRESULT Logoff() override {
        if (!loggedOn_) return E_FAIL;
        loggedOn_ = false;
        return S_OK;
    }
    HRESULT GetDefaultFolder(int folder, ICalendarFolder** result) override {
        if (!result) return E_POINTER;
        *result = nullptr;
        if (!loggedOn_) return E_FAIL;
        // The device keeps a calendar only: contacts, tasks and the rest are not there.
        if (folder != olFolderCalendar) return E_INVALIDARG;
        *result = Make<Folder>();
        return S_OK;
    }

private:
    bool loggedOn_ = false;
};

}  // namespace

HRESULT CreateCalendarApp(REFIID iid, void** object) {
    App* app = App::Make<App>();
    HRESULT result = app->QueryInterface(iid, object);
    app->Release();
    return result;
}

DATE LocalMsToDate(std::int64_t localMs) {
    return double(localMs) / kMsPerDay + kUnixEpochDate;
}

std::int64_t DateToLocalMs(DATE date) {
    return std::llround((date - kUnixEpochDate) * kMsPerDay);
}

}  // namespace platform

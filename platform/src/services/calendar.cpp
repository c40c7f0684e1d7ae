// The calendar's object model: the application, its calendar folder, the items
// collection, appointments, recurrence patterns and their exceptions, over the
// host's calendar requests. The folder asks the host for every appointment at
// once when its items are fetched; a collection then answers from that
// snapshot, and only a recurrence's GetOccurrence asks the host again.
#include "calendar.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <string>

#include "client/host_call.h"
#include "services/calendar_objects.h"

namespace platform {
namespace {

using Item = hw::proto::CalendarItem;
using ItemPtr = std::shared_ptr<const Item>;

constexpr HRESULT kBadIndex = static_cast<HRESULT>(0x8002000Bu);  // DISP_E_BADINDEX
constexpr double kUnixEpochDate = 25569.0;                        // 1970-01-01 as a DATE
constexpr double kMsPerDay = 86'400'000.0;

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
        *recurring = series_->recurring ? VARIANT_TRUE : VARIANT_FALSE;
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
        const hw::proto::CalendarException& e = series_->exceptions[index_];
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
        *count = int(series_->exceptions.size());
        return S_OK;
    }
    HRESULT Item(int index, ICalendarException** exception) override {
        if (!exception) return E_POINTER;
        *exception = nullptr;
        if (index < 1 || size_t(index) > series_->exceptions.size()) return E_INVALIDARG;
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
        auto reply = CallHost(hw::proto::CalendarOccurrence{series_->uid, DateToLocalMs(start)});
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
        *item = Make<Appointment>(series, series->subject, series->startMs, series->endMs);
        return S_OK;
    }

private:
    std::vector<ItemPtr> items_;
};

class Folder final : public Object<ICalendarFolder, IID_ICalendarFolder> {
public:
    HRESULT get_Items(ICalendarItems** items) override {
        if (!items) return E_POINTER;
        *items = nullptr;
        auto reply = CallHost(hw::proto::CalendarList{});
        if (!reply || reply->status != 0) return E_FAIL;
        std::vector<ItemPtr> snapshot;
        snapshot.reserve(reply->items.size());
        for (Item& item : reply->items)
            snapshot.push_back(std::make_shared<const Item>(std::move(item)));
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

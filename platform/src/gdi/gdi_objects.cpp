#include "gdi_objects.h"

#include <mutex>
#include <unordered_set>

#include "handle_table.h"

namespace platform::gdi {
namespace {

// Handles are numbers that never come back after a delete, spaced so that they
// cannot be mistaken for small integers (system colour indexes, atoms).
constexpr std::uintptr_t kFirstHandle = 0x10000;
constexpr std::uintptr_t kHandleStep = 0x10;
constexpr int kStockCount = 18;

struct Table {
    HandleTable<HGDIOBJ, GdiObject> objects{kFirstHandle, kHandleStep};
    HGDIOBJ stock[kStockCount] = {};  // set once, before anyone sees the table
    std::mutex mutex;                 // guards `permanent`
    std::unordered_set<std::uintptr_t> permanent;

    HGDIOBJ Add(GdiObject object) { return objects.Add(std::move(object)); }
};

FontObject StockFont(LONG height, LONG weight) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    const char16_t name[] = u"DejaVu Sans";
    std::copy(std::begin(name), std::end(name), lf.lfFaceName);
    return FontObject{lf, nullptr, FontKey{weight >= FW_SEMIBOLD, int(-height), 0}};
}

// Made on first use, with the stock objects first.
Table& Objects() {
    static Table table;
    static std::once_flag once;
    std::call_once(once, [] {
        Table& t = table;
        t.stock[WHITE_BRUSH] = t.Add(BrushObject{RGB(255, 255, 255), false});
        t.stock[LTGRAY_BRUSH] = t.Add(BrushObject{RGB(192, 192, 192), false});
        t.stock[GRAY_BRUSH] = t.Add(BrushObject{RGB(128, 128, 128), false});
        t.stock[DKGRAY_BRUSH] = t.Add(BrushObject{RGB(64, 64, 64), false});
        t.stock[BLACK_BRUSH] = t.Add(BrushObject{RGB(0, 0, 0), false});
        t.stock[NULL_BRUSH] = t.Add(BrushObject{0, true});
        t.stock[WHITE_PEN] = t.Add(PenObject{PS_SOLID, 1, RGB(255, 255, 255)});
        t.stock[BLACK_PEN] = t.Add(PenObject{PS_SOLID, 1, RGB(0, 0, 0)});
        t.stock[NULL_PEN] = t.Add(PenObject{PS_NULL, 1, 0});
        // The dialog font: bold, as the phone's dialogs and captions show it.
        t.stock[SYSTEM_FONT] = t.Add(StockFont(-12, FW_BOLD));
        // The font controls use unless told otherwise.
        t.stock[DEFAULT_GUI_FONT] = t.Add(StockFont(-12, FW_NORMAL));
    });
    return table;
}

bool IsStock(Table& t, HGDIOBJ handle) {
    if (t.permanent.contains(reinterpret_cast<std::uintptr_t>(handle))) return true;
    for (HGDIOBJ s : t.stock)
        if (s && s == handle) return true;
    return false;
}

}  // namespace

HGDIOBJ AddObject(GdiObject object) {
    return Objects().Add(std::move(object));
}

HGDIOBJ AddPermanentObject(GdiObject object) {
    Table& t = Objects();
    HGDIOBJ handle = t.Add(std::move(object));
    std::lock_guard lock(t.mutex);
    t.permanent.insert(reinterpret_cast<std::uintptr_t>(handle));
    return handle;
}

HBITMAP AddBitmapObject(std::shared_ptr<Surface> surface, int bitsPerPixel) {
    return static_cast<HBITMAP>(AddObject(BitmapObject{std::move(surface), bitsPerPixel}));
}

std::optional<GdiObject> FindObject(HGDIOBJ handle) {
    return Objects().objects.Find(handle);
}

bool RemoveObject(HGDIOBJ handle) {
    Table& t = Objects();
    {
        std::lock_guard lock(t.mutex);
        if (IsStock(t, handle)) return true;
    }
    return t.objects.Remove(handle);
}

HGDIOBJ StockObjectHandle(int index) {
    Table& t = Objects();
    if (index < 0 || index >= kStockCount) return nullptr;
    return t.stock[index];
}

}  // namespace platform::gdi

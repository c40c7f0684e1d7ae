// The system colours, their brushes, and the screen's metrics.
#include <array>
#include <mutex>

#include "device_env.h"
#include "gdi_objects.h"

using namespace platform::gdi;

namespace {

// The phone's scheme: white windows, black text, blue-grey buttons and a
// strong blue selection, as on a Windows Mobile home screen.
constexpr std::array<COLORREF, COLOR_INFOBK + 1> kColors = {
    RGB(200, 208, 224),  // COLOR_SCROLLBAR
    RGB(0, 51, 153),     // COLOR_BACKGROUND
    RGB(0, 51, 153),     // COLOR_ACTIVECAPTION
    RGB(132, 146, 181),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(132, 146, 181),  // COLOR_ACTIVEBORDER
    RGB(200, 208, 224),  // COLOR_INACTIVEBORDER
    RGB(255, 255, 255),  // COLOR_APPWORKSPACE
    RGB(49, 105, 198),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(214, 223, 247),  // COLOR_BTNFACE
    RGB(132, 146, 181),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(224, 224, 224),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(66, 73, 99),     // COLOR_3DDKSHADOW
    RGB(239, 243, 255),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
};

}  // namespace

DWORD GetSysColor(int index) {
    if (index < 0 || index >= int(kColors.size())) return 0;
    return kColors[std::size_t(index)];
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= int(kColors.size())) return nullptr;
    static std::once_flag once;
    static std::array<HGDIOBJ, kColors.size()> brushes{};
    std::call_once(once, [] {
        for (std::size_t i = 0; i < kColors.size(); ++i)
            brushes[i] = AddPermanentObject(BrushObject{kColors[i], false});
    });
    return static_cast<HBRUSH>(brushes[std::size_t(index)]);
}

int GetSystemMetrics(int index) {
    const platform::DeviceEnv* device = platform::Device();
    hw::DeviceConfig fallback;
    const hw::DeviceConfig& config = device ? device->config : fallback;
    switch (index) {
        case SM_CXSCREEN:
            return config.screenWidth;
        case SM_CYSCREEN:
            return config.screenHeight;
    }
    return 0;
}

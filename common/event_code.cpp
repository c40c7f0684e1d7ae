/*
 * Writes an event code as unsigned decimal text and returns its length.
 */
#include "event_code.h"

int FormatEventCode(EventCode code, WCHAR* text) {
    return wsprintfW(text, u"%lu", code);
}

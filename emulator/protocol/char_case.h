// Case mapping of the device's 16-bit characters: ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic. The platform's towlower and towupper and the
// host's matching of device file names both use it, so a program and the host
// agree on which names are the same.
#pragma once

namespace hw {

// The lower-case (upper-case) form of a character, or the character itself
// when it has none in the covered blocks.
char16_t LowerChar(char16_t c);
char16_t UpperChar(char16_t c);

}  // namespace hw

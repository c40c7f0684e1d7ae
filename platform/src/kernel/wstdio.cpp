// Wide-character text streams over device files: _wfopen, fgetws and fputws
// on top of glibc's FILE, which programs still fclose and feof themselves.
//
// What a stream needs beyond the FILE (its encoding, text or binary mode, a
// character held back by the reader) lives in a small table keyed by the
// FILE*. glibc's fclose cannot tell us when an entry goes stale, so an entry
// also records which open file it describes and is replaced when the FILE* now
// stands for another file (and always when _wfopen hands out that address).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "device_paths.h"
#include "kernel.h"
#include "utf.h"
#include "wstring.h"

namespace {

enum class Encoding { Undecided, Utf8, Utf16le };

struct StreamState {
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    bool text = true;          // CR LF <-> LF
    bool utf16Output = false;  // streams from _wfopen write UTF-16LE
    Encoding input = Encoding::Undecided;
    std::u16string held;  // code units read ahead but not yet returned
};

struct FileIdentity {
    int fd;
    dev_t dev;
    ino_t ino;
};

std::optional<FileIdentity> Identify(FILE* stream) {
    int fd = ::fileno(stream);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return std::nullopt;
    return FileIdentity{fd, st.st_dev, st.st_ino};
}

class StreamTable {
public:
    // The state of `stream`, fresh when it was unknown or described a file
    // that has since been closed. Call with the table locked.
    StreamState& Get(FILE* stream) {
        std::optional<FileIdentity> id = Identify(stream);
        auto it = states_.find(stream);
        if (it != states_.end() && id && it->second.fd == id->fd && it->second.dev == id->dev &&
            it->second.ino == id->ino)
            return it->second;
        StreamState& state = states_[stream];
        state = StreamState{};
        if (id) {
            state.fd = id->fd;
            state.dev = id->dev;
            state.ino = id->ino;
        }
        return state;
    }

    std::mutex lock;

private:
    std::unordered_map<FILE*, StreamState> states_;
};

StreamTable& Streams() {
    static StreamTable* table = new StreamTable;  // still usable by late static destructors
    return *table;
}

struct Mode {
    int openFlags = 0;
    const char* fdopenMode = nullptr;
    bool text = true;
    bool create = false;
};

std::optional<Mode> ParseMode(std::u16string_view mode) {
    if (mode.empty()) return std::nullopt;
    Mode m;
    bool plus = false;
    for (char16_t c : mode.substr(1)) {
        if (c == u'+') {
            plus = true;
        } else if (c == u'b') {
            m.text = false;
        } else if (c != u't') {
            return std::nullopt;
        }
    }
    switch (mode[0]) {
        case u'r':
            m.openFlags = plus ? O_RDWR : O_RDONLY;
            m.fdopenMode = plus ? "r+" : "r";
            break;
        case u'w':
            m.openFlags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
            m.fdopenMode = plus ? "w+" : "w";
            m.create = true;
            break;
        case u'a':
            m.openFlags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
            m.fdopenMode = plus ? "a+" : "a";
            m.create = true;
            break;
        default:
            return std::nullopt;
    }
    return m;
}

// Reads one code unit in the stream's encoding; nullopt at end of file.
std::optional<char16_t> ReadRawUnit(FILE* stream, StreamState& state) {
    if (!state.held.empty()) {
        char16_t unit = state.held.front();
        state.held.erase(0, 1);
        return unit;
    }
    if (state.input == Encoding::Utf16le) {
        int lo = std::getc(stream);
        if (lo == EOF) return std::nullopt;
        int hi = std::getc(stream);
        if (hi == EOF) return u'\uFFFD';  // an odd byte at the end
        return char16_t(lo | (hi << 8));
    }
    int lead = std::getc(stream);
    if (lead == EOF) return std::nullopt;
    std::string bytes(1, char(lead));
    int extra = lead < 0x80         ? 0
                : (lead >> 5) == 6  ? 1
                : (lead >> 4) == 14 ? 2
                : (lead >> 3) == 30 ? 3
                                    : 0;
    for (int i = 0; i < extra; ++i) {
        int next = std::getc(stream);
        if (next == EOF) break;
        if ((next & 0xC0) != 0x80) {  // not a continuation: it starts the next character
            std::ungetc(next, stream);
            break;
        }
        bytes += char(next);
    }
    std::u16string units = platform::ToUtf16(bytes);
    // A character outside the BMP is two units; the second waits for the next call.
    state.held.append(units, 1);
    return units.front();
}

// Settles the encoding on the first read from the start of a file by its
// byte-order mark; streams read from elsewhere are taken as UTF-8.
void DecideEncoding(FILE* stream, StreamState& state) {
    if (state.input != Encoding::Undecided) return;
    state.input = Encoding::Utf8;
    if (std::ftell(stream) != 0) return;
    unsigned char bom[3] = {};
    size_t n = std::fread(bom, 1, 3, stream);
    size_t skip = 0;
    if (n >= 2 && bom[0] == 0xFF && bom[1] == 0xFE) {
        state.input = Encoding::Utf16le;
        skip = 2;
    } else if (n == 3 && bom[0] == 0xEF && bom[1] == 0xBB && bom[2] == 0xBF) {
        skip = 3;
    }
    std::clearerr(stream);
    std::fseek(stream, long(skip), SEEK_SET);
}

std::optional<char16_t> ReadUnit(FILE* stream, StreamState& state) {
    std::optional<char16_t> unit = ReadRawUnit(stream, state);
    if (!unit || *unit != u'\r' || !state.text) return unit;
    std::optional<char16_t> next = ReadRawUnit(stream, state);
    if (next && *next == u'\n') return u'\n';
    if (next) state.held.insert(state.held.begin(), *next);  // a lone CR stays
    return unit;
}

bool WriteBytes(FILE* stream, const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

}  // namespace

FILE* _wfopen(const WCHAR* name, const WCHAR* mode) {
    if (!name || !mode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        errno = EINVAL;
        return nullptr;
    }
    std::optional<Mode> m = ParseMode(platform::View(mode));
    if (!m) {
        SetLastError(ERROR_INVALID_PARAMETER);
        errno = EINVAL;
        return nullptr;
    }
    DWORD error = 0;
    auto host = platform::ResolveDevicePath(
        platform::View(name), m->create ? platform::PathUse::Create : platform::PathUse::Existing,
        error);
    if (!host) {
        SetLastError(error);
        errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT : EINVAL;
        return nullptr;
    }
    struct stat st {};
    // The read-only attribute holds even for a superuser-run device.
    if ((m->openFlags & (O_WRONLY | O_RDWR)) && ::lstat(host->c_str(), &st) == 0 &&
        S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) {
        SetLastError(ERROR_ACCESS_DENIED);
        errno = EACCES;
        return nullptr;
    }
    int fd = ::open(host->c_str(), m->openFlags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
        errno = EISDIR;
    }
    if (fd < 0) {
        SetLastError(platform::ErrorFromErrno(errno));
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* stream = ::fdopen(fd, m->fdopenMode);
    if (!stream) {
        SetLastError(platform::ErrorFromErrno(errno));
        ::close(fd);
        return nullptr;
    }
    StreamTable& streams = Streams();
    std::lock_guard lock(streams.lock);
    StreamState& state = streams.Get(stream);
    state = StreamState{};
    state.fd = fd;
    state.dev = st.st_dev;
    state.ino = st.st_ino;
    state.text = m->text;
    state.utf16Output = true;
    return stream;
}

WCHAR* fgetws(WCHAR* buffer, int count, FILE* stream) {
    if (!buffer || count <= 0 || !stream) {
        errno = EINVAL;
        return nullptr;
    }
    StreamTable& streams = Streams();
    std::lock_guard lock(streams.lock);
    StreamState& state = streams.Get(stream);
    DecideEncoding(stream, state);
    int n = 0;
    while (n < count - 1) {
        std::optional<char16_t> unit = ReadUnit(stream, state);
        if (!unit) break;
        buffer[n++] = *unit;
        if (*unit == u'\n') break;
    }
    buffer[n] = 0;
    if (n == 0 && count > 1) return nullptr;  // end of file (or an error) with nothing read
    return buffer;
}

int fputws(const WCHAR* text, FILE* stream) {
    if (!text || !stream) {
        errno = EINVAL;
        return EOF;
    }
    StreamTable& streams = Streams();
    std::lock_guard lock(streams.lock);
    StreamState& state = streams.Get(stream);
    std::u16string units;
    for (const WCHAR* p = text; *p; ++p) {
        if (*p == u'\n' && state.text) units += u'\r';
        units += *p;
    }
    std::string bytes;
    if (state.utf16Output) {
        // A new file starts with the byte-order mark, so that it reads back as UTF-16LE.
        struct stat st {};
        if (std::ftell(stream) == 0 && ::fstat(::fileno(stream), &st) == 0 && st.st_size == 0)
            bytes = "\xFF\xFE";
        for (char16_t u : units) {
            bytes += char(u & 0xFF);
            bytes += char(u >> 8);
        }
    } else {
        // Consoles and files the program opened through the C library get UTF-8.
        bytes = platform::ToUtf8(units);
    }
    return WriteBytes(stream, bytes) ? 0 : EOF;
}

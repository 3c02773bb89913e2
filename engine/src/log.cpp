/*
 * Formats printf-style text and delivers it to two separate destinations. log(), logWithPrefix()
 * and logLine() pass through emit() to the installed sink, or to stderr when there is none.
 * FileLog appends time-stamped lines to the file that start() opened and does not go through the
 * sink. Each destination has its own mutex, which guards its function-local statics.
 */
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "engine/clock.h"
#include "engine/file_utils.h"

namespace engine {

namespace {

// Built on first use, so logging already works from the static initialisers of other source files.
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

void emit(std::string line) {
    // One line per call: drop one trailing line break, the sink adds its own.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    // Held while the sink runs, so lines from different threads do not mix and setLogSink() waits
    // for a call in progress. The mutex is not recursive: a sink must not call log() or
    // setLogSink() itself.
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink& sink = currentSink();
    if (sink) {
        // A throwing sink must not unwind into the caller (which may be a C
        // callback or a worker thread).
        try {
            sink(line);
        } catch (...) {
        }
        return;
    }
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

// Tries a stack buffer first and formats a second time only when the text does not fit. A null
// format or a formatting error gives an empty string.
std::string formatStringV(const char* format, va_list args) {
    if (format == nullptr) return std::string();
    va_list copy;
    // The first vsnprintf uses up the list it is given, so it gets a copy and args stays fresh for
    // the second pass.
    va_copy(copy, args);
    char small[512];
    int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) return std::string();
    // The count leaves out the terminating NUL: 511 characters still fit in the 512 bytes, 512 do
    // not.
    if (static_cast<size_t>(needed) < sizeof small) return std::string(small, static_cast<size_t>(needed));
    // One byte more than the text, for the NUL that vsnprintf writes; the resize below cuts it
    // off.
    std::string text(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(needed));
    return text;
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatStringV(format, args);
    va_end(args);
    return text;
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatStringV(format, args);
    va_end(args);
    emit(std::move(text));
}

void logWithPrefix(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = kLogPrefix + formatStringV(format, args);
    va_end(args);
    emit(std::move(text));
}

// No formatting takes place, so percent signs in the text come out as they are.
void logLine(const std::string& text) { emit(text); }

// Returns the sink that was in place, so the caller can put it back later. An empty sink sends
// lines to stderr again.
LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace engine

// --- FileLog -----------------------------------------------------------------

namespace engine {

std::mutex& FileLog::mutex() {
    static std::mutex m;
    return m;
}

// Handed out by reference so that start() and stop() can assign it; callers hold mutex() while
// they use it.
std::FILE*& FileLog::file() {
    static std::FILE* f = nullptr;
    return f;
}

std::string& FileLog::path() {
    static std::string p;
    return p;
}

bool FileLog::start(const std::string& folder, const std::string& fileName) {
    std::lock_guard<std::mutex> lock(mutex());
    // A running log is closed before the arguments are checked, so a failed start leaves no log
    // running and an empty path.
    if (file() != nullptr) {
        std::fclose(file());
        file() = nullptr;
    }
    path().clear();
    // The file name must name a file inside the folder, not a path elsewhere.
    if (folder.empty() || fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." ||
        fileName == "..") {
        return false;
    }
    if (!FileUtils::getInstance()->createDirectory(folder)) return false;
    std::string full = folder;
    if (full.back() != '/') full.push_back('/');
    full += fileName;
    // Append mode keeps what earlier runs wrote to the same file.
    std::FILE* f = std::fopen(full.c_str(), "ab");
    if (f == nullptr) return false;
    file() = f;
    path() = full;
    return true;
}

void FileLog::stop() {
    std::lock_guard<std::mutex> lock(mutex());
    if (file() != nullptr) std::fclose(file());
    file() = nullptr;
    path().clear();
}

void FileLog::flush() {
    std::lock_guard<std::mutex> lock(mutex());
    if (file() != nullptr) std::fflush(file());
}

bool FileLog::isRunning() {
    std::lock_guard<std::mutex> lock(mutex());
    return file() != nullptr;
}

std::string FileLog::currentPath() {
    std::lock_guard<std::mutex> lock(mutex());
    return path();
}

void FileLog::append(const std::string& text) {
    // The line is put together before the lock is taken, so other threads wait only for the write
    // itself. The stamp, such as "[2024-01-02 03:04:05] ", takes 22 characters and a NUL.
    std::time_t seconds = static_cast<std::time_t>(Clock::instance().epochSeconds());
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "[%Y-%m-%d %H:%M:%S] ", &local);
    std::string line = stamp + text;
    if (line.back() != '\n') line.push_back('\n');

    std::lock_guard<std::mutex> lock(mutex());
    // Without a started log the line is dropped silently.
    if (file() == nullptr) return;
    // Flushed per line: what was written survives a crash of the process.
    std::fwrite(line.data(), 1, line.size(), file());
    std::fflush(file());
}

void FileLog::write(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatStringV(format, args);
    va_end(args);
    append(text);
}

}  // namespace engine

// The developer log: one line per call, to standard error.
//
// log() writes exactly the text it is given (printf-style), followed by a line
// break when the text has none. The system's own lines carry the prefix
// "quzlog>>"; where the system spells a line with its prefix (for example
// "QNLobby:quzlog>> set prop failed..."), it passes the whole text to log().
// logWithPrefix() is the short form that puts kLogPrefix in front.
//
// Tests capture the lines with setLogSink(); a null sink goes back to
// standard error.
//
// FileLog is the engine's file log: the system starts one after each login
// with a folder and a file name and appends formatted lines to it; older
// files of the folder are uploaded later, so the current one is queryable.
//
// Thread safety: every function may be called from any thread; lines from
// different threads never interleave and a sink is never called twice at once.
// A sink must not log itself.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

namespace engine {

inline constexpr const char* kLogPrefix = "quzlog>>";

// Receives one line, without the trailing line break.
using LogSink = std::function<void(const std::string& line)>;

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWithPrefix(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The stream-friendly form: writes the text as one line.
void logLine(const std::string& text);

// Replaces the sink; returns the previous one (null meaning standard error).
LogSink setLogSink(LogSink sink);

// printf-style formatting into a std::string, shared by the engine's logs.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatStringV(const char* format, va_list args);

// The engine's file log (one process-wide file at a time).
//
// start() creates the folder (every missing level) and opens
// folder + "/" + fileName for appending at once, so the new file exists as
// soon as start() returns; a running log is closed first. Each line is
// written as "[YYYY-MM-DD HH:MM:SS] text" with the device clock
// (engine::Clock) in the local time zone, and flushed, so that a crash loses
// nothing already written. Writing while stopped does nothing.
class FileLog {
public:
    // False (and the log stopped) when the folder or file cannot be made.
    static bool start(const std::string& folder, const std::string& fileName);
    static void stop();
    static void flush();
    static bool isRunning();
    // Full path of the open log file; "" while stopped.
    static std::string currentPath();

    static void write(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void append(const std::string& text);

private:
    static std::mutex& mutex();
    static std::FILE*& file();
    static std::string& path();
};

}  // namespace engine

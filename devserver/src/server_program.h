// The command-line scaffolding the bundled server programs (devserver/bin/*)
// share: their options (--data <folder>, --port <n>, --seconds <n>, ...), the
// usage text on a wrong one, and serving until SIGINT or SIGTERM or for a
// bounded time.
//
// Thread safety: main thread of a program only; serve_until_stopped installs
// process-wide signal handlers.
#pragma once

#include <string>
#include <vector>

namespace devserver {

// The longest --seconds a program takes: a year.
constexpr long kMaxServeSeconds = 86400L * 365;

class ServerProgramOptions {
public:
    // usage: the whole usage text, printed to stderr on a wrong option and to
    // stdout for --help or -h.
    explicit ServerProgramOptions(std::string usage);

    // Options with a value: "--flag VALUE". A number must be whole decimal
    // text within [min, max].
    void text(const char* flag, std::string& out);
    void number(const char* flag, long min, long max, long& out);
    // --seconds N: how long the program serves (0, the default: until stopped).
    void seconds(long& out);

    // Reads argv into the bound variables. Gives -1 when the program should go
    // on; else the exit code it should end with: 0 after --help, 2 after an
    // unknown option, a missing value or a number out of range (the usage is
    // printed either way).
    int parse(int argc, char** argv) const;

private:
    struct Option {
        std::string flag;
        std::string* text = nullptr;
        long* number = nullptr;
        long min = 0;
        long max = 0;
    };
    std::string usage_;
    std::vector<Option> options_;
};

// Whole decimal text within [min, max] (no sign other than a leading '-',
// nothing after the digits).
bool parse_program_number(const char* text, long min, long max, long& out);

// Blocks until SIGINT or SIGTERM arrives or, when seconds > 0, that many
// seconds have passed (checked every 100 ms).
void serve_until_stopped(long seconds);

}  // namespace devserver

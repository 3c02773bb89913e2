// The command line the bundled server programs share: options bind to their
// variables, and a wrong option, a missing value or a number out of range
// ends the program with 2 before it serves anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server_program.h"

namespace {

struct outcome {
    int exit_code;
    std::string data;
    long port;
    long seconds;
};

outcome run(std::vector<std::string> words) {
    std::string data = "devserver/data";
    long port = 9003;
    long seconds = 0;
    devserver::ServerProgramOptions args("usage: test_server [--data <folder>] [--port <port>] [--seconds <n>]\n");
    args.text("--data", data);
    args.number("--port", 0, 65535, port);
    args.seconds(seconds);
    words.insert(words.begin(), "test_server");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    const int code = args.parse(static_cast<int>(argv.size()), argv.data());
    return {code, data, port, seconds};
}

TEST(server_program_options, OptionsBindOrEndTheProgram) {
    struct row {
        std::vector<std::string> words;
        int exit_code;
        long port;
    };
    const row rows[] = {
        {{}, -1, 9003},
        {{"--port", "0", "--data", "/tmp/d", "--seconds", "5"}, -1, 0},
        {{"--port", "65536"}, 2, 9003},
        {{"--port", "12x"}, 2, 9003},
        {{"--port"}, 2, 9003},
        {{"--seconds", "-1"}, 2, 9003},
        {{"--verbose"}, 2, 9003},
        {{"--help"}, 0, 9003},
    };
    for (const row& r : rows) {
        std::string line;
        for (const std::string& w : r.words) line += w + " ";
        SCOPED_TRACE(line);
        const outcome o = run(r.words);
        EXPECT_EQ(o.exit_code, r.exit_code);
        EXPECT_EQ(o.port, r.port);
    }
    const outcome all = run({"--port", "0", "--data", "/tmp/d", "--seconds", "5"});
    EXPECT_EQ(all.data, "/tmp/d");
    EXPECT_EQ(all.seconds, 5);
}

}  // namespace

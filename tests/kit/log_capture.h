// Collects the engine log's lines while it lives; the sink that was set
// before comes back when it ends. For tests that check what a failure
// reported.
#pragma once

#include <string>
#include <vector>

#include "engine/log.h"

namespace testkit {

class log_capture {
public:
    log_capture() {
        previous_ = engine::setLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    ~log_capture() { engine::setLogSink(previous_); }
    log_capture(const log_capture&) = delete;
    log_capture& operator=(const log_capture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // True when some line holds the text.
    bool contains(const std::string& text) const {
        for (const std::string& line : lines_) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    bool any_contains(const std::string& text) const { return contains(text); }
    // How many lines hold the text.
    int count(const std::string& text) const {
        int n = 0;
        for (const std::string& line : lines_) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    // Every line, one per row, for failure messages.
    std::string joined() const {
        std::string out;
        for (const std::string& line : lines_) out += line + "\n";
        return out;
    }

private:
    std::vector<std::string> lines_;
    engine::LogSink previous_;
};

}  // namespace testkit

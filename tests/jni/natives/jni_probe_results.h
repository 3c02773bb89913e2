// What the probe natives delivered on the main thread, kept by the probe
// library (the test program links it too, so both see the same list).
#pragma once

#include <string>
#include <thread>
#include <vector>

struct jni_probe_result {
    int code;
    std::string text;
    std::thread::id postedOn;
    std::thread::id ranOn;
};

std::vector<jni_probe_result>& jni_probe_results();

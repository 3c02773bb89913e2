// feature_words: the feature words of the four families (login methods,
// modules, modules 2, payment). Each family has a word of the build (set at
// start-up from the area, the channel and the app id) and a word of the
// login server (sent at each login); a feature is on only when both words
// have one of its bits.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>

struct feature_words {
    enum family { auth = 0, module = 1, module2 = 2, payment = 3 };

    uint32_t local[4] = {0, 0, 0, 0};
    uint32_t server[4] = {0, 0, 0, 0};

    // Both words of the family have a bit of the mask.
    bool have(family f, uint32_t mask) const { return (server[f] & mask) != 0 && (local[f] & mask) != 0; }
    bool have_local(family f, uint32_t mask) const { return (local[f] & mask) != 0; }
    // The bits that both words have.
    uint32_t effective(family f) const { return server[f] & local[f]; }

    // The build's words for an area, a channel and an app id.
    void set_local_from_build(int32_t area_id, int32_t channel_id, int32_t app_id);
};

// The user centre and the noble popup the lobby opens. Until that subsystem
// is built, each call is recorded (features/feature_calls.h) and nothing is
// shown.
//
// Thread safety: main thread only.
#pragma once

class feature_seam_view;

class UIUserCenter {
public:
    static UIUserCenter* ShowUserCenter();
    static UIUserCenter* Instance();
    // Page 0 the profile, 2 the props.
    void SwitchItem(int page, int sub);
};

class UINoble {
public:
    // 0 selects the own noble level.
    static void ShowNoble(int level);
};

class UINobleLevelUp {
public:
    // The noble level-up popup; only in the lobby scene.
    static void ShowNobleLevelUp(int old_level, int new_level);
};

class UIChangeName {
public:
    // The rename popup (nickname and sex) for the wait-visible queue; not
    // shown.
    static feature_seam_view* Instance();
};

// The engine's audio: sound effects and one background music track.
//
// There is no sound device here, so the engine keeps the state a device would
// have (which effects and which music play, paused or not, the volumes, what
// is preloaded) and records every call in a call log that tests read and
// clear. Paths are resolved through FileUtils (search paths included); a file
// that is not found plays nothing: playEffect() gives kInvalidEffectId and
// playBackgroundMusic() leaves the music as it was.
//
// Effects: ids start at 1 and are never given twice. Like a device's mixer the
// engine holds at most kMaxEffects effects; when a new one would exceed that,
// the oldest effect that does not loop is dropped (a looping one when all
// loop). A one-shot effect stays "playing" until stopped or dropped, since
// nothing here knows its length.
//
// Volumes are clamped to 0..1.
//
// Thread safety: meant for the main thread; calls are serialised by a lock.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioEngine {
public:
    // All 32 bits set: what the system tests against for "no effect".
    static constexpr unsigned int kInvalidEffectId = static_cast<unsigned int>(-1);
    static constexpr size_t kMaxEffects = 32;

    // One recorded call. `path` is the full path when the file was found,
    // else the path as given; `value` is the volume of the volume setters;
    // `id` the effect id given or returned (kInvalidEffectId when none).
    struct Call {
        std::string op;
        std::string path;
        bool loop = false;
        float value = 0.0f;
        unsigned int id = kInvalidEffectId;
    };

    static AudioEngine* getInstance();

    // --- background music ---------------------------------------------------
    void preloadBackgroundMusic(const std::string& path);
    // False when the file is not found (the music state is left as it was).
    bool playBackgroundMusic(const std::string& path, bool loop = false);
    // releaseData false keeps the track's data loaded for a later play.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    // True while music plays and is not paused.
    bool isBackgroundMusicPlaying();
    float getBackgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);

    // --- effects --------------------------------------------------------------
    unsigned int playEffect(const std::string& path, bool loop = false);
    void stopEffect(unsigned int id);
    void pauseEffect(unsigned int id);
    void resumeEffect(unsigned int id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    float getEffectsVolume();
    void setEffectsVolume(float volume);

    // --- state for tests ------------------------------------------------------
    bool isEffectPlaying(unsigned int id);  // known, not paused
    bool isEffectPaused(unsigned int id);
    size_t effectCount();
    std::string currentMusicPath();  // "" when none
    bool isBackgroundMusicPaused();
    bool isMusicLoaded(const std::string& path);
    bool isEffectLoaded(const std::string& path);

    std::vector<Call> calls();
    void clearCalls();
    // Stops everything, forgets loaded data, volumes back to 1, log cleared;
    // effect ids keep counting up.
    void reset();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

private:
    AudioEngine() = default;

    struct Effect {
        std::string path;
        bool loop = false;
        bool paused = false;
    };

    void record(const std::string& op, const std::string& path = std::string(), bool loop = false,
                float value = 0.0f, unsigned int id = kInvalidEffectId);
    static std::string resolve(const std::string& path);

    std::mutex mutex_;
    std::vector<Call> calls_;
    std::map<unsigned int, Effect> effects_;
    std::vector<std::string> loadedEffects_;
    std::vector<std::string> loadedMusic_;
    unsigned int nextEffectId_ = 1;
    std::string musicPath_;
    bool musicLoop_ = false;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace engine

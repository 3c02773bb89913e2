/*
 * Tracks what music and effects ought to be playing and logs the commands given, without sending
 * sound to a device in the code here. One instance holds a single music slot, a map of effects by
 * id, the lists of loaded paths, two volumes and the call log, all guarded by one mutex. Methods
 * that take a path resolve it first, then lock, log the call and change the state. An effect's id,
 * returned when it starts, is the handle for pausing, resuming, stopping or querying it.
 */
#include "engine/audio_engine.h"

#include <algorithm>

#include "engine/file_utils.h"

namespace engine {

namespace {

// Limits a volume to 0..1: -0.2 gives 0, 0.4 stays 0.4 and 1.5 gives 1. The test is negated
// because comparisons with NaN are false, so `volume <= 0.0f` would let NaN through.
float clampVolume(float volume) {
    if (!(volume > 0.0f)) return 0.0f;  // NaN too
    return volume > 1.0f ? 1.0f : volume;
}

// Keeps the loaded lists free of duplicates, so preloading a path and then playing it leaves one
// entry.
void addOnce(std::vector<std::string>& list, const std::string& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

void removeItem(std::vector<std::string>& list, const std::string& item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// The instance is built on the first call and lives until program exit; callers must not delete
// the pointer.
AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

std::string AudioEngine::resolve(const std::string& path) { return FileUtils::getInstance()->fullPathForFilename(path); }

// Takes no lock itself: callers must already hold mutex_, which as a std::mutex can't be locked
// again by the same thread.
void AudioEngine::record(const std::string& op, const std::string& path, bool loop, float value, unsigned int id) {
    Call call;
    call.op = op;
    call.path = path;
    call.loop = loop;
    call.value = value;
    call.id = id;
    calls_.push_back(std::move(call));
}

// --- background music --------------------------------------------------------

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    std::string full = resolve(path);
    std::lock_guard<std::mutex> lock(mutex_);
    // A path that doesn't resolve is still logged, as the caller gave it, but never enters the
    // loaded list.
    record("preloadBackgroundMusic", full.empty() ? path : full);
    if (!full.empty()) addOnce(loadedMusic_, full);
}

bool AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    std::string full = resolve(path);
    std::lock_guard<std::mutex> lock(mutex_);
    record("playBackgroundMusic", full.empty() ? path : full, loop);
    // Leaves before any music state changes, so a failed request doesn't disturb the current
    // track.
    if (full.empty()) return false;
    addOnce(loadedMusic_, full);
    musicPath_ = full;
    musicLoop_ = loop;
    musicPlaying_ = true;
    musicPaused_ = false;
    return true;
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Logged before the path is cleared below, so the entry still names the track; value is 1 when
    // its data is released, else 0.
    record("stopBackgroundMusic", musicPath_, false, releaseData ? 1.0f : 0.0f);
    musicPlaying_ = false;
    musicPaused_ = false;
    // Without releaseData the path stays, which lets rewindBackgroundMusic start the stopped track
    // again. After a release there is nothing to rewind.
    if (releaseData && !musicPath_.empty()) {
        removeItem(loadedMusic_, musicPath_);
        musicPath_.clear();
    }
}

void AudioEngine::pauseBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    record("pauseBackgroundMusic", musicPath_);
    // Pausing with nothing playing has no effect, so musicPaused_ is true only while musicPlaying_
    // is too.
    if (musicPlaying_) musicPaused_ = true;
}

void AudioEngine::resumeBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    record("resumeBackgroundMusic", musicPath_);
    // Only lifts a pause; a stopped track stays stopped because musicPlaying_ isn't touched.
    musicPaused_ = false;
}

void AudioEngine::rewindBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    record("rewindBackgroundMusic", musicPath_);
    // Rewinding a stopped track starts it again from the beginning.
    if (!musicPath_.empty()) {
        musicPlaying_ = true;
        musicPaused_ = false;
    }
}

bool AudioEngine::isBackgroundMusicPlaying() {
    std::lock_guard<std::mutex> lock(mutex_);
    return musicPlaying_ && !musicPaused_;
}

float AudioEngine::getBackgroundMusicVolume() {
    std::lock_guard<std::mutex> lock(mutex_);
    return musicVolume_;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    musicVolume_ = clampVolume(volume);
    // Logs the clamped volume, so a request for 3.0 appears as 1.0.
    record("setBackgroundMusicVolume", std::string(), false, musicVolume_);
}

// --- effects -----------------------------------------------------------------

unsigned int AudioEngine::playEffect(const std::string& path, bool loop) {
    std::string full = resolve(path);
    std::lock_guard<std::mutex> lock(mutex_);
    if (full.empty()) {
        record("playEffect", path, loop, effectsVolume_, kInvalidEffectId);
        return kInvalidEffectId;
    }
    // Makes room at the limit by dropping the first non-looping effect found, paused or not. If
    // every effect loops, the map's first entry goes instead. The dropped id then acts like a
    // stopped one.
    if (effects_.size() >= kMaxEffects) {
        auto victim = std::find_if(effects_.begin(), effects_.end(),
                                   [](const std::pair<const unsigned int, Effect>& e) { return !e.second.loop; });
        effects_.erase(victim != effects_.end() ? victim : effects_.begin());
    }
    unsigned int id = nextEffectId_++;
    if (nextEffectId_ == kInvalidEffectId) nextEffectId_ = 1;  // never hand out the invalid id
    addOnce(loadedEffects_, full);
    effects_[id] = Effect{full, loop, false};
    record("playEffect", full, loop, effectsVolume_, id);
    return id;
}

void AudioEngine::stopEffect(unsigned int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    record("stopEffect", std::string(), false, 0.0f, id);
    // Erasing an unknown or already stopped id does nothing, though the call is still logged.
    effects_.erase(id);
}

void AudioEngine::pauseEffect(unsigned int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    record("pauseEffect", std::string(), false, 0.0f, id);
    auto it = effects_.find(id);
    if (it != effects_.end()) it->second.paused = true;
}

void AudioEngine::resumeEffect(unsigned int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    record("resumeEffect", std::string(), false, 0.0f, id);
    auto it = effects_.find(id);
    if (it != effects_.end()) it->second.paused = false;
}

void AudioEngine::stopAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    record("stopAllEffects");
    effects_.clear();
}

void AudioEngine::pauseAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    record("pauseAllEffects");
    // Marks only the effects present now; one started afterwards begins unpaused.
    for (auto& entry : effects_) entry.second.paused = true;
}

void AudioEngine::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    record("resumeAllEffects");
    for (auto& entry : effects_) entry.second.paused = false;
}

void AudioEngine::preloadEffect(const std::string& path) {
    std::string full = resolve(path);
    std::lock_guard<std::mutex> lock(mutex_);
    record("preloadEffect", full.empty() ? path : full);
    if (!full.empty()) addOnce(loadedEffects_, full);
}

void AudioEngine::unloadEffect(const std::string& path) {
    std::string full = resolve(path);
    // Falling back to the given path lets a full path stored earlier still match when it no longer
    // resolves.
    if (full.empty()) full = path;
    std::lock_guard<std::mutex> lock(mutex_);
    record("unloadEffect", full);
    removeItem(loadedEffects_, full);
    // Unloading a sound stops every effect that plays it.
    for (auto it = effects_.begin(); it != effects_.end();) {
        // erase returns the next valid iterator; advancing the erased one would be undefined
        // behaviour.
        it = it->second.path == full ? effects_.erase(it) : std::next(it);
    }
}

float AudioEngine::getEffectsVolume() {
    std::lock_guard<std::mutex> lock(mutex_);
    return effectsVolume_;
}

void AudioEngine::setEffectsVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    effectsVolume_ = clampVolume(volume);
    record("setEffectsVolume", std::string(), false, effectsVolume_);
}

// --- state for tests ---------------------------------------------------------

bool AudioEngine::isEffectPlaying(unsigned int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = effects_.find(id);
    // False for a paused effect and for an unknown id alike; isEffectPaused tells the two apart.
    return it != effects_.end() && !it->second.paused;
}

bool AudioEngine::isEffectPaused(unsigned int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = effects_.find(id);
    return it != effects_.end() && it->second.paused;
}

size_t AudioEngine::effectCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return effects_.size();
}

std::string AudioEngine::currentMusicPath() {
    std::lock_guard<std::mutex> lock(mutex_);
    return musicPath_;
}

bool AudioEngine::isBackgroundMusicPaused() {
    std::lock_guard<std::mutex> lock(mutex_);
    return musicPlaying_ && musicPaused_;
}

bool AudioEngine::isMusicLoaded(const std::string& path) {
    std::string full = resolve(path);
    std::lock_guard<std::mutex> lock(mutex_);
    return contains(loadedMusic_, full.empty() ? path : full);
}

bool AudioEngine::isEffectLoaded(const std::string& path) {
    std::string full = resolve(path);
    std::lock_guard<std::mutex> lock(mutex_);
    return contains(loadedEffects_, full.empty() ? path : full);
}

// Returns a copy made under the lock, so the caller can walk it while other threads add calls.
std::vector<AudioEngine::Call> AudioEngine::calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

void AudioEngine::clearCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

// Restores silence, full volume and empty lists, and logs nothing. nextEffectId_ carries on
// counting, so an id from before the reset isn't handed straight to a new effect.
void AudioEngine::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
    effects_.clear();
    loadedEffects_.clear();
    loadedMusic_.clear();
    musicPath_.clear();
    musicLoop_ = false;
    musicPlaying_ = false;
    musicPaused_ = false;
    musicVolume_ = 1.0f;
    effectsVolume_ = 1.0f;
}

}  // namespace engine

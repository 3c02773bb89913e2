// Helpers for tests that drive the engine in virtual time.
//
//   engine::testing::reset();        // fresh engine, virtual clock at 0
//   ... build scenes ...
//   engine::testing::advance(1.0);   // 60 frames of 1/60 s
//
// Thread safety: main thread only.
#pragma once

namespace engine {
namespace testing {

// Director back to a fresh state (see Director::reset), notification centre
// emptied, clock switched to virtual time, view set to a 1280 x 720 frame
// with no design resolution.
void reset();

// Runs whole frames over `seconds` of virtual time (Director::advance).
void advance(double seconds);

// Runs exactly `frames` frames.
void advanceFrames(int frames);

}  // namespace testing
}  // namespace engine

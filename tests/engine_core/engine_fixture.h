// Shared fixture of the engine core tests: a fresh engine in virtual time
// with a 1280 x 720 view, a running scene, and a log that test nodes write.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/testing.h"

namespace core_test {

using Log = std::vector<std::string>;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine::testing::reset(); }
    void TearDown() override { engine::testing::reset(); }

    // Written by the test's nodes and scenes; outlives TearDown, which takes
    // the scenes down (and so still writes to it).
    Log log;

    // A scene run as the first scene and entered (one frame).
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::testing::advanceFrames(1);
        return scene;
    }
};

// A node that writes its life cycle into a log.
class LoggedNode : public engine::Node {
public:
    static LoggedNode* create(const std::string& name, Log* log, bool* destroyed = nullptr) {
        auto* n = new LoggedNode(name, log, destroyed);
        n->init();
        n->autorelease();
        return n;
    }
    LoggedNode(const std::string& name, Log* log, bool* destroyed)
        : label_(name), log_(log), destroyed_(destroyed) {}
    ~LoggedNode() override {
        if (log_) log_->push_back("dtor:" + label_);
        if (destroyed_) *destroyed_ = true;
    }
    void onEnter() override {
        log_->push_back("enter:" + label_);
        Node::onEnter();
    }
    void onExit() override {
        log_->push_back("exit:" + label_);
        Node::onExit();
    }
    void cleanup() override {
        log_->push_back("cleanup:" + label_);
        Node::cleanup();
    }
    const std::string& label() const { return label_; }

private:
    std::string label_;
    Log* log_;
    bool* destroyed_;
};

}  // namespace core_test

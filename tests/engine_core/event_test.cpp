/*
 * Checks which keyboard listeners hear a key and in what order. A key sent through dispatchKey()
 * goes to fixed-priority listeners below zero first, then through the scene graph from the topmost
 * node down, until one stops it. Layers take part once their keyboard is enabled and while they
 * are in the running scene. The callbacks write to the fixture's log, whose order is the order of
 * delivery.
 */
#include "engine/event_dispatcher.h"
#include "engine_fixture.h"

using namespace engine;
using core_test::EngineTest;
using core_test::Log;

namespace {

// A layer that logs the keys it hears and may swallow them.
class KeyLayer : public Layer {
public:
    static KeyLayer* create(const std::string& name, Log* log, bool swallow) {
        auto* l = new KeyLayer();
        l->init();
        // Set after init() but before the layer is returned, so they are in place before a caller
        // can enable its keyboard.
        l->name_ = name;
        l->log_ = log;
        l->swallow_ = swallow;
        l->autorelease();
        return l;
    }
    void onKeyReleased(KeyCode key, Event* event) override {
        log_->push_back(name_ + (key == KeyCode::BACK ? ":back" : key == KeyCode::MENU ? ":menu" : ":other"));
        if (swallow_) {
            // Keeps the event from the listeners below this layer; the layer's own entry is
            // already logged.
            event->stopPropagation();
        }
    }

private:
    std::string name_;
    Log* log_ = nullptr;
    bool swallow_ = false;
};

}  // namespace

TEST_F(EngineTest, BackKeyGoesToTheTopmostEnabledLayerFirst) {
    Scene* scene = runScene();
    KeyLayer* bottom = KeyLayer::create("bottom", &log, false);
    KeyLayer* middle = KeyLayer::create("middle", &log, false);
    KeyLayer* top = KeyLayer::create("top", &log, true);
    // It lies above the others and would swallow the key, so if it were wrongly called the log
    // would show "deaf:back" alone.
    KeyLayer* deaf = KeyLayer::create("deaf", &log, true);
    scene->addChild(bottom, 0);
    scene->addChild(top, 10);
    scene->addChild(middle, 0);  // above bottom: same z-order, later
    scene->addChild(deaf, 20);   // keys not switched on
    bottom->setKeyboardEnabled(true);
    middle->setKeyboardEnabled(true);
    top->setKeyboardEnabled(true);

    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchKey(KeyCode::BACK, false);
    EXPECT_EQ(log, (Log{"top:back"}));  // it stops the key

    log.clear();
    top->setKeyboardEnabled(false);
    dispatcher->dispatchKey(KeyCode::MENU, false);
    // Without the swallowing layer the key passes down both layers: at equal z-order the one added
    // later hears it first.
    EXPECT_EQ(log, (Log{"middle:menu", "bottom:menu"}));

    // Pressing is a separate event that these layers ignore.
    log.clear();
    dispatcher->dispatchKey(KeyCode::BACK, true);
    EXPECT_TRUE(log.empty());
}

TEST_F(EngineTest, KeysSkipLayersOutsideTheRunningScene) {
    Scene* scene = runScene();
    KeyLayer* shown = KeyLayer::create("shown", &log, false);
    scene->addChild(shown);
    shown->setKeyboardEnabled(true);
    KeyLayer* detached = KeyLayer::create("detached", &log, false);
    // No parent holds the layer yet, so this reference keeps it alive across frames. It is given
    // back at the end of the test.
    detached->retain();
    detached->setKeyboardEnabled(true);

    Director::getInstance()->getEventDispatcher()->dispatchKey(KeyCode::BACK, false);
    EXPECT_EQ(log, (Log{"shown:back"}));

    // A layer in a scene that was built but has not entered yet hears nothing.
    Scene* next = Scene::create();
    next->addChild(detached);
    // The replacement waits for the next frame, so until then keys still go to the old scene and
    // its layer.
    Director::getInstance()->replaceScene(next);
    log.clear();
    Director::getInstance()->getEventDispatcher()->dispatchKey(KeyCode::BACK, false);
    EXPECT_EQ(log, (Log{"shown:back"}));
    engine::testing::advanceFrames(1);
    log.clear();
    Director::getInstance()->getEventDispatcher()->dispatchKey(KeyCode::BACK, false);
    EXPECT_EQ(log, (Log{"detached:back"}));
    detached->release();
}

TEST_F(EngineTest, ListenerRemovedDuringDispatchHearsNothingMore) {
    Scene* scene = runScene();
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a, 1);
    scene->addChild(b, 0);
    auto* la = EventListenerKeyboard::create();
    auto* lb = EventListenerKeyboard::create();
    // Node a has the higher z-order, so this runs before b's listener. It removes both that
    // listener and its node in the middle of the dispatch, and the dispatcher must not go on to
    // call it.
    la->onKeyReleased = [&](KeyCode, Event*) {
        log.push_back("a");
        dispatcher->removeEventListener(lb);
        b->removeFromParent();
    };
    lb->onKeyReleased = [&](KeyCode, Event*) { log.push_back("b"); };
    dispatcher->addEventListenerWithSceneGraphPriority(la, a);
    dispatcher->addEventListenerWithSceneGraphPriority(lb, b);
    auto* early = EventListenerKeyboard::create();
    early->onKeyReleased = [&](KeyCode, Event*) { log.push_back("fixed"); };
    // A negative fixed priority comes before the scene graph listeners, although this one was
    // added last.
    dispatcher->addEventListenerWithFixedPriority(early, -1);

    dispatcher->dispatchKey(KeyCode::BACK, false);
    EXPECT_EQ(log, (Log{"fixed", "a"}));
    EXPECT_FALSE(lb->isRegistered());
    // A listener without callbacks is refused.
    auto* empty = EventListenerKeyboard::create();
    dispatcher->addEventListenerWithFixedPriority(empty, 1);
    EXPECT_FALSE(empty->isRegistered());
}

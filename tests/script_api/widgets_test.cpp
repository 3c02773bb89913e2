// The widget classes as scripts see them: constructors, collectors, the
// generated argument checks and their error texts.
#include <gtest/gtest.h>

#include <string>

#include "script_api_test_support.h"
#include "ui/kit/UIClippingNode.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIRichText.h"
#include "web/UIWebImage.h"

#include <tolua++.h>

namespace scripttest {
namespace {

// Starts a script engine before each test, so that test bodies can call run, eval and error_of
// straight away.
class WidgetsTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        g()->start_script_engine(kRecorder, layout_, "");
    }
};

TEST_F(WidgetsTest, ClassesHaveTheirConstructorsAndBases) {
    // Each pair is a Lua expression and the text eval must give for it, so a number is compared as
    // "100" and a missing field as "nil". UILabelEx has no new, new_local or delete, yet create
    // still makes one.
    const std::pair<const char*, const char*> cases[] = {
        {"type(UIEditBox.new)", "function"},
        {"type(UIEditBox.new_local)", "function"},
        {"type(UIEditBox.delete)", "function"},
        {"type(UIButtonExSmall.new_local)", "function"},
        {"type(UILabelEx.new)", "nil"},
        {"type(UILabelEx.new_local)", "nil"},
        {"type(UILabelEx.delete)", "nil"},
        {"tolua.type(UIButtonExSmall:create())", "UIButtonExSmall"},
        {"tolua.type(UILabelEx:create())", "UILabelEx"},
        {"tolua.type(UIEditBox:create('hint', Size(100, 30), 'Arial', 20))", "UIEditBox"},
        {"UIEditBox:create('hint', Size(100, 30), 'Arial', 20):getSize().width", "100"},
        {"UILabelEx:create().setString ~= nil", "true"},
        {"UIButtonExSmall:create():init()", "true"},
        {"tolua.type(UIRichText:create('Arial', 20, Color3B(1, 2, 3)))", "UIRichText"},
        {"type(UIRichText.new_local)", "function"},
        {"tolua.type(UIClippingNode:create(Node:create()))", "UIClippingNode"},
        {"tolua.type(UIClippingNode:create(Node:create()):getBaseNode())", "Node"},
        {"tolua.type(UICustomImage:create())", "UICustomImage"},
        {"type(UICustomImage.new_local)", "function"},
        {"UICustomImage:create():init()", "true"},
        {"UICustomImage:create().getTextureFile ~= nil", "true"},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.first), c.second) << c.first;
}

TEST_F(WidgetsTest, EditBoxTextRoundTrips) {
    // box is a Lua global, so the separate chunks below still find it.
    ASSERT_TRUE(run("box = UIEditBox:create('hint', Size(100, 30), 'Arial', 20); box:setText('abc')"));
    EXPECT_EQ(eval("box:getText()"), "abc");
    // Only checks that the calls raise no error, among them a fractional font size.
    ASSERT_TRUE(run("box:setMaxLength(2); box:setFontSize(12.7); box:setInputMode(1); box:on_touch_event(box, 2)"));
}

TEST_F(WidgetsTest, ErrorTextsNameTheFunctionOrVariable) {
    // A dot call passes self by hand: nil gives the "invalid 'self'" text, while the number 1
    // gives the ordinary argument error. Other rows have a wrong type, one argument too many or
    // one too few.
    const std::pair<const char*, const char*> cases[] = {
        {"UIEditBox:create('hint', Size(100, 30), 'Arial', 20):setText(5, 6)", "error in function 'setText'."},
        {"UIEditBox.setText(nil, 'x')", "invalid 'self' in function 'setText'"},
        {"UILabelEx:create():setTextEx('t', 'wide', 0)", "error in function 'setTextEx'."},
        {"UIButtonExSmall.init(1)", "error in function 'init'."},
        {"UICustomImage:create():set_head('wide', 80, 5, 0, 1)", "error in function 'set_head'."},
        {"UICustomImage:create():set_real_head(80, 80, 5, 0, 1, 'yes')", "error in function 'set_real_head'."},
        {"UICustomImage:create():set_real_head(80, 80, 5, 0)", "error in function 'set_real_head'."},
        {"UICustomImage.updata_head(nil)", "invalid 'self' in function 'updata_head'"},
    };
    // Only the fragment has to occur in the error text. The call runs a second time for the
    // message, and only when the check has failed.
    for (const auto& c : cases) EXPECT_NE(error_of(c.first).find(c.second), std::string::npos) << c.first << ": " << error_of(c.first);
}

TEST_F(WidgetsTest, ANewLocalObjectIsCollectedAndANewOneLivesUntilDelete) {
    // Counts are compared with this start value, so objects that already exist do not matter.
    const int64_t before = engine::Ref::liveObjectCount();
    // dropped goes out of scope at the end of the block, while the global kept stays reachable.
    ASSERT_TRUE(run("kept = UIEditBox:new(); do local dropped = UIEditBox:new_local() end"));
    EXPECT_EQ(engine::Ref::liveObjectCount(), before + 2);
    // Lua finalizes a userdata in one cycle and frees its memory in a later one, so two full
    // collections leave nothing pending.
    lua_gc(L(), LUA_GCCOLLECT, 0);
    lua_gc(L(), LUA_GCCOLLECT, 0);
    EXPECT_EQ(engine::Ref::liveObjectCount(), before + 1) << "the dropped one is deleted";
    ASSERT_TRUE(run("kept:delete(); kept = nil"));
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

TEST_F(WidgetsTest, RichTextOptionalArgumentsDefaultToZero) {
    ASSERT_TRUE(run("rich = UIRichText:create('Arial', 20, Color3B(1, 2, 3))"));
    // The global is pushed, read at the top of the stack and popped again, which leaves the stack
    // balanced.
    lua_getglobal(L(), "rich");
    auto* rich = static_cast<UIRichText*>(tolua_tousertype(L(), -1, nullptr));
    lua_pop(L(), 1);
    ASSERT_NE(rich, nullptr);
    // A widget given explicit zeros is the reference, so the test does not depend on what the
    // widget makes of 0.
    UIRichText* zero = UIRichText::create("Arial", 20, engine::Color3B(1, 2, 3), 0, 0);
    EXPECT_EQ(rich->get_line_height(), zero->get_line_height()) << "as given 0 and 0";
    EXPECT_EQ(rich->get_max_width(), zero->get_max_width());
    ASSERT_TRUE(run("rich2 = UIRichText:create('Arial', 20, Color3B(1, 2, 3), 300, 28)"));
    lua_getglobal(L(), "rich2");
    rich = static_cast<UIRichText*>(tolua_tousertype(L(), -1, nullptr));
    lua_pop(L(), 1);
    EXPECT_EQ(rich->get_max_width(), 300);
    EXPECT_EQ(rich->get_line_height(), 28);
    ASSERT_TRUE(run("UIClippingNode:create(Node:create()):setOpacity(GLubyte(100))"));
}

TEST_F(WidgetsTest, CustomImageShowsTheHeadWithOrWithoutTheRealPictureFlag) {
    // 80.7 and 80.9 must both become 80, where rounding would give 81. The last argument of
    // set_real_head is left out, false and true in turn.
    const char* calls[] = {
        "head:set_real_head(80.7, 80.7, 5, 0, 1)",
        "head:set_real_head(80, 80, 5, 0, 1, false)",
        "head:set_real_head(80, 80, 5, 0, 1, true)",
        "head:set_head(80.9, 80.2, 5, 0, 1)",
        "head:set_head(80, 80, 5, 0, 1); head:updata_head()",
    };
    for (const char* call : calls) {
        // A new image for each call keeps the size or picture of the call before from passing the
        // checks.
        ASSERT_TRUE(run(std::string("head = UICustomImage:create(); ") + call)) << call;
        lua_getglobal(L(), "head");
        auto* head = static_cast<UICustomImage*>(tolua_tousertype(L(), -1, nullptr));
        lua_pop(L(), 1);
        ASSERT_NE(head, nullptr) << call;
        EXPECT_EQ(head->getContentSize(), engine::Size(80, 80)) << call << ": sizes truncated to integers";
        const std::string file = head->getTextureFile();
        const std::string boy = "common/boy1.png";
        // A shorter path would make the subtraction below wrap around and substr throw, so the
        // length is checked first. Only the ending is compared, which leaves the folder in front
        // free.
        ASSERT_GE(file.size(), boy.size()) << call << ": " << file;
        EXPECT_EQ(file.substr(file.size() - boy.size()), boy) << call;
    }
}

}  // namespace
}  // namespace scripttest

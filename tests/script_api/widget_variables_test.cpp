// The widgets' class variables as scripts see them: every variable read and
// written from Lua against the C++ object, the generated type checks of a
// write, the writes a widget refuses, and the exported binding loaders.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <string>

#include "engine/ui/edit_box.h"
#include "engine/ui/scale9_sprite.h"
#include "script_api_test_support.h"
#include "ui/kit/UIClippingNode.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/UIRichText.h"
#include "web/UIWebImage.h"

#include <tolua++.h>

namespace scripttest {
namespace {

// The names are Lua globals on purpose: the fixture and the tests look the widgets up by them. The
// colour tag splits the rich text into two runs, 'ab' and 'cd', which is where the two labels
// expected below come from.
constexpr char kMakeWidgets[] =
    "rich = UIRichText:create('Arial', 20, Color3B(1, 2, 3), 300, 28); rich:setText('ab<color value=0xff00ff00>cd');"
    "box = UIEditBox:create('hint', Size(100, 30), 'Arial', 20);"
    "clip = UIClippingNode:create(Node:create());"
    "head = UICustomImage:create(); head:set_head(80, 90, 5, 7, 1)";

// Starts a script engine, builds one widget of each kind in Lua and keeps the C++ pointers, so
// that a test can change a widget from one side and look at it from the other. The engine must run
// before the widgets are made, and a fatal failure in SetUp keeps the test body from running with
// null pointers.
class WidgetVariablesTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        g()->start_script_engine(kRecorder, layout_, "");
        ASSERT_TRUE(run(kMakeWidgets));
        rich_ = object<UIRichText>("rich");
        box_ = object<UIEditBox>("box");
        clip_ = object<UIClippingNode>("clip");
        head_ = object<UICustomImage>("head");
        ASSERT_TRUE(rich_ && box_ && clip_ && head_);
    }

    // The C++ object behind a Lua expression (null for nil or a non-object).
    template <class T>
    static T* object(const std::string& expression) {
        // The expression is run as a chunk that returns one value. Both paths pop exactly one
        // slot, the error message or the result, so the Lua stack is level again after the call.
        lua_State* l = L();
        const std::string code = "return " + expression;
        if (luaL_loadstring(l, code.c_str()) != 0 || lua_pcall(l, 0, 1, 0) != 0) {
            lua_pop(l, 1);
            return nullptr;
        }
        // The userdata check turns nil, numbers and strings into null. The type is not compared
        // with T, so the caller has to name the class that the expression really yields.
        void* pointer = lua_isuserdata(l, -1) ? tolua_tousertype(l, -1, nullptr) : nullptr;
        lua_pop(l, 1);
        return static_cast<T*>(pointer);
    }

    // Gives the channels as "r,g,b", the same text the Lua expression for m_the_color builds, so
    // both sides can be compared as strings.
    static std::string colour_text(const engine::Color3B& c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }

    // Looked up once in SetUp and neither retained nor released here; the fixture only borrows the
    // widgets.
    UIRichText* rich_ = nullptr;
    UIEditBox* box_ = nullptr;
    UIClippingNode* clip_ = nullptr;
    UICustomImage* head_ = nullptr;
};

// One row per variable: the script writes it and the C++ object shows the
// value; C++ changes it and the script reads the change back.
struct VariableCase {
    // Used in the failure messages only; the Lua code in the other members spells the name out
    // itself.
    const char* variable;
    const char* script_write;
    // A function rather than a value, because it has to look at the widget after script_write has
    // run.
    std::function<std::string()> cpp_view;
    std::string after_write;
    std::function<void()> cpp_write;
    const char* script_read;
    // The text "read" is a marker, not an expected value: the loop then skips the text comparison,
    // and the object is compared by address after the loop.
    std::string after_cpp_write;
};

TEST_F(WidgetVariablesTest, ScriptsReadAndWriteEveryVariable) {
    // Declared outside the table because the rows' lambdas fill them by reference when they run,
    // and the checks after the loop need them again.
    engine::ui::EditBox* other_box = nullptr;
    engine::Node* other_base = nullptr;
    engine::Node* other_holes = nullptr;
    // Two null pointers count as "other", so a variable that was lost on both sides cannot pass as
    // equal.
    const auto same = [](const void* a, const void* b) {
        return std::string(a != nullptr && a == b ? "same" : "other");
    };
    // The rows share the widgets and run in order, so a row may build on the one before.
    // Whole-number variables drop the fraction instead of rounding: 31.9 is stored as 31 and 64.8
    // as 64.
    const VariableCase cases[] = {
        {"m_str_font_name", "rich.m_str_font_name = 'Courier'", [&] { return std::string(rich_->get_font_name()); },
         "Courier", [&] { rich_->set_font_name("Times"); }, "rich.m_str_font_name", "Times"},
        {"m_int_font_size", "rich.m_int_font_size = 31.9", [&] { return std::to_string(rich_->get_font_size()); }, "31",
         [&] { rich_->set_font_size(17); }, "rich.m_int_font_size", "17"},
        {"m_int_max_width", "rich.m_int_max_width = 250", [&] { return std::to_string(rich_->get_max_width()); }, "250",
         [&] { rich_->set_max_width(120); }, "rich.m_int_max_width", "120"},
        {"m_int_line_height", "rich.m_int_line_height = 33", [&] { return std::to_string(rich_->get_line_height()); },
         "33", [&] { rich_->set_line_height(40); }, "rich.m_int_line_height", "40"},
        {"m_the_color", "rich.m_the_color = Color3B(10, 20, 30)", [&] { return colour_text(rich_->get_colour()); },
         "10,20,30", [&] { rich_->set_colour(engine::Color3B(4, 5, 6)); },
         "rich.m_the_color.r .. ',' .. rich.m_the_color.g .. ',' .. rich.m_the_color.b", "4,5,6"},
        // Moves the labels in use to the idle pool and back through the script.
        {"m_the_items", "rich.m_the_items_sleep = rich.m_the_items; rich.m_the_items = {}",
         [&] {
             // Labels in use, then idle ones. The script first copies the two labels to the idle
             // list and then empties the list in use, giving "0/2"; the other way round it would
             // copy an empty list. setText("xyz") then needs one label, so the script counts 1,
             // and the next row puts that same label into the idle list.
             return std::to_string(rich_->text_labels().size()) + "/" +
                    std::to_string(rich_->free_text_labels().size());
         },
         "0/2", [&] { rich_->setText("xyz"); }, "#rich.m_the_items .. ' ' .. tolua.type(rich.m_the_items[1])",
         "1 UILabelEx"},
        {"m_the_items_sleep", "rich.m_the_items_sleep = {}",
         [&] { return std::to_string(rich_->free_text_labels().size()); }, "0",
         [&] { rich_->set_free_text_labels(rich_->text_labels()); }, "#rich.m_the_items_sleep", "1"},
        {"m_ptr_edit_box",
         "new_box = EditBox:create(Size(50, 20), Scale9Sprite:create()); box.m_ptr_edit_box = new_box",
         [&] {
             // Storing the pointer is not enough: the new input box must also have become a child
             // of the widget, or it would read "same outside".
             return same(box_->get_input_box(), object<engine::ui::EditBox>("new_box")) +
                    (box_->get_input_box()->getParent() == box_ ? " inside" : " outside");
         },
         "same inside",
         [&] {
             other_box = engine::ui::EditBox::create(engine::Size(60, 20), engine::ui::Scale9Sprite::create());
             box_->set_input_box(other_box);
         },
         "box.m_ptr_edit_box", "read"},
        {"m_ptr_base_node", "new_base = Sprite:create(); clip.m_ptr_base_node = new_base",
         [&] { return same(clip_->getBaseNode(), object<engine::Node>("new_base")); }, "same",
         [&] {
             // A plain Node replaces the Sprite the script put in, so the type name read after the
             // loop tells the new object from the old one.
             other_base = engine::Node::create();
             clip_->set_base_node(other_base);
         },
         "clip.m_ptr_base_node", "read"},
        {"m_ptr_holes_node", "new_holes = Node:create(); clip.m_ptr_holes_node = new_holes",
         [&] { return same(clip_->getHoleNode(), object<engine::Node>("new_holes")); }, "same",
         [&] {
             other_holes = engine::Node::create();
             clip_->set_holes_node(other_holes);
         },
         "clip.m_ptr_holes_node", "read"},
        {"m_int_width", "head.m_int_width = 64.8", [&] { return std::to_string(head_->get_head_width()); }, "64",
         [&] { head_->set_head_width(70); }, "head.m_int_width", "70"},
        {"m_int_height", "head.m_int_height = 65", [&] { return std::to_string(head_->get_head_height()); }, "65",
         [&] { head_->set_head_height(71); }, "head.m_int_height", "71"},
        {"m_int_face_id", "head.m_int_face_id = 3", [&] { return std::to_string(head_->get_face_id()); }, "3",
         [&] { head_->set_face_id(4); }, "head.m_int_face_id", "4"},
        {"m_int_user_id", "head.m_int_user_id = 123456", [&] { return std::to_string(head_->get_user_id()); }, "123456",
         [&] { head_->set_user_id(654321); }, "head.m_int_user_id", "654321"},
        {"m_int_sex_id", "head.m_int_sex_id = 2", [&] { return std::to_string(head_->get_sex_id()); }, "2",
         [&] { head_->set_sex_id(1); }, "head.m_int_sex_id", "1"},
        {"m_bool_have_head", "head.m_bool_have_head = true",
         [&] { return std::string(head_->get_have_head() ? "true" : "false"); }, "true",
         [&] { head_->set_have_head(false); }, "head.m_bool_have_head", "false"},
    };
    for (const VariableCase& c : cases) {
        // Fatal, since the steps after it would only report the same failed write again in a less
        // direct way.
        ASSERT_TRUE(run(c.script_write)) << c.variable;
        EXPECT_EQ(c.cpp_view(), c.after_write) << c.variable << ": the script's write reaches the widget";
        c.cpp_write();
        if (c.after_cpp_write != "read") {
            EXPECT_EQ(eval(c.script_read), c.after_cpp_write)
                << c.variable << ": the widget's value reaches the script";
        }
    }
    // The pointer variables read back the objects C++ put in.
    EXPECT_EQ(object<engine::ui::EditBox>("box.m_ptr_edit_box"), other_box);
    EXPECT_EQ(object<engine::Node>("clip.m_ptr_base_node"), other_base);
    EXPECT_EQ(object<engine::Node>("clip.m_ptr_holes_node"), other_holes);
    EXPECT_EQ(eval("tolua.type(clip.m_ptr_base_node)"), "Node");
}

TEST_F(WidgetVariablesTest, TheHeadsValuesAreThoseSetHeadStored) {
    // set_head(80, 90, 5, 7, 1) takes the user id before the face id, hence 5 and then 7. The flag
    // goes through tostring because Lua cannot concatenate a boolean.
    EXPECT_EQ(eval("head.m_int_width .. ' ' .. head.m_int_height .. ' ' .. head.m_int_user_id .. ' ' .. "
                   "head.m_int_face_id .. ' ' .. head.m_int_sex_id .. ' ' .. tostring(head.m_bool_have_head)"),
              "80 90 5 7 1 false");
    // updata_head shows the head the variables describe.
    ASSERT_TRUE(run("head.m_int_width = 40; head.m_int_height = 50; head:updata_head()"));
    // The size is checked after updata_head has run; the test makes no claim about the size right
    // after the assignments.
    EXPECT_EQ(head_->getContentSize(), engine::Size(40, 50));
}

TEST_F(WidgetVariablesTest, AWriteOfTheWrongTypeRaisesAScriptErrorAndChangesNothing) {
    // For the label lists a table alone is not enough: {1} and {Node:create()} are refused for
    // their elements. A nil is refused for a number, whereas for the node variables it is no type
    // error and is covered by a later test.
    const char* writes[] = {
        "rich.m_str_font_name = {}",
        "rich.m_int_font_size = 'big'",
        "rich.m_int_max_width = true",
        "rich.m_int_line_height = nil",
        "rich.m_the_color = 5",
        "rich.m_the_items = 5",
        "rich.m_the_items = {1}",
        "rich.m_the_items_sleep = {Node:create()}",
        "box.m_ptr_edit_box = 'box'",
        "clip.m_ptr_base_node = 3",
        "clip.m_ptr_holes_node = {}",
        "head.m_int_width = 'wide'",
        "head.m_int_height = {}",
        "head.m_int_face_id = false",
        "head.m_int_user_id = Node:create()",
        "head.m_int_sex_id = 'x'",
        "head.m_bool_have_head = 1",
    };
    // Remembered before the writes, so that the end of the test can tell the original objects from
    // replacements.
    engine::ui::EditBox* input = box_->get_input_box();
    engine::Node* base = clip_->getBaseNode();
    engine::Node* holes = clip_->getHoleNode();
    for (const char* write : writes) {
        // error_of returns an empty text when the statement succeeds, so a write that is wrongly
        // accepted fails here too. The message is searched for, not compared whole, as Lua may put
        // the position in front. On a failure the write runs a second time to fill in the report.
        EXPECT_NE(error_of(write).find("invalid type in variable assignment."), std::string::npos)
            << write << ": " << error_of(write);
        EXPECT_EQ(eval("1 + 1"), "2") << write << ": the state survives";
    }
    // From here on the expected values are those kMakeWidgets set, so a refused write that still
    // stored something shows up.
    EXPECT_STREQ(rich_->get_font_name(), "Arial");
    EXPECT_EQ(rich_->get_font_size(), 20);
    EXPECT_EQ(rich_->get_max_width(), 300);
    EXPECT_EQ(rich_->get_line_height(), 28);
    EXPECT_EQ(colour_text(rich_->get_colour()), "1,2,3");
    EXPECT_EQ(rich_->text_labels().size(), 2u);
    EXPECT_EQ(box_->get_input_box(), input);
    EXPECT_EQ(clip_->getBaseNode(), base);
    EXPECT_EQ(clip_->getHoleNode(), holes);
    EXPECT_EQ(head_->get_head_width(), 80);
    EXPECT_EQ(head_->get_head_height(), 90);
    EXPECT_EQ(head_->get_face_id(), 7);
    EXPECT_EQ(head_->get_user_id(), 5);
    EXPECT_EQ(head_->get_sex_id(), 1);
    EXPECT_FALSE(head_->get_have_head());
}

TEST_F(WidgetVariablesTest, WrittenRichTextSettingsTakeEffectAtTheNextText) {
    // The font variables are written first and setText called last, because the new settings are
    // looked for on the labels this text produces.
    ASSERT_TRUE(run("rich.m_str_font_name = 'Courier'; rich.m_int_font_size = 30; rich:setText('ab')"));
    EXPECT_EQ(eval("rich.m_the_items[1]:getFontName() .. ' ' .. rich.m_the_items[1]:getFontSize()"), "Courier 30");
    // Widths that nothing fits in still end the layout.
    for (const char* width : {"0", "-5"}) {
        // A layout that waits for a character to fit would never return from setText, so coming
        // back at all is part of the check. The width itself is kept as written, with no
        // correction to a smallest value.
        ASSERT_TRUE(run(std::string("rich.m_int_max_width = ") + width + "; rich:setText('abc')")) << width;
        EXPECT_EQ(rich_->get_max_width(), std::stoi(width));
    }
}

// Objects a widget cannot take as its own: nothing, a node that hangs in a
// tree already, the widget itself or one of its parents, another widget's
// labels.
TEST_F(WidgetVariablesTest, AWidgetKeepsItsNodesWhenGivenOnesItCannotTake) {
    // Sets up the objects to be refused: other owns a label of its own, hung already has a parent,
    // and root becomes the parent of clip, so taking root into clip would close a circle.
    ASSERT_TRUE(run("other = UIRichText:create('Arial', 20, Color3B(1, 2, 3)); other:setText('q');"
                    "hung = Node:create(); Node:create():addChild(hung); root = Node:create(); root:addChild(clip)"));
    // These values have the right type or are nil, so the statements must run without a script
    // error and simply leave the widget as it was. Giving clip one node for both roles is refused
    // in either direction.
    const char* writes[] = {
        "box.m_ptr_edit_box = nil",
        "box.m_ptr_edit_box = box.m_ptr_edit_box",
        "clip.m_ptr_base_node = nil",
        "clip.m_ptr_base_node = hung",
        "clip.m_ptr_base_node = clip",
        "clip.m_ptr_base_node = root",
        "clip.m_ptr_base_node = clip.m_ptr_holes_node",
        "clip.m_ptr_holes_node = hung",
        "clip.m_ptr_holes_node = root",
        "clip.m_ptr_holes_node = clip.m_ptr_base_node",
    };
    engine::ui::EditBox* input = box_->get_input_box();
    engine::Node* base = clip_->getBaseNode();
    engine::Node* holes = clip_->getHoleNode();
    for (const char* write : writes) {
        ASSERT_TRUE(run(write)) << write;
        EXPECT_EQ(box_->get_input_box(), input) << write;
        EXPECT_EQ(clip_->getBaseNode(), base) << write;
        EXPECT_EQ(clip_->getHoleNode(), holes) << write;
    }
    // Assigning the input box to itself must not detach it, which the pointer comparison in the
    // loop would not notice.
    EXPECT_EQ(input->getParent(), box_);
    // Label lists behave differently from the nodes: the old content is not kept. The foreign
    // labels pass the type check but are left out, so the list in use goes from two labels to
    // none.
    ASSERT_TRUE(run("rich.m_the_items = other.m_the_items; rich.m_the_items_sleep = other.m_the_items"));
    EXPECT_TRUE(rich_->text_labels().empty()) << "another widget's labels are not taken";
    EXPECT_TRUE(rich_->free_text_labels().empty());
}

TEST(WidgetLoaders, AreExportedUnderTheirPlainCNames) {
    const char* loaders[] = {"luaopen_UIEditBox",     "luaopen_UILabelEx",       "luaopen_UIRichText",
                             "luaopen_UICustomImage", "luaopen_UIClippingNode", "luaopen_API"};
    // dlsym searches the symbols the running program exports. A loader with a C++ mangled name, or
    // one left out of the exported symbols, comes back as null.
    for (const char* name : loaders) EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
}

}  // namespace
}  // namespace scripttest

// The picture course: closing hands back the integer and text of the last
// opening to its callback, once per closing, and to nobody without one.
#include <string>
#include <utility>
#include <vector>

#include "features/activity/rewards/rewards_fixture.h"
#include "features/activity/UICourse.h"
#include "ui/kit/UIButtonEx.h"

namespace rewards_test {
namespace {

class recorder : public class_uicourse_callback {
public:
    std::vector<std::pair<int, std::string>> results;
    void on_course_result(int value, std::string text) override { results.emplace_back(value, std::move(text)); }
};

class CourseTest : public RewardsTest {
protected:
    static UICourse* open(class_uicourse_callback* callback, int value, const std::string& text) {
        UICourse::ShowCourse(callback, value, text);
        engine::testing::advance(0.5);
        return UICourse::current();
    }
    static void close(UICourse* course) {
        engine::AudioEngine::getInstance()->reset();
        ASSERT_TRUE(engine::testing::tapWidget(course->get_close()));
        engine::testing::advance(0.5);
        EXPECT_FALSE(course->isVisible());
        EXPECT_EQ(testkit::played_effects(), std::vector<std::string>{"close.mp3"});
    }
};

TEST_F(CourseTest, ClosingReportsTheLastOpeningsValues) {
    recorder first;
    recorder second;
    UICourse* course = open(&first, 7, "第一课");
    ASSERT_NE(course, nullptr);
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UICourse shown"});
    EXPECT_NE(course->get_back()->getTextureFile().find("common/course/bg_hw.png"), std::string::npos);
    close(course);
    EXPECT_EQ(first.results, (std::vector<std::pair<int, std::string>>{{7, "第一课"}}));

    // The same popup, the values and callback of the new opening.
    EXPECT_EQ(open(&second, -3, ""), course);
    close(course);
    EXPECT_EQ(first.results.size(), 1u);
    EXPECT_EQ(second.results, (std::vector<std::pair<int, std::string>>{{-3, ""}}));

    // The back key is a closing too.
    open(&second, 9, "x");
    UIBaseView::onKeyBackClicked();
    engine::testing::advance(0.5);
    EXPECT_FALSE(course->isVisible());
    EXPECT_EQ(second.results.back(), (std::pair<int, std::string>{9, "x"}));
    EXPECT_EQ(second.results.size(), 2u);
}

TEST_F(CourseTest, WithoutACallbackClosingReportsToNobody) {
    recorder earlier;
    UICourse* course = open(&earlier, 1, "a");
    ASSERT_NE(course, nullptr);
    close(course);
    ASSERT_EQ(earlier.results.size(), 1u);
    // An opening without a callback forgets the earlier one.
    open(nullptr, 2, "b");
    close(course);
    EXPECT_EQ(earlier.results.size(), 1u);
}

}  // namespace
}  // namespace rewards_test

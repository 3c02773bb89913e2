// The "确定" of the old-app removal box: the package named by the setting
// "partner_packagename" goes to the host's uninstall call, on a host of a
// bridge version that has it.
#include "jni/bridge_test_support.h"
#include "kit/java_host.h"
#include "panels_fixture.h"
#include "scenes/lobby/layer_room.h"

namespace panels_test {
namespace {

bool java_host() { return testkit::java_host_running(); }

class UninstallTest : public PanelsTest {};

TEST_F(UninstallTest, TheStoredPartnerPackageIsUninstalled) {
    if (!java_host()) GTEST_SKIP() << "no Java VM in this build";
    struct row {
        int bridge_version;
        std::string package;
        bool called;
    };
    for (const row& r : std::vector<row>{{1004, "com.example.oldhall", true}, {1003, "com.example.oldhall", false}}) {
        SCOPED_TRACE(r.bridge_version);
        bridge_test::sandbox_reset();
        bridge_test::sandbox_version(r.bridge_version);
        get_share_global_data()->set_config_value("partner_packagename", r.package);
        auto* layer = new layer_room();
        layer->on_btn_messagebox_delete_app(0, nullptr);
        layer->release();
        std::vector<std::vector<std::string>> uninstalls;
        for (const auto& call : bridge_test::sandbox_calls()) {
            if (call[0] == "bool_delete_app_by_name") uninstalls.push_back(call);
        }
        if (r.called) {
            ASSERT_EQ(uninstalls.size(), 1u);
            ASSERT_EQ(uninstalls[0].size(), 2u);
            EXPECT_EQ(uninstalls[0][1], r.package);
        } else {
            EXPECT_TRUE(uninstalls.empty());
        }
    }
    bridge_test::sandbox_reset();
}

}  // namespace
}  // namespace panels_test

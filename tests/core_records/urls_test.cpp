// URL templates: the common placeholders, the encoding of the values they
// insert, templates by id, package locations and message texts.
#include "core/web_api.h"
#include "records_test_support.h"

#include "core/class_tools.h"

namespace {

using records_test::state_object;

class UrlTemplates : public records_test::records_fixture {
protected:
    void SetUp() override {
        records_test::records_fixture::SetUp();
        ASSERT_TRUE(s->load_build_parameters(records_test::config_xml(107, 5, 120, "kw-1", "com.example.hall")));
        struct_global_user_data& u = s->self_user_data;
        u.user_id = 12345;
        u.account = "alice";
        u.password = "pw";
        u.password_md5 = "900150983cd24fb0d6963f7d28e17f72";
        u.session = "sess.1";
    }
    state_object s;
};

TEST_F(UrlTemplates, PlaceholdersAreFilledWhereverTheyStand) {
    struct fill_case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const fill_case cases[] = {
        {"every common key",
         "k={KINDID}&a={APPID}&r={AREAID}&c={CHANNELID}&w={KEYWORD}&v={VERSION}&u={USERID}&s={ACCOUNTS}"
         "&t={ACCOUNT}&p={PASSWORD}&m={PASSWORDMD5}&x={SESSION}&g={PACKAGE}",
         "k=107&a=107&r=1&c=5&w=kw-1&v=120&u=12345&s=alice&t=alice&p=pw&m=900150983cd24fb0d6963f7d28e17f72"
         "&x=sess.1&g=com.example.hall"},
        {"a longer key of a feature stays", "{ACCOUNT}/{ACCOUNTS}/{USERIDS}/{PARAM3}",
         "alice/alice/{USERIDS}/{PARAM3}"},
        {"the same key twice", "{USERID}-{USERID}", "12345-12345"},
        {"password and its digest apart", "{PASSWORDMD5}|{PASSWORD}", "900150983cd24fb0d6963f7d28e17f72|pw"},
        {"unknown keys untouched", "http://h/{PROPID}?t={TYPE}&{}&{userid}", "http://h/{PROPID}?t={TYPE}&{}&{userid}"},
        {"no placeholder", "http://h/a?b=c", "http://h/a?b=c"},
        {"empty", "", ""},
    };
    for (const fill_case& c : cases) {
        EXPECT_EQ(s->make_url(c.text), c.expected) << c.name;
    }
}

TEST_F(UrlTemplates, VersionFollowsTheTesterOverride) {
    EXPECT_EQ(s->make_url("{VERSION}"), "120");
    // Any test version other than 0 replaces the one from the build parameters, which is kept and
    // comes back once the override is 0 again.
    s->beta_version = 131;
    EXPECT_EQ(s->make_url("{VERSION}"), "131");
    s->beta_version = 0;
    EXPECT_EQ(s->make_url("{VERSION}"), "120");
}

TEST_F(UrlTemplates, BeforeTheLoginTheUserValuesAreZeroAndEmpty) {
    // Only the user record is reset; the build parameters stay loaded. The user id is a number and
    // so prints as 0, while the texts vanish.
    s->self_user_data = struct_global_user_data();
    EXPECT_EQ(s->make_url("u={USERID}&a={ACCOUNT}&p={PASSWORD}&x={SESSION}"), "u=0&a=&p=&x=");
}

// A value that holds URL syntax cannot add, cut or change query fields; an
// ordinary value is inserted byte for byte. Texts that are not URLs stay raw.
TEST_F(UrlTemplates, InsertedValuesCannotChangeTheRequest) {
    struct_global_user_data& u = s->self_user_data;
    u.account = "a&admin=1#x";
    u.password = "p?q+r%s t";
    u.session = "=/;";
    // Only the inserted values are encoded; the & and = of the template keep their meaning. In the
    // account, & becomes %26, = becomes %3D and # becomes %23. A space becomes %20, and a real
    // plus becomes %2B, since many servers read a bare plus as a space.
    const std::string url = s->make_url("http://h/api?acc={ACCOUNT}&pwd={PASSWORD}&ses={SESSION}&uid={USERID}");
    EXPECT_EQ(url, "http://h/api?acc=a%26admin%3D1%23x&pwd=p%3Fq%2Br%25s%20t&ses=%3D%2F%3B&uid=12345");

    EXPECT_EQ(s->make_url("https://h/?a={ACCOUNT}"), "https://h/?a=a%26admin%3D1%23x");

    // Texts that are not addresses get the values raw: share texts,
    // notices, templates without a scheme.
    const char* const raw_texts[] = {"{ACCOUNT} {PASSWORD}", "分享 {ACCOUNT} {PASSWORD}", " http://{ACCOUNT} {PASSWORD}",
                                     "ftp://{ACCOUNT} {PASSWORD}"};
    for (const char* text : raw_texts) {
        std::string expected = text;
        expected = expected.substr(0, expected.find('{')) + "a&admin=1#x p?q+r%s t";
        EXPECT_EQ(s->make_url(text), expected) << text;
    }

    // UTF-8 keyword in an address: every byte encoded; unreserved characters
    // kept. Raw in a text.
    ASSERT_TRUE(s->load_build_parameters(records_test::config_xml(107, 5, 120, "游戏-A_b.~", "p")));
    // Each of the two Chinese characters takes three bytes in UTF-8, which gives six encoded
    // bytes.
    EXPECT_EQ(s->make_url("http://h/?k={KEYWORD}"), "http://h/?k=%E6%B8%B8%E6%88%8F-A_b.~");
    EXPECT_EQ(s->make_url("{KEYWORD}"), "游戏-A_b.~");
}

TEST_F(UrlTemplates, FilledUrlsAreNotLogged) {
    s->url_map[web_api::kUserProps] = "http://h/props?u={USERID}&p={PASSWORD}&s={SESSION}";
    s->self_user_data.password = "secret-pass";
    s->self_user_data.session = "secret-session";
    records_test::log_capture log;
    const std::string url = s->make_url(web_api::kUserProps);
    s->make_url(std::string("x={SESSION}"));
    s->set_feedback_address("http://h/fb?s={SESSION}");
    s->get_feedback_address();
    ASSERT_NE(url.find("secret-pass"), std::string::npos);
    EXPECT_FALSE(log.any_contains("secret")) << "no line may carry the password or the session";
}

TEST_F(UrlTemplates, TemplatesById) {
    s->url_map[web_api::kOnlineLog] = "http://h/log?id={ID}&k={KINDID}";
    s->url_map[7] = std::string("http://h/a?u={USERID}\0{SESSION}", 31);
    EXPECT_EQ(s->get_url_data(web_api::kOnlineLog), "http://h/log?id={ID}&k={KINDID}") << "raw";
    EXPECT_EQ(s->make_url(web_api::kOnlineLog), "http://h/log?id={ID}&k=107");
    EXPECT_EQ(s->make_url(7), "http://h/a?u=12345") << "a template ends at its first NUL";

    const size_t size = s->url_map.size();
    EXPECT_EQ(s->get_url_data(404), "");
    EXPECT_EQ(s->make_url(404), "");
    EXPECT_EQ(s->url_map.size(), size) << "look-ups add no entry";
}

TEST_F(UrlTemplates, PackageLocations) {
    struct download_case {
        const char* name;
        const char* template38;  // null: no entry
        const char* fallback;
        std::string expected;
    };
    const download_case cases[] = {
        {"template wins", "http://cdn/pkg", "http://fallback", "http://cdn/pkg/games/2001/"},
        {"no template", nullptr, "http://fallback", "http://fallback/games/2001/"},
        {"empty template", "", "http://fallback", "http://fallback/games/2001/"},
        {"both empty", "", "", "/games/2001/"},
        {"raw: no placeholder filled, no separator trimmed", "http://cdn/{KINDID}/", "",
         "http://cdn/{KINDID}//games/2001/"},
    };
    for (const download_case& c : cases) {
        s->url_map.clear();
        if (c.template38 != nullptr) s->url_map[web_api::kPackageBase] = c.template38;
        s->set_game_download_url(c.fallback);
        EXPECT_EQ(s->get_game_download_url(2001), c.expected) << c.name;
    }

    const std::string doc = folder();
    EXPECT_EQ(class_tools::get_document_path(), doc);
    EXPECT_EQ(s->get_game_install_path(2001), doc + "games/2001/");
    EXPECT_EQ(s->get_game_download_path(2001), doc + "cache/download/2001/");
    EXPECT_EQ(s->get_game_package_path(5000), "5000/");
    EXPECT_EQ(s->get_resource_id(), 7000);
    EXPECT_EQ(s->get_common_file(s->get_resource_id(), "common/btn.png"), doc + "games/7000/common/btn.png");
    EXPECT_EQ(s->get_common_file(-3, ""), doc + "games/-3/");
}

TEST_F(UrlTemplates, MessageTexts) {
    // Both maps use id 1 with different texts, so a look-up in the wrong map would show.
    s->common_messages[1] = "通用";
    s->local_messages[1] = "本地";
    EXPECT_EQ(s->get_common_message(1), "通用");
    EXPECT_EQ(s->get_local_message(1), "本地");
    EXPECT_EQ(s->get_common_message(2), "");
    EXPECT_EQ(s->get_local_message(-1), "");
    // The sizes are still 1 after look-ups of unknown ids, so a miss returns an empty text without
    // adding an entry.
    EXPECT_EQ(s->common_messages.size(), 1u);
    EXPECT_EQ(s->local_messages.size(), 1u);
}

}  // namespace

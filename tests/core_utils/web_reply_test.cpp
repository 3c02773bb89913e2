// The web API's reply envelope as every caller reads it: the kind of a body,
// "rescode" and its success, "resmsg", "resdata", and the hint a reply that
// is not a success shows.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/hall_reply.h"

namespace {

using hall_reply::reply_kind;

// One row holds a body and all that is read from it.
struct envelope_case {
    const char* body;
    reply_kind kind;
    int rescode;
    bool success;
    const char* resmsg;
    const char* shown;  // failure_text with the hints below; "" for a success
};

// In order: the hint for no response, for a failed transfer, and for a body that is not a JSON
// object, be it broken or of another type.
const hall_reply::failure_hints kHints{"no response", "failed", "not json"};

// A missing "rescode", or one that is no number, reads as 0, even `true`. A number that is no int
// reads as INT_MIN: 4294967297 is 2^32 + 1, and cutting it to 32 bits would leave 1, the success
// code.
const envelope_case kCases[] = {
    {R"({"rescode":1,"resmsg":"ok","resdata":{"a":2}})", reply_kind::answered, 1, true, "ok", ""},
    {R"({"rescode":1.0})", reply_kind::answered, 1, true, "", ""},
    {R"({"rescode":0,"resmsg":"参数错误"})", reply_kind::answered, 0, false, "参数错误", "参数错误(0)"},
    {R"({"rescode":-3,"resmsg":"m"})", reply_kind::answered, -3, false, "m", "m(-3)"},
    {R"({"resmsg":"none"})", reply_kind::answered, 0, false, "none", "none(0)"},
    {R"({"rescode":"1","resmsg":"text"})", reply_kind::answered, 0, false, "text", "text(0)"},
    {R"({"rescode":true})", reply_kind::answered, 0, false, "", "(0)"},
    // A fractional or out-of-range number is never the success code.
    {R"({"rescode":1.5})", reply_kind::answered, INT_MIN, false, "", "(-2147483648)"},
    {R"({"rescode":4294967297})", reply_kind::answered, INT_MIN, false, "", "(-2147483648)"},
    {R"({"rescode":1,"resmsg":7})", reply_kind::answered, 1, true, "", ""},
    {R"([1,2])", reply_kind::not_object, 0, false, "", "not json"},
    {R"("text")", reply_kind::not_object, 0, false, "", "not json"},
    {"{\"rescode\":1", reply_kind::not_json, 0, false, "", "not json"},
    {"", reply_kind::not_json, 0, false, "", "not json"},
};

TEST(WebReply, EnvelopesReadAsTheirTableSays) {
    for (const envelope_case& c : kCases) {
        SCOPED_TRACE(c.body);
        const hall_reply::web_reply reply = hall_reply::read_reply_body(c.body);
        EXPECT_EQ(reply.kind, c.kind);
        EXPECT_EQ(reply.rescode, c.rescode);
        EXPECT_EQ(reply.success(), c.success);
        EXPECT_EQ(reply.resmsg, c.resmsg);
        // Called for successes as well, where the text has to be empty.
        EXPECT_EQ(hall_reply::failure_text(reply, kHints), c.shown);
    }
}

// `document` keeps the whole parsed body, so fields outside the envelope stay within reach, while
// `resdata` is the payload alone.
TEST(WebReply, PayloadAndDocumentComeWithTheEnvelope) {
    const hall_reply::web_reply reply =
        hall_reply::read_reply_body(R"({"rescode":1,"resdata":{"lists":[3]},"extra":"x"})");
    ASSERT_TRUE(reply.success());
    EXPECT_EQ(reply.resdata["lists"][0].asInt(), 3);
    EXPECT_EQ(reply.document["extra"].asString(), "x");
}

TEST(WebReply, ABodyOverTheBoundReadsAsNoJson) {
    const std::string body = R"({"rescode":1,"resmsg":")" + std::string(64, 'x') + R"("})";
    // The bound is inclusive: a body of exactly that many bytes is read, and with a bound one byte
    // lower the same valid body counts as not JSON and leaves a null document.
    EXPECT_EQ(hall_reply::read_reply_body(body, body.size()).kind, reply_kind::answered);
    const hall_reply::web_reply over = hall_reply::read_reply_body(body, body.size() - 1);
    EXPECT_EQ(over.kind, reply_kind::not_json);
    EXPECT_TRUE(over.document.isNull());
}

TEST(WebReply, NoResponseAndFailedTransferHints) {
    const hall_reply::web_reply none = hall_reply::read_reply(nullptr);
    EXPECT_EQ(none.kind, reply_kind::no_response);
    EXPECT_EQ(hall_reply::failure_text(none, kHints), "no response");
    // Filled in by hand, since no transfer runs here. For this kind the number in parentheses is
    // the transfer's status, where an answered reply shows its "rescode"; the hint for no response
    // carries no number.
    hall_reply::web_reply failed;
    failed.kind = reply_kind::failed;
    failed.status = 502;
    EXPECT_EQ(hall_reply::failure_text(failed, kHints), "failed(502)");
}

}  // namespace

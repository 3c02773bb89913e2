// Reading one element of a daily match list into a match record.
#include "web/struct_match_data.h"

#include <json/value.h>

#include "web/webjson.h"

namespace {

constexpr int kPropGold = 1;
constexpr Json::ArrayIndex kRangeBounds = 2;

// Reads members of one element; in strict mode the first member of an
// unusable type marks the reading failed and every later read is skipped.
class member_reader {
public:
    explicit member_reader(match_read_mode mode) : strict_(mode == match_read_mode::strict) {}

    bool ok() const { return ok_; }

    // Null and bool pass in strict mode as well as numbers; a string, array or object fails it. In
    // lenient mode every type goes straight to to_int.
    int number(const Json::Value& v) {
        if (!ok_) return 0;
        if (strict_ && !v.isNull() && !v.isBool() && !v.isNumeric()) {
            ok_ = false;
            return 0;
        }
        return webjson::to_int(v);
    }

    // The modes differ for a number or bool: strict converts it to its text (12 becomes "12"),
    // lenient gives an empty text. Arrays and objects must fail before asString is reached,
    // because jsoncpp throws for them.
    std::string text(const Json::Value& v) {
        if (!ok_) return std::string();
        if (v.isString()) return v.asString();
        if (strict_ && (v.isArray() || v.isObject())) ok_ = false;
        if (strict_ && ok_ && !v.isNull()) return v.asString();
        return std::string();
    }

    // The value when it is an array; an empty list for anything else (a
    // wrong type fails in strict mode).
    const Json::Value& list(const Json::Value& v) {
        // Static, so that the reference handed out stays valid after the call; its size of 0 keeps
        // the caller's loop from running.
        static const Json::Value empty(Json::arrayValue);
        if (!ok_) return empty;
        if (v.isArray()) return v;
        if (strict_ && !v.isNull()) ok_ = false;
        return empty;
    }

    bool object(const Json::Value& v) {
        if (!ok_) return false;
        if (v.isObject()) return true;
        if (strict_ && !v.isNull()) ok_ = false;
        return false;
    }

private:
    bool strict_;
    // Once false it is never set back, so the caller can read many members in a row and ask ok()
    // at the end.
    bool ok_ = true;
};

}  // namespace

// Expects a fresh record in out: rewards are appended and both maxima only grow, so values left by
// an earlier element would mix with the new ones.
bool read_match_data(const Json::Value& element, match_read_mode mode, struct_match_data& out) {
    using webjson::member;
    member_reader r(mode);
    out.id = r.number(member(element, "id"));
    out.game_id = r.number(member(element, "gameid"));
    out.status = r.number(member(element, "status"));
    out.start_time = r.number(member(element, "start_time"));
    out.end_time = r.number(member(element, "end_time"));
    out.eliminate_time = r.number(member(element, "eliminate_time"));
    // Strict mode does not look at the show times at all, so a wrong type there cannot fail the
    // reading.
    if (mode == match_read_mode::lenient) {
        out.show_start_time = r.number(member(element, "show_start_time"));
        out.show_end_time = r.number(member(element, "show_end_time"));
    }
    out.name = r.text(member(element, "name"));
    out.describe = r.text(member(element, "describe"));
    const Json::Value& rewards = r.list(member(element, "reward"));
    for (Json::ArrayIndex i = 0; r.ok() && i < rewards.size(); ++i) {
        const Json::Value& reward = rewards[i];
        struct_range_data range;
        const Json::Value& bounds = member(reward, "range");
        // Strict mode lets two bounds of any type in, so that number() can fail on them. Lenient
        // mode passes over a range with a bound that is no number; begin then stays 0 and the
        // entry is not kept.
        if (bounds.isArray() && bounds.size() == kRangeBounds &&
            (mode == match_read_mode::strict || (bounds[0].isNumeric() && bounds[1].isNumeric()))) {
            range.begin = r.number(bounds[0]);
            range.end = r.number(bounds[1]);
            // Done before the check on begin: a range of [0, 50] raises max_range to 50 although
            // the entry itself is dropped below.
            if (range.end > out.max_range) out.max_range = range.end;
        }
        const Json::Value& items = r.list(member(reward, "data"));
        for (Json::ArrayIndex k = 0; r.ok() && k < items.size(); ++k) {
            // A null item is skipped in both modes. Another non-object is skipped in lenient mode,
            // but in strict mode it clears ok(), which ends both loops.
            if (!r.object(items[k])) continue;
            struct_item_count item{r.number(member(items[k], "id")), r.number(member(items[k], "cnt"))};
            // Keeps a half-read item out: when cnt has a wrong type, the item holds its id with a
            // count of 0.
            if (!r.ok()) break;
            if (item.id == kPropGold && item.cnt > out.max_gold) out.max_gold = item.cnt;
            range.items.push_back(item);
        }
        // The items were already weighed for max_gold, so gold in an entry dropped here still
        // counts. An entry during which a strict reading failed is not added either.
        if (r.ok() && range.begin >= 1) out.rewards.push_back(std::move(range));
    }
    return r.ok();
}

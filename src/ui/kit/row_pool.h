// row_pool: the rows of a list page that are hidden and kept when the page
// lists again, so that each row widget is made once for the page's life and
// rebuilt lists only refill it.
//
// The pool holds plain pointers: the rows are children of the page's list,
// which keeps them alive for as long as the page (and so the pool) lives.
//
// Thread safety: main thread only, like the rows.
#pragma once

#include <deque>
#include <vector>

template <typename Row>
class row_pool {
public:
    // Which kept row a take reuses first.
    enum class reuse { oldest_first, newest_first };

    explicit row_pool(reuse order = reuse::oldest_first) : order_(order) {}

    // The rows in use, in the order they were taken.
    const std::vector<Row*>& rows() const { return rows_; }
    // The rows hidden and kept for the next takes.
    const std::deque<Row*>& spares() const { return spares_; }

    // Hides every row in use and keeps it, after reset(row) has put it back
    // to its first state.
    template <typename Reset>
    void clear(Reset reset) {
        for (Row* row : rows_) {
            row->setVisible(false);
            reset(row);
            spares_.push_back(row);
        }
        rows_.clear();
    }
    void clear() {
        clear([](Row*) {});
    }

    // A row in use and shown: a kept one (the oldest or the newest, as the
    // pool was made), else the one make() builds (and adds to the list);
    // null when make() gives none.
    template <typename Make>
    Row* take(Make make) {
        Row* row = nullptr;
        if (spares_.empty()) {
            row = make();
            if (row == nullptr) return nullptr;
        } else if (order_ == reuse::oldest_first) {
            row = spares_.front();
            spares_.pop_front();
        } else {
            row = spares_.back();
            spares_.pop_back();
        }
        rows_.push_back(row);
        row->setVisible(true);
        return row;
    }

private:
    reuse order_;
    std::vector<Row*> rows_;
    std::deque<Row*> spares_;
};

/*
 * Lays out a scrolling list that only keeps cells for the rows in view. reloadData asks the data
 * source for the count and each size, turns them into running offsets and sizes the inner
 * container. layoutCells then compares those offsets with the visible window, recycles cells that
 * left it and requests cells for rows that entered. Recycled cells wait in freeCells_, from which
 * a data source can take them with dequeueCell. Scrolling comes back through onInnerMoved, and
 * laying_ stops a layout from starting inside another.
 */
#include "engine/ui/table_view.h"

#include <algorithm>

#include "engine/touch_dispatcher.h"

namespace engine {
namespace ui {

TableViewCell* TableViewCell::create() { return createAutoreleased<TableViewCell>(); }

TableView::TableView() = default;

TableView::~TableView() {
    // The queue holds one reference to each free cell, taken in recycle, so it is given back here.
    for (TableViewCell* cell : freeCells_) {
        cell->release();
    }
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size) {
    TableView* table = createAutoreleased<TableView>();
    if (table) {
        // The data source goes in first because initWithViewSize reloads at once and asks it for
        // cells.
        table->setDataSource(dataSource);
        table->initWithViewSize(size);
    }
    return table;
}

bool TableView::init() { return ScrollView::init(); }

bool TableView::initWithViewSize(const Size& size) {
    setSize(size);
    reloadData();
    return true;
}

std::string TableView::getDescription() const { return "TableView"; }

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order != fillOrder_) {
        fillOrder_ = order;
        reloadData();
    }
}

void TableView::setDirection(Direction direction) {
    // A direction other than HORIZONTAL becomes VERTICAL, since the layout works along a single
    // axis.
    ScrollView::setDirection(direction == Direction::HORIZONTAL ? Direction::HORIZONTAL : Direction::VERTICAL);
}

void TableView::recycle(TableViewCell* cell) {
    // The delegate hears of it while the cell is still attached and not yet reset, so it can still
    // read the cell's state.
    if (delegate_) {
        delegate_->tableCellWillRecycle(this, cell);
    }
    // Retain before detaching, as the parent's reference may be the last one. This reference then
    // belongs to the queue until dequeueCell hands it on.
    cell->retain();
    freeCells_.push_back(cell);
    cell->removeFromParentAndCleanup(true);
    cell->reset();
}

void TableView::reloadData() {
    if (!inner_) {
        return;
    }
    std::vector<TableViewCell*> used;
    // Empty usedCells_ before recycling, so a delegate that queries the table meanwhile finds no
    // cell that is on its way out.
    used.swap(usedCells_);
    for (TableViewCell* cell : used) {
        recycle(cell);
    }
    offsets_.clear();
    sizes_.clear();
    ssize_t n = dataSource_ ? std::max<ssize_t>(0, dataSource_->numberOfCellsInTableView(this)) : 0;
    float total = 0.0f;
    for (ssize_t i = 0; i < n; ++i) {
        Size s = dataSource_->tableCellSizeForIndex(this, i);
        // Negative sizes count as zero, which keeps the offsets from ever decreasing.
        s.width = std::max(0.0f, s.width);
        s.height = std::max(0.0f, s.height);
        sizes_.push_back(s);
        // An offset is the sum of the sizes before it: heights 40, 60 and 50 give offsets 0, 40
        // and 100, and a total of 150.
        offsets_.push_back(total);
        total += vertical() ? s.height : s.width;
    }
    offsets_.push_back(total);
    const Size& view = getContentSize();
    // Resizing the container may move it and call onInnerMoved. The flag holds back layout and
    // scroll notices until the new size is in place.
    laying_ = true;
    setInnerContainerSize(vertical() ? Size(view.width, total) : Size(total, view.height));
    laying_ = false;
    layoutCells();
}

Vec2 TableView::cellOrigin(ssize_t idx) const {
    if (!vertical()) {
        return Vec2(offsets_[idx], 0.0f);
    }
    if (fillOrder_ == VerticalFillOrder::BOTTOM_UP) {
        return Vec2(0.0f, offsets_[idx]);
    }
    float h = inner_->getContentSize().height;
    // Offsets run down from the top while y runs up. In a container 150 high, a row with offset 40
    // and height 60 sits at y = 150 - 40 - 60 = 50.
    return Vec2(0.0f, h - offsets_[idx] - sizes_[idx].height);
}

void TableView::layoutCells() {
    if (laying_ || !inner_) {
        return;
    }
    laying_ = true;
    ssize_t n = static_cast<ssize_t>(sizes_.size());
    const Size& view = getContentSize();
    Vec2 pos = inner_->getPosition();
    // The part of the container inside the view.
    Rect window(-pos.x, -pos.y, view.width, view.height);
    auto inView = [&](ssize_t i) {
        Vec2 o = cellOrigin(i);
        const Size& s = sizes_[i];
        if (vertical()) {
            // Both tests are strict, so a cell that merely touches the edge is out. With the
            // container at y = -30 and a view 100 high, the window spans 30 to 130.
            return o.y < window.getMaxY() && o.y + s.height > window.getMinY();
        }
        return o.x < window.getMaxX() && o.x + s.width > window.getMinX();
    };
    std::vector<TableViewCell*> keep;
    std::vector<TableViewCell*> drop;
    for (TableViewCell* cell : usedCells_) {
        ssize_t i = cell->getIdx();
        (i >= 0 && i < n && inView(i) ? keep : drop).push_back(cell);
    }
    usedCells_ = keep;
    for (TableViewCell* cell : drop) {
        recycle(cell);
    }
    for (ssize_t i = 0; i < n && dataSource_; ++i) {
        // Rows that already have a cell are skipped, so the data source is asked only for visible
        // rows without one. A null answer leaves the row empty until a later layout asks again.
        if (!inView(i) || cellAtIndex(i)) {
            continue;
        }
        TableViewCell* cell = dataSource_->tableCellAtIndex(this, i);
        if (!cell) {
            continue;
        }
        cell->setIdx(i);
        cell->setAnchorPoint(Vec2::ZERO);
        cell->setPosition(cellOrigin(i));
        if (cell->getParent() != inner_) {
            if (cell->getParent()) {
                cell->removeFromParentAndCleanup(false);
            }
            inner_->addChild(cell);
        }
        usedCells_.push_back(cell);
    }
    laying_ = false;
}

TableViewCell* TableView::dequeueCell() {
    if (freeCells_.empty()) {
        return nullptr;
    }
    TableViewCell* cell = freeCells_.front();
    freeCells_.pop_front();
    // The cell stays valid until the pool drains; a caller that needs it longer must retain it or
    // give it a parent.
    cell->autorelease();  // the queue's reference, handed to the frame's pool
    return cell;
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
    for (TableViewCell* cell : usedCells_) {
        if (cell->getIdx() == idx) {
            return cell;
        }
    }
    return nullptr;
}

void TableView::updateCellAtIndex(ssize_t idx) {
    if (TableViewCell* cell = cellAtIndex(idx)) {
        // Taking the cell out of usedCells_ makes the layout below see the row as empty and
        // request a fresh cell.
        usedCells_.erase(std::find(usedCells_.begin(), usedCells_.end(), cell));
        recycle(cell);
    }
    layoutCells();
}

// The index is ignored: one changed row shifts the offsets of those after it, so everything is
// measured again.
void TableView::insertCellAtIndex(ssize_t) { reloadData(); }
void TableView::removeCellAtIndex(ssize_t) { reloadData(); }

void TableView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        startAutoScroll(clamp(offset), kAnimatedOffsetTime, false);
    } else {
        moveInnerTo(offset);
    }
}

void TableView::onInnerMoved() {
    layoutCells();
    // No scroll notice goes out for moves caused by a layout still in progress.
    if (delegate_ && !laying_) {
        delegate_->scrollViewDidScroll(this);
    }
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    bool claimed = ScrollView::onTouchBegan(touch, event);
    if (claimed) {
        touchStart_ = touch->getLocation();
    }
    return claimed;
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    TableViewCell* touched = nullptr;
    // Only the distance between start and end counts, so a finger that wandered off and came back
    // still taps a cell.
    if (touch->getLocation().distance(touchStart_) <= kChildFocusCancelOffset) {
        Vec2 p = inner_->convertToNodeSpace(touch->getLocation());
        for (TableViewCell* cell : usedCells_) {
            ssize_t i = cell->getIdx();
            if (Rect(cell->getPosition(), sizes_[i]).containsPoint(p)) {
                touched = cell;
                break;
            }
        }
    }
    ScrollView::onTouchEnded(touch, event);
    if (touched && delegate_) {
        // The callback may drop the cell from the table, so a reference is held until it returns.
        touched->retain();
        delegate_->tableCellTouched(this, touched);
        touched->release();
    }
}

}  // namespace ui
}  // namespace engine

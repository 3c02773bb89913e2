// A table view: a scroll view whose content is a column (or row) of cells
// that a data source makes on demand, reusing the cells that scrolled out of
// sight.
//
// The data source tells the number of cells, the size of each and makes the
// cell for an index (tableCellAtIndex), normally taking a reused one from
// dequeueCell() first. Only the cells that overlap the view exist in the
// container; a cell that scrolls out is taken out and queued for reuse.
// reloadData() queues every cell and asks again (the scroll position is
// kept, within the new limits; the first load shows the top).
//
// Vertical fill order: BOTTOM_UP (the default) puts cell 0 at the bottom of
// the content, TOP_DOWN at the top. The content offset is the container's
// position (see ScrollView). A touch that ends without having dragged (less
// than a few points) on a cell tells the delegate tableCellTouched; every
// move of the container tells it scrollViewDidScroll.
//
// The view's lower-left corner is its position (anchor (0, 0)).
//
// Thread safety: main thread only.
#pragma once

#include <sys/types.h>

#include <deque>
#include <vector>

#include "engine/ref.h"
#include "engine/ui/scroll_view.h"

namespace engine {
namespace ui {

class TableView;

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    std::string getDescription() const override { return "TableViewCell"; }
    ssize_t getIdx() const { return idx_; }
    void setIdx(ssize_t idx) { idx_ = idx; }
    // Forgets the index (a queued cell).
    virtual void reset() { idx_ = -1; }

private:
    ssize_t idx_ = -1;
};

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView* /*view*/) {}
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellUnhighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellWillRecycle(TableView* /*table*/, TableViewCell* /*cell*/) {}
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // The size of cell `idx`; by default every cell has cellSizeForTable().
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) {
        (void)idx;
        return cellSizeForTable(table);
    }
    virtual Size cellSizeForTable(TableView* /*table*/) { return Size::ZERO; }
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    // Neither the data source nor the delegate is retained.
    static TableView* create(TableViewDataSource* dataSource, const Size& size);
    bool init() override;
    bool initWithViewSize(const Size& size);
    std::string getDescription() const override;

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
    TableViewDelegate* getDelegate() const { return delegate_; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }
    void setDirection(Direction direction) override;

    void reloadData();
    // A cell queued for reuse (autoreleased), or null.
    TableViewCell* dequeueCell();
    // The shown cell of that index, or null.
    TableViewCell* cellAtIndex(ssize_t idx) const;
    // Asks the data source again for that cell (when it is in view).
    void updateCellAtIndex(ssize_t idx);
    void insertCellAtIndex(ssize_t idx);
    void removeCellAtIndex(ssize_t idx);

    Vec2 getContentOffset() const { return getInnerContainerPosition(); }
    // Animated: over a short time through the frames of the loop.
    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 minContainerOffset() const { return minPosition(); }
    Vec2 maxContainerOffset() const { return Vec2::ZERO; }
    const Size& getViewSize() const { return getContentSize(); }
    void setViewSize(const Size& size) { setSize(size); }
    Node* getContainer() const { return getInnerContainer(); }
    size_t getQueuedCellCount() const { return freeCells_.size(); }
    const std::vector<TableViewCell*>& getUsedCells() const { return usedCells_; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;

    TableView();
    ~TableView() override;

    static constexpr float kAnimatedOffsetTime = 0.15f;

protected:
    void onInnerMoved() override;
    void layoutCells();
    Vec2 cellOrigin(ssize_t idx) const;
    void recycle(TableViewCell* cell);
    bool vertical() const { return direction_ != Direction::HORIZONTAL; }

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::BOTTOM_UP;
    std::vector<float> offsets_;  // start of each cell along the direction, plus the total
    std::vector<Size> sizes_;
    std::vector<TableViewCell*> usedCells_;  // in the container
    std::deque<TableViewCell*> freeCells_;   // each retained
    bool laying_ = false;
    Vec2 touchStart_;
};

}  // namespace ui
}  // namespace engine

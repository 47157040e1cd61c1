// Rows of a catalog answer held in the test, served through CatalogRows,
// and the heap the lists are built on.
#ifndef LC_TESTS_CATALOG_LIST_FAKE_ROWS_H
#define LC_TESTS_CATALOG_LIST_FAKE_ROWS_H

#include <map>
#include <string>
#include <vector>

#include "dbi/core/hresult.h"
#include "dbi/schema/catalog_browse_rows.h"
#include "runcore/heap.h"
#include "runcore/list.h"

// A field's value as a copy: the test macros bind references, which a field
// of a packed record may not be bound to.
template <typename T>
T Read(T value) {
    return value;
}

// One row: column name to value; a column that is missing cannot be read.
typedef std::map<std::string, std::string> Row;

class FakeRows : public CatalogRows {
public:
    explicit FakeRows(std::vector<Row> rows) : rows_(std::move(rows)) {}

    // Makes FetchNext fail when it would step onto row `index` (0-based).
    void FailAt(size_t index) { failAt_ = static_cast<int>(index); }

    int32_t FetchNext(int* more) override {
        *more = 0;
        if (failAt_ >= 0 && next_ == static_cast<size_t>(failAt_)) return kDbiFail;
        if (next_ >= rows_.size()) return kDbiOk;
        current_ = &rows_[next_++];
        *more = 1;
        return kDbiOk;
    }
    int32_t GetColumnText(const char* name, std::string& text) override {
        text.clear();
        auto it = current_->find(name);
        if (it == current_->end()) return kDbiFail;
        text = it->second;
        return kDbiOk;
    }

private:
    std::vector<Row> rows_;       // the answer
    size_t next_ = 0;             // index of the row FetchNext steps onto
    int failAt_ = -1;             // row at which FetchNext fails, -1 never
    const Row* current_ = nullptr;  // the current row
};

// A heap of the test's own; its destructor checks nothing is left.
struct TestHeap {
    LCHeap* heap = lcstg_heap_create();
    ~TestHeap() { lcstg_heap_destroy(heap); }
    size_t Live() const { return lcstg_heap_live_blocks(heap); }
    size_t BadFrees() const { return lcstg_heap_bad_frees(heap); }
};

#endif

// Rows of a catalog answer held in the test with typed reads, the driver's
// constants as java.sql.DatabaseMetaData defines them, and helpers that
// make the table records the lists are asked about.
#ifndef LC_TESTS_COLUMN_LIST_VALUE_ROWS_H
#define LC_TESTS_COLUMN_LIST_VALUE_ROWS_H

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../catalog_list/fake_rows.h"
#include "dbi/core/hresult.h"
#include "dbi/schema/catalog_columns_rows.h"

// Rows whose values are texts; a typed read parses the text, and a column
// that is missing, or holds no number, cannot be read.
class ValueRows : public CatalogValueRows {
public:
    explicit ValueRows(std::vector<Row> rows) : rows_(std::move(rows)) {}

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
        const std::string* value = Find(name);
        if (value == nullptr) return kDbiFail;
        text = *value;
        return kDbiOk;
    }
    int32_t GetColumnShort(const char* name, int16_t* value) override {
        long number = 0;
        if (!Number(name, &number)) return kDbiFail;
        *value = static_cast<int16_t>(number);
        return kDbiOk;
    }
    int32_t GetColumnInt(const char* name, int32_t* value) override {
        long number = 0;
        if (!Number(name, &number)) return kDbiFail;
        *value = static_cast<int32_t>(number);
        return kDbiOk;
    }
    int32_t GetColumnBoolean(const char* name, uint32_t* value) override {
        const std::string* text = Find(name);
        if (text == nullptr || (*text != "true" && *text != "false")) return kDbiFail;
        *value = *text == "true" ? 1 : 0;
        return kDbiOk;
    }

private:
    const std::string* Find(const char* name) const {
        auto it = current_->find(name);
        return it == current_->end() ? nullptr : &it->second;
    }
    bool Number(const char* name, long* number) const {
        const std::string* text = Find(name);
        if (text == nullptr || text->empty()) return false;
        char* end = nullptr;
        *number = std::strtol(text->c_str(), &end, 10);
        return *end == '\0';
    }

    std::vector<Row> rows_;         // the answer
    size_t next_ = 0;               // index of the row FetchNext steps onto
    int failAt_ = -1;               // row at which FetchNext fails, -1 never
    const Row* current_ = nullptr;  // the current row
};

// The values of java.sql.DatabaseMetaData's index types and delete rules.
class StandardConstants : public CatalogConstantMapper {
public:
    int32_t MapIndexType(int32_t value, int32_t* code) override {
        if (value < 0 || value > 3) return kDbiFail;  // statistic 0, clustered 1, hashed 2, other 3
        *code = value;
        return kDbiOk;
    }
    int32_t MapKeyRule(int32_t value, int32_t* code) override {
        // cascade 0, restrict 1, set null 2, no action 3, set default 4
        static const int32_t codes[] = {kKeyRuleCascade, kKeyRuleRestrict, kKeyRuleSetNull,
                                        kKeyRuleNoAction, kKeyRuleSetDefault};
        if (value < 0 || value > 4) return kDbiFail;
        *code = codes[value];
        return kDbiOk;
    }
};

// A table record and the column list the run-time attaches to it, on the
// test's heap.
struct TestTable {
    TestTable(LCHeap* heap, const char* name, const std::vector<std::string>& columnNames,
              const char* owner = nullptr)
        : heap_(heap) {
        std::memset(&entry, 0, sizeof entry);
        std::strncpy(entry.Name, name, LC_TABLE_NAME_SIZE);
        if (owner != nullptr) entry.Owner = lcstg_copy_text(heap, owner, 0);
        columns = lcstg_list_create(heap, 0);
        int32_t position = 1;
        for (const std::string& c : columnNames) {
            auto* d = static_cast<ColumnDescriptor*>(lcstg_alloc(heap, sizeof(ColumnDescriptor), 0));
            std::memset(d, 0, sizeof *d);
            d->Name = lcstg_copy_text(heap, c.c_str(), 0);
            d->Position = position * 10;  // distinct from the place in the list
            ++position;
            lcstg_list_append(columns, d);
        }
        entry.Columns = columns;
    }
    ~TestTable() {
        FreeColumnList(heap_, columns);
        lcstg_free(heap_, entry.Owner);
    }
    TestTable(const TestTable&) = delete;
    TestTable& operator=(const TestTable&) = delete;

    TableEntry entry;      // the table record
    RuntimeList* columns;  // its columns, Position 10, 20, 30, ...

private:
    LCHeap* heap_;  // the heap of the texts and the list
};

#endif

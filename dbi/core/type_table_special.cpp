// The profile's special types: the parser of the special-type text and the
// load of a connection's SpecialTypes.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "dbi/core/extension_block.h"
#include "dbi/core/metadata.h"
#include "dbi/core/ptrlist.h"
#include "dbi/core/type_records.h"
#include "dbi/core/type_table.h"

namespace dbi {

namespace {

// Longest name kept, and longest DBI name, code and length texts.
constexpr size_t kNameMax = sizeof(SpecialTypeRecord::Name) - 1;
constexpr size_t kPartMax = 59;

// Where the parser stands within one entry.
enum class ParseState { kName, kDbi, kCode, kLength };

// The parser's work on one text: the record under way and the texts
// collected for its parts.
class SpecialTypeParser {
public:
    explicit SpecialTypeParser(PtrList* list) : list_(list) { StartRecord(); }
    ~SpecialTypeParser() { delete record_; }
    SpecialTypeParser(const SpecialTypeParser&) = delete;
    SpecialTypeParser& operator=(const SpecialTypeParser&) = delete;

    // Reads one character of the text.
    void Take(char c) {
        if (c == '\n' || c == '\r' || c == '\t') return;
        switch (state_) {
            case ParseState::kName: TakeName(c); break;
            case ParseState::kDbi:
                if (c == ' ') return;
                if (c == '=') {
                    record_->DbiType = static_cast<uint16_t>(DbiTypeOfName(part_.c_str()));
                    Enter(ParseState::kCode);
                } else {
                    Collect(c);
                }
                break;
            case ParseState::kCode:
                if (c == ' ') return;
                if (c == ';') {
                    record_->JdbcType = static_cast<int16_t>(std::atoi(part_.c_str()));
                    Enter(ParseState::kLength);
                } else if (c == ',') {
                    record_->JdbcType = static_cast<int16_t>(std::atoi(part_.c_str()));
                    record_->Length = -1;
                    Append();
                } else {
                    Collect(c);
                }
                break;
            case ParseState::kLength:
                if (c == ' ') return;
                if (c == ',') {
                    record_->Length = static_cast<int32_t>(std::atol(part_.c_str()));
                    Append();
                } else {
                    Collect(c);
                }
                break;
        }
    }

    // Completes and appends the record under way at the end of the text.
    void Finish() {
        if (state_ == ParseState::kCode) {
            record_->JdbcType = static_cast<int16_t>(std::atoi(part_.c_str()));
            record_->Length = -1;
        } else if (state_ == ParseState::kLength) {
            record_->Length = static_cast<int32_t>(std::atol(part_.c_str()));
        }
        AppendLast();
    }

private:
    // A character of the name state.
    void TakeName(char c) {
        if (c == '=') {
            size_t n = std::strlen(record_->Name);
            while (n > 0 && record_->Name[n - 1] == ' ') record_->Name[--n] = '\0';
            Enter(ParseState::kDbi);
            return;
        }
        if (c == ' ' && name_length_ == 0) return;  // blanks before the name
        if (name_length_ < kNameMax) {
            record_->Name[name_length_++] = c;
            record_->Name[name_length_] = '\0';
        }
    }
    // Adds a character to the part being collected, within its bound.
    void Collect(char c) {
        if (part_.size() < kPartMax) part_ += c;
    }
    void Enter(ParseState state) {
        state_ = state;
        part_.clear();
    }
    void StartRecord() {
        record_ = new SpecialTypeRecord();
        std::memset(record_, 0, sizeof *record_);
        name_length_ = 0;
        Enter(ParseState::kName);
    }
    // Appends the record under way and starts a new one.
    void Append() {
        AppendLast();
        StartRecord();
    }
    void AppendLast() {
        SpecialTypeRecord* record = record_;
        record_ = nullptr;
        if (!list_ || !list_->AddTail(record)) delete record;
    }

    PtrList* list_;                // receives the records
    SpecialTypeRecord* record_;    // the record under way, owned until appended
    size_t name_length_ = 0;       // characters in its Name
    ParseState state_ = ParseState::kName;
    std::string part_;             // the DBI name, code or length text collected
};

}  // namespace

void ParseSpecialDataTypes(const char* text, PtrList* list) {
    if (!text || !list) return;
    SpecialTypeParser parser(list);
    for (const char* p = text; *p; ++p) parser.Take(*p);
    parser.Finish();
}

void LoadSpecialDataTypes(ExtensionBlock* extension) {
    if (!extension || !extension->MetaData || !extension->SpecialTypes) return;
    char set[33] = {0};
    if (extension->MetaData->GetProfileString("LCSpecialDataTypes", set, sizeof set) < 0) return;
    std::string text;
    if (extension->MetaData->GetSectionString(set, "SpecialDataTypes", text) < 0 || text.empty()) return;
    ParseSpecialDataTypes(text.c_str(), extension->SpecialTypes);
}

}  // namespace dbi

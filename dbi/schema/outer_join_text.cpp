// The outer-join text of request 84: template-style predicates and JDBC
// escape FROM clauses.
#include "dbi/schema/outer_join_text.h"

#include <cstring>
#include <list>

#include "dbi/core/extension_block.h"
#include "dbi/core/hresult.h"
#include "dbi/core/metadata.h"
#include "dbi/core/ptrlist.h"
#include "dbi/schema/quoting.h"
#include "dbi/schema/syntax.h"
#include "platform/resources.h"
#include "runcore/heap.h"

namespace {

const char kNoOuterJoins[] = "Database does not support Outer Joins";
const char kBadOuterJoin[] = "Bad Syntax for LCOuterJoin";

// Size of the work buffer of the predicate expansion.
constexpr int32_t kPredicateBuffer = 512;
// Size of the buffer of the operator mark: one character.
constexpr int32_t kMarkBuffer = 3;

// ErrorText = `text`, ReturnCode 999.
void Fail(TransactionBlock* block, const char* text) {
    plat::CopyTextBounded(text, block->ErrorText, LC_ERROR_TEXT_SIZE);
    block->ReturnCode = 999;
}

// A text field of the run-time, "" for none.
const char* TextOf(const char* text) { return text != nullptr ? text : ""; }

// Parameters of one flat expansion, each with one value; owns its records.
class OneValueParameters {
public:
    void Add(const char* name, const std::string& value) {
        values_.push_back(SyntaxValue{value});
        valueLists_.emplace_back();
        valueLists_.back().AddTail(&values_.back());
        records_.emplace_back();
        SyntaxParameter& record = records_.back();
        std::strncpy(record.Name, name, kSyntaxNameMax);
        record.Name[kSyntaxNameMax] = 0;
        record.Values = &valueLists_.back();
        list_.AddTail(&record);
    }
    PtrList* List() { return &list_; }

private:
    std::list<SyntaxValue> values_;        // the values
    std::list<PtrList> valueLists_;        // one values list per parameter
    std::list<SyntaxParameter> records_;   // the parameter records
    PtrList list_;                         // SyntaxParameter pointers in order
};

// The working texts of one condition of the escape style.
struct JoinTexts {
    std::string firstColumn;   // quoted first column
    std::string secondColumn;  // quoted second column
    std::string firstTable;    // quoted first table
    std::string secondTable;   // quoted second table
    std::string firstAlias;    // " alias " or " "
    std::string secondAlias;   // " alias " or " "
    bool outerIsSecond = false;  // the preserved side is the second one

    const std::string& OuterTable() const { return outerIsSecond ? secondTable : firstTable; }
    const std::string& InnerTable() const { return outerIsSecond ? firstTable : secondTable; }
    const std::string& OuterAlias() const { return outerIsSecond ? secondAlias : firstAlias; }
    const std::string& InnerAlias() const { return outerIsSecond ? firstAlias : secondAlias; }
    const std::string& OuterColumn() const { return outerIsSecond ? secondColumn : firstColumn; }
    const std::string& InnerColumn() const { return outerIsSecond ? firstColumn : secondColumn; }
};

// A name quoted with `q`; "" for none.
std::string Quoted(char q, const char* text) {
    std::string out;
    QuoteIdentifierText(q, text, out);
    return out;
}

// " alias " for a set alias, else one blank.
std::string AliasText(const char* alias) {
    if (alias == nullptr || *alias == 0) return " ";
    return std::string(" ") + alias + " ";
}

// `text` without its double-quote characters, for comparisons.
std::string WithoutQuotes(const char* text) {
    std::string out;
    for (const char* p = TextOf(text); *p; ++p)
        if (*p != '"') out += *p;
    return out;
}

// Compares two texts letter case aside (ASCII letters).
bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

JoinTexts MakeTexts(char q, const OuterJoinCondition* c) {
    JoinTexts t;
    t.firstColumn = Quoted(q, c->FirstColumn);
    t.secondColumn = Quoted(q, c->SecondColumn);
    t.firstTable = Quoted(q, c->FirstTable);
    t.secondTable = Quoted(q, c->SecondTable);
    t.firstAlias = AliasText(c->FirstAlias);
    t.secondAlias = AliasText(c->SecondAlias);
    t.outerIsSecond = EqualNoCase(WithoutQuotes(c->SecondColumn), WithoutQuotes(c->OuterColumn));
    return t;
}

// " ON " and the condition written from the outer column: the join's tail.
std::string OnClause(const JoinTexts& t, const char* op) {
    return " ON " + t.OuterColumn() + " " + TextOf(op) + " " + t.InnerColumn() + "}";
}

}  // namespace

std::string BuildOuterJoinEscapes(char quoteChar, RuntimeList* conditions) {
    std::string text;
    if (conditions == nullptr) return text;
    bool first = true;
    JoinTexts previous;
    for (void* r = lcstg_list_first(conditions); r != nullptr; r = lcstg_list_next(conditions)) {
        const auto* c = static_cast<const OuterJoinCondition*>(r);
        JoinTexts t = MakeTexts(quoteChar, c);
        if (!first && previous.outerIsSecond == t.outerIsSecond &&
            previous.firstTable == t.firstTable && previous.secondTable == t.secondTable &&
            previous.firstAlias == t.firstAlias && previous.secondAlias == t.secondAlias) {
            // Another condition of the same join.
            text.pop_back();  // the closing "}"
            text += " AND " + t.OuterColumn() + " " + TextOf(c->Operator) + " " + t.InnerColumn() + "}";
        } else if (!first && ((!previous.outerIsSecond && previous.secondTable == t.OuterTable() &&
                               previous.secondAlias == t.OuterAlias()) ||
                              (previous.firstTable == t.OuterTable() &&
                               previous.firstAlias == t.OuterAlias()))) {
            // The join so far is the preserved side of this one.
            text = "{oj " + text + " LEFT OUTER JOIN " + t.InnerTable() + t.InnerAlias() +
                   OnClause(t, c->Operator);
        } else {
            if (!first) text += ", ";
            text += "{oj " + t.OuterTable() + t.OuterAlias() + " LEFT OUTER JOIN " + t.InnerTable() +
                    t.InnerAlias() + OnClause(t, c->Operator);
        }
        previous = std::move(t);
        first = false;
    }
    return text;
}

void BuildOuterJoinPredicate(CLCJdbcSyntax* syntax, TransactionBlock* block,
                             OuterJoinCondition* condition) {
    if (condition == nullptr) return;
    // The operator mark: one character of its own template, else "*".
    char mark[kMarkBuffer] = {0};
    PtrList none;
    if (syntax->ExpandSyntax("LCOuterJoinOperator", mark, kMarkBuffer, &none) != kDbiOk)
        std::strcpy(mark, "*");

    const char* firstColumn = TextOf(condition->FirstColumn);
    const char* secondColumn = TextOf(condition->SecondColumn);
    const char* outerColumn = TextOf(condition->OuterColumn);
    OneValueParameters parameters;
    parameters.Add("&FirstJoin", firstColumn);
    parameters.Add("&SecondJoin", secondColumn);
    parameters.Add("&Operator", TextOf(condition->Operator));
    parameters.Add("&OuterJoin1", std::strcmp(firstColumn, outerColumn) == 0 ? mark : "");
    parameters.Add("&OuterJoin2", std::strcmp(secondColumn, outerColumn) == 0 ? mark : "");

    char predicate[kPredicateBuffer];
    if (syntax->ExpandSyntax("LCOuterJoin", predicate, kPredicateBuffer, parameters.List()) !=
        kDbiOk) {
        Fail(block, kBadOuterJoin);
        return;
    }
    // The budget of the expansion keeps the predicate within 510 characters,
    // the room the run-time gives at ResultText.
    if (condition->ResultText != nullptr)
        std::memcpy(condition->ResultText, predicate, std::strlen(predicate) + 1);
}

void BuildOuterJoinText(CLCJdbcSyntax* syntax, TransactionBlock* block) {
    block->ResultValue = 0;
    block->ReturnCode = 0;
    int32_t hasJoin = 0;
    int32_t hasOperator = 0;
    bool templateStyle = syntax->IsSyntaxSupported("LCOuterJoin", &hasJoin) == kDbiOk &&
                         hasJoin == 1 &&
                         syntax->IsSyntaxSupported("LCOuterJoinOperator", &hasOperator) == kDbiOk &&
                         hasOperator == 1;
    if (templateStyle) {
        BuildOuterJoinPredicate(syntax, block, reinterpret_cast<OuterJoinCondition*>(block->SqlText));
        return;
    }
    auto* conditions = reinterpret_cast<RuntimeList*>(block->SqlText);
    std::string text = BuildOuterJoinEscapes(block->QuoteChar, conditions);
    if (text.empty()) return;
    char* answer = lcstg_copy_text(block->HeapHandle, text.c_str(), 0);
    block->ResultValue = reinterpret_cast<uintptr_t>(answer);
}

void BuildOuterJoin(ExtensionBlock* extension) {
    TransactionBlock* block = extension->Block;
    block->ResultValue = 0;
    block->ReturnCode = 0;
    int32_t supported = 0;
    if (extension->MetaData == nullptr || extension->MetaData->supportsOuterJoins(&supported) < 0 ||
        supported != 1) {
        Fail(block, kNoOuterJoins);
        return;
    }
    BuildOuterJoinText(extension->Syntax, block);
}

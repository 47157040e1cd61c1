// Header text of one enumeration: a C++ enum with the items in order.
#include <new>

#include "cppgen/cpp_emitters.h"
#include "cppgen/results.h"
#include "cppgen/snippets_support.h"

namespace {

// Writes the items and the closing rows; the first failure is returned and
// the closing rows are written after it too.
int32_t WriteItems(LCIEnumerationDef* definition, lcg::TextOut& out) {
    int32_t count = 0;
    int32_t r = definition->GetItemCount(&count);
    for (int32_t i = 0; r >= 0 && i < count; ++i) {
        LCIString* name = nullptr;
        std::string item;
        r = lcg::TakeText(definition->GetItemName(i, &name), name, &item);
        int32_t value = 0;
        if (r >= 0) r = definition->GetItemValue(i, &value);
        if (r < 0) break;
        out.Row() << out.S().Tab() << item << "=" << value;
        if (i < count - 1) out << ",";
    }
    out.Row() << out.S().CloseBrace() << out.S().Semicolon();
    out.Row();
    return r;
}

}  // namespace

// Writes "enum NAME", the braces and one row per item.
int32_t LCCPPEnumerationHeaderEmitter::Emit(std::ostream& stream, LCGNameValueList&) {
    if (!definition_) return lcg::kFail;
    try {
        LCIString* name = nullptr;
        std::string text;
        int32_t r = lcg::TakeText(definition_->GetName(&name), name, &text);
        if (r < 0) return r;
        lcg::TextOut out(stream);
        out.Row() << "enum " << text;
        out.Row() << out.S().OpenBrace();
        return lcg::Finish(WriteItems(definition_, out), out);
    } catch (const std::bad_alloc&) {
        return lcg::kFail;
    }
}

// The module-wide snippet texts.
#include "cppgen/snippets.h"

#include <cstdlib>
#include <cstring>

namespace {

// The literal of each snippet, in the order of LCCPPSnippets::Index.
const char* const kLiterals[] = {
    "//",
    "\n",
    "{",
    "}",
    ";",
    "\t",
    "if (SUCCEEDED(lc__RESULT))",
    "if (FAILED(lc__RESULT))",
    "LCRESULT lc__RESULT = LCRESULT_OK;",
    "lc__RESULT = ",
};

}  // namespace

// Copies every literal to the heap. A copy that cannot be made leaves the
// accessor on the literal itself, so the texts stay the same either way.
LCCPPSnippets::LCCPPSnippets() {
    static_assert(sizeof(kLiterals) / sizeof(kLiterals[0]) == kCount, "one literal per snippet");
    for (int i = 0; i < kCount; ++i) {
        size_t size = std::strlen(kLiterals[i]) + 1;
        copies_[i] = static_cast<char*>(std::malloc(size));
        if (copies_[i]) std::memcpy(copies_[i], kLiterals[i], size);
        texts_[i] = copies_[i] ? copies_[i] : kLiterals[i];
    }
}

// Frees every owned copy.
LCCPPSnippets::~LCCPPSnippets() {
    for (char* copy : copies_) std::free(copy);
}

namespace {

// Built during static initialisation, destroyed at unload.
const LCCPPSnippets gSnippets;

}  // namespace

// The module's instance. Emitters run only after static initialisation,
// so the instance is always built when they ask.
const LCCPPSnippets& LCCPPSnippets::Get() { return gSnippets; }

#include "html_embed.h"

#include <gumbo.h>

#include <cstdint>
#include <memory>

#include "platform/utf16_text.h"

namespace lcpage {

namespace {

// Owns one parse tree.
struct OutputDeleter {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};
using OutputPtr = std::unique_ptr<GumboOutput, OutputDeleter>;

std::string Text(const GumboStringPiece& piece) { return std::string(piece.data, piece.length); }

EmbedElement ReadEmbed(const GumboElement& element) {
    EmbedElement e;
    e.line = static_cast<int>(element.start_pos.line);
    e.attributes.reserve(element.attributes.length);
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const GumboAttribute* a = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        // The name as the page wrote it; the parser keeps only the first of
        // names that differ in case alone.
        std::string name = a->original_name.length ? Text(a->original_name) : std::string(a->name);
        // The parser points a valueless attribute's source value at its name.
        bool hasValue = a->original_value.data != a->original_name.data;
        e.attributes.push_back(Attribute{name, a->value, hasValue});
    }
    return e;
}

// True for elements whose contents a scripting browser never instantiates:
// <noscript> holds raw text there, and a template's contents are inert.
bool IsInertContainer(const GumboNode* node) {
    return node->type == GUMBO_NODE_TEMPLATE ||
           (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_NOSCRIPT &&
            node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML);
}

}  // namespace

std::string PageTextAsUtf8(const std::string& bytes) {
    if (bytes.size() < 2) return bytes;
    unsigned char b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
    bool little = b0 == 0xFF && b1 == 0xFE;
    if (!little && !(b0 == 0xFE && b1 == 0xFF)) return bytes;
    auto unit = [&](std::size_t i) -> std::uint32_t {
        unsigned char lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
        unsigned char hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
        return std::uint32_t(hi) << 8 | lo;
    };
    std::string out;
    out.reserve(bytes.size());
    // The units after the byte order mark, then an odd last byte.
    plat::AppendUtf16AsUtf8(out, (bytes.size() - 2) / 2, [&](std::size_t k) { return unit(2 + 2 * k); });
    if (bytes.size() % 2) plat::AppendUtf8(out, 0xFFFD);
    return out;
}

std::vector<EmbedElement> FindEmbedElements(const std::string& html) {
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;  // a broken page must not fill memory with parse errors
    OutputPtr output(gumbo_parse_with_options(&options, html.data(), html.size()));
    std::vector<EmbedElement> found;
    if (!output) return found;
    // Depth first, in document order, without recursion: a page may nest deeply.
    std::vector<const GumboNode*> stack{output->root};
    while (!stack.empty()) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) continue;
        const GumboElement& element = node->v.element;
        if (element.tag == GUMBO_TAG_EMBED && element.tag_namespace == GUMBO_NAMESPACE_HTML)
            found.push_back(ReadEmbed(element));
        if (IsInertContainer(node)) continue;
        for (unsigned i = element.children.length; i > 0; --i)
            stack.push_back(static_cast<const GumboNode*>(element.children.data[i - 1]));
    }
    return found;
}

}  // namespace lcpage

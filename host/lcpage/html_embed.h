// Finding the EMBED elements of an HTML page as a browser's HTML parser
// builds them.
#ifndef LC_HOST_LCPAGE_HTML_EMBED_H
#define LC_HOST_LCPAGE_HTML_EMBED_H

#include <string>
#include <vector>

namespace lcpage {

// One attribute as the parser keeps it: the first of duplicate names wins.
struct Attribute {
    std::string name;   // as written in the page (case kept)
    std::string value;  // character references decoded
    bool hasValue;      // false for `<embed hidden>`
};

// One EMBED element.
struct EmbedElement {
    int line = 0;                       // line of its start tag
    std::vector<Attribute> attributes;  // in document order
};

// The bytes of a page as UTF-8 text for the parser: a page that opens with
// a UTF-16 byte order mark is decoded from UTF-16 (little- or big-endian,
// as the mark says), since the mark decides a page's encoding before
// anything else does; other pages are kept as they are.
std::string PageTextAsUtf8(const std::string& bytes);

// Every EMBED element of `html` that a browser with scripting turned on
// would instantiate, in document order: the HTML parser's own elements, not
// text inside comments, attributes, scripts, styles, <noembed>, <noscript>,
// <textarea>, <title> or a template's inert contents.
std::vector<EmbedElement> FindEmbedElements(const std::string& html);

}  // namespace lcpage

#endif

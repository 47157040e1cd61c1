// Finding the EMBED elements of an HTML page.
#ifndef LC_HOST_LCPAGE_HTML_EMBED_H
#define LC_HOST_LCPAGE_HTML_EMBED_H

#include <string>
#include <vector>

namespace lcpage {

// One attribute as written: a valueless attribute has hasValue false.
struct Attribute {
    std::string name;   // as written (case kept)
    std::string value;  // entities decoded
    bool hasValue;      // false for `<embed hidden>`
};

// One EMBED element, or the reason it could not be read.
struct EmbedElement {
    int line = 0;                      // line of its "<embed"
    std::vector<Attribute> attributes; // in document order
    bool malformed = false;            // the element could not be read
    std::string problem;               // why, when malformed
};

// Every EMBED element of `html` in document order, skipping comments.
std::vector<EmbedElement> FindEmbedElements(const std::string& html);

}  // namespace lcpage

#endif

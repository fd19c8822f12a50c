#include "engine/serialization/xml_document.h"

#include <cctype>
#include <charconv>
#include <sstream>

namespace rl {

namespace {

constexpr std::string_view kPredefinedEntities[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};

bool IsCharacterReference(std::string_view rest) {
    const bool hex = rest.starts_with("#x");
    std::size_t i = hex ? 2 : 1;
    const std::size_t digits = i;
    while (i < rest.size() && (hex ? std::isxdigit(static_cast<unsigned char>(rest[i]))
                                   : std::isdigit(static_cast<unsigned char>(rest[i]))))
        ++i;
    return i > digits && i < rest.size() && rest[i] == ';';
}

// pugixml keeps an undeclared reference as literal text instead of failing as XML requires.
void RefuseUnknownEntities(std::string_view text) {
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        const std::string_view rest = text.substr(at + 1);
        bool known = rest.starts_with('#') && IsCharacterReference(rest);
        for (std::string_view entity : kPredefinedEntities)
            known = known || rest.starts_with(entity);
        if (!known) throw SerializationError("XML entity references are not allowed in a model file");
    }
}

} // namespace

pugi::xml_node StartXmlModel(pugi::xml_document& document, const char* rootName) {
    document.append_child(pugi::node_declaration).append_attribute("version") = "1.0";
    pugi::xml_node root = document.append_child(rootName);
    root.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
    root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    return root;
}

std::string SaveXmlModel(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    std::string text = out.str();
    // The platform's writer ends the document after the root's end tag, without a line break.
    if (text.ends_with('\n')) text.pop_back();
    return text;
}

pugi::xml_node LoadXmlModel(pugi::xml_document& document, std::string_view text, const char* rootName) {
    RefuseUnknownEntities(text);
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype |
                             pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!parsed)
        throw SerializationError("not a well-formed XML document: " + std::string(parsed.description()) + " at offset " +
                       std::to_string(parsed.offset));
    for (pugi::xml_node node : document.children())
        if (node.type() == pugi::node_doctype) throw SerializationError("XML document type declarations are not allowed");
    pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != rootName)
        throw SerializationError("the XML root element is <" + std::string(root.name()) + ">, not <" + rootName + ">");
    return root;
}

void AppendXmlText(pugi::xml_node parent, const char* name, std::string_view text) {
    pugi::xml_node element = parent.append_child(name);
    if (!text.empty()) element.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
}

void AppendXmlInt32(pugi::xml_node parent, const char* name, int32_t value) {
    AppendXmlText(parent, name, std::to_string(value));
}

std::string XmlText(pugi::xml_node element) { return element.text().get(); }

int32_t XmlInt32(pugi::xml_node element) {
    std::string_view text = element.text().get();
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty())
        throw SerializationError("<" + std::string(element.name()) + "> does not hold a 32-bit integer: '" +
                       std::string(text) + "'");
    return value;
}

} // namespace rl
